/*
 * Keeps one controller registered per scene and passes notification requests to the platform.
 * OnCreate decides which copy stays, and the others find it through Instance.
 */
#include "game/services/LocalNotificationController.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {

void LocalNotificationController::OnCreate() {
    if (LocalNotificationController* registered = Instance(GetScene()); registered && registered != this) {
        // Destroying the earlier one instead would leave nothing registered.
        engine::LogWarning("LocalNotificationController: one exists already; the new copy is removed");
        GetNode().GetScene().Destroy(*this);
        // Leaves before Register, so the first controller keeps its place.
        return;
    }
    SingletonCore<LocalNotificationController>::Register(*this);
}

void LocalNotificationController::OnDestroy() { SingletonCore<LocalNotificationController>::Unregister(*this); }

void LocalNotificationController::ScheduleNotification(int seconds) {
    // The delay is passed on unchecked; the text is fixed.
    if (platform) platform->ScheduleLocalNotification(seconds, "Your tower is waiting");
}

}  // namespace game
