/*
 * Keeps the reset functions in a list built on first use and runs them in order, removing none.
 */
#include "game/util/SingletonComponent.h"

namespace game {
namespace {
std::vector<SingletonRegistry::ResetFn>& Resets() {
    static std::vector<SingletonRegistry::ResetFn> fns;
    return fns;
}
}  // namespace

void SingletonRegistry::Register(ResetFn fn) { Resets().push_back(fn); }

void SingletonRegistry::ResetAll() {
    for (ResetFn fn : Resets()) fn();
}

}  // namespace game
