#pragma once
// The ordinary floor's sling, drawn as a line through three points (left
// end, middle, right end) with the middle on the ball, plus a mirror line a
// little below. A cancelled pull eases the ball back to rest; after a shot
// the line keeps hold of the ball until it passes the rest line. A custom
// anchor line from the level data lays the sling along that line, tilted.

#include <array>

#include "engine/math/Math.h"
#include "game/play/Sling.h"
#include "game/util/EaseType.h"

namespace engine {
class LineRenderer;
}

namespace game {

class LineSling : public Sling {
public:
    // Copied from GameConfig when the scene starts.
    static inline float DEMP_TIME = 0.3f;  // seconds of the cancel animation
    static inline EaseType EASE_TYPE = EaseType::Linear;
    static inline float MinRotationSpeed = 180.0f;  // ball spin at tension 0, degrees per second
    static inline float MaxRotationSpeed = 400.0f;  // at tension 1
    static inline engine::Vec3 RotationAxes{0.0f, 0.0f, 1.0f};  // world axis of a player shot's spin

    // Required links, checked when the sling wakes.
    engine::LineRenderer* line = nullptr;        // scene-set
    engine::LineRenderer* lineMirror = nullptr;  // scene-set, on its own node
    float mirrorOffset = -0.3f;                  // world units below the sling

    const std::array<engine::Vec3, 3>& Points() const { return points; }
    bool IsCancelAnimating() const;
    bool IsFollowing() const;

    void SetSlingData(std::shared_ptr<SlingData> slingData, const ScreenConfig& config) override;
    void PrepareForAim(engine::Vec2 touchStart) override;
    void MakeShoot(engine::Vec3 touchEnd) override;
    void CancelShoot() override;
    void Reset() override;
    void UpdateView() override;
    void InternalInit() override;
    void OnCreate() override;

private:
    engine::Routine CancelCoroutine(float duration);
    engine::Routine FollowCoroutine();
    void DrawLines();
    engine::Vec3 MeanOfEnds() const { return (points[0] + points[2]) * 0.5f; }

    std::array<engine::Vec3, 3> points{};
    engine::RoutineHandle cancelRoutine;
    engine::RoutineHandle followRoutine;
};

}  // namespace game
