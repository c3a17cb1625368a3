#pragma once
// The line that tells the player progress is not reaching the disk, on a
// canvas of its own above the popups (a full disk matters on every screen).

namespace engine {
class Scene;
}

namespace game {

class SaveNotice;

inline constexpr int NOTICE_CANVAS_ORDER = 40;

SaveNotice& BuildSaveNotice(engine::Scene& scene);

}  // namespace game
