#pragma once
// The hook for local notifications. One instance: a later copy is destroyed
// and the first stays registered, as with every other singleton. Scheduling
// goes to the platform, which on the desktop only logs it. Main thread.

#include "engine/scene/Component.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class PlatformServices;
}

namespace game {

class LocalNotificationController : public engine::Component {
public:
    static LocalNotificationController* Instance(const engine::Scene& scene) {
        return SingletonCore<LocalNotificationController>::Registered(scene);
    }

    engine::PlatformServices* platform = nullptr;  // scene-set; optional (null: nothing is scheduled)

    void OnCreate() override;
    void OnDestroy() override;
    void ScheduleNotification(int seconds);
};

}  // namespace game
