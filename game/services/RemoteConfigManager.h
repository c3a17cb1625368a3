#pragma once
// Remote configuration. Only the completion event exists yet; fetching,
// activation and the typed getters are filled in later. The event is raised
// on the main thread once fetched values are active.

#include "engine/core/Event.h"

namespace game {

class RemoteConfigManager {
public:
    static inline engine::Event<> OnRemoteFetchComplete;
};

}  // namespace game
