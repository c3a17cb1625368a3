#pragma once
// Remote configuration. Only the completion event exists yet; fetching,
// activation and the typed getters are filled in later. The event is raised
// on the main thread once fetched values are active.

#include <string_view>

#include "engine/core/Event.h"

namespace game {

class RemoteConfigManager {
public:
    static inline engine::Event<> OnRemoteFetchComplete;

    // A remote integer; 0 until the service and its defaults are filled in.
    static int GetInt(std::string_view /*key*/) { return 0; }
    static float GetFloat(std::string_view /*key*/) { return 0.0f; }
};

}  // namespace game
