#include "game/services/LocalNotificationController.h"

#include "engine/scene/Links.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace game {

void LocalNotificationController::DeclareLinks(engine::Links& links) const { links.Optional("platform", platform); }

void LocalNotificationController::OnCreate() {
    if (instance && instance != this) {
        // Destroying the earlier one instead would leave nothing registered.
        engine::LogWarning("LocalNotificationController: one exists already; the new copy is removed");
        GetNode().GetScene().Destroy(*this);
        return;
    }
    instance = this;
}

void LocalNotificationController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void LocalNotificationController::ScheduleNotification(int seconds) {
    if (platform) platform->ScheduleLocalNotification(seconds, "Your tower is waiting");
}

}  // namespace game
