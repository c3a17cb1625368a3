/*
 * Lends gems from a pool and tracks the lent ones in a list. SpawnCrystal adds an entry, and both
 * collection and Reset end in RecycleItem, which removes it. The active flag ties the steps
 * together: it is set at spawn and cleared on recycling, so a late second call for the same gem
 * does nothing.
 */
#include "game/floors/CrystalController.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/floors/Crystal.h"
#include "game/storage/GeneralSettings.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"

namespace game {

void CrystalController::OnCreate() {
    if (!Instance(GetScene())) SingletonCore<CrystalController>::Register(*this);
}

void CrystalController::Start() { RequireWired("CrystalController", {{"parent", parent}, {"pool", pool}}); }

void CrystalController::OnDestroy() { SingletonCore<CrystalController>::Unregister(*this); }

Crystal* CrystalController::SpawnCrystal(engine::Vec3 position, int /*floorLevel*/) {
    Crystal* crystal = pool->GetEntity<Crystal>(*parent);
    if (!crystal) return nullptr;
    crystal->GetNode().SetPosition(position);
    crystal->SetIsActive(true);
    crystal->StartAnimation();
    crystals.push_back(crystal);
    return crystal;
}

void CrystalController::OnCollected(Crystal& crystal) {
    if (!crystal.IsActive()) return;
    GeneralSettings::UpdateGemsCount(GetScene(), Crystal::GEM_BONUS);
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->GemCollect(crystal.GetNode().Position());
    if (Score* score = Score::Instance(GetScene())) score->UpdateGems();
    GemCollected.Raise();
    // Comes last because recycling clears the active flag and moves the gem, while the effect
    // above needs the position where it was collected.
    RecycleItem(crystal);
}

void CrystalController::RecycleItem(Crystal& crystal) {
    if (!crystal.IsActive()) return;
    crystals.erase(std::remove(crystals.begin(), crystals.end(), &crystal), crystals.end());
    crystal.SetIsActive(false);
    crystal.StopAnimation();
    pool->UnUseItem(crystal.GetNode());
    crystal.GetNode().SetLocalPosition(engine::Vec3(0.0f));
}

void CrystalController::Reset() {
    // RecycleItem erases from this same list, so the loop takes the front entry afresh instead of
    // holding an iterator.
    while (!crystals.empty()) {
        Crystal* crystal = crystals.front();
        // A gem deactivated behind the controller's back would never leave
        // the list: take it out first.
        if (!crystal->IsActive()) {
            // RecycleItem returns at once for an inactive gem, so without this erase the loop
            // would never end.
            crystals.erase(crystals.begin());
            continue;
        }
        RecycleItem(*crystal);
    }
}

}  // namespace game
