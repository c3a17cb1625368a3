#pragma once
// Chooses a pull for the auto-player. Every candidate pull is turned into
// the shot the sling would make of it (strength max(tension * MAX_FORCE,
// MIN_FORCE), direction the reverse of the pull, start where the pull holds
// the ball), flown in a straight line (the ball has no gravity and no drag;
// the shot is an impulse, so speed = strength / mass) step by step up to the
// next sling, held there a moment, and compared with the obstacle forecast.
//
// A shot is safe when the ball keeps `obstacleMargin` clear of every
// obstacle outline, lands at least `landingMargin` inside the next sling's
// anchors (beyond the anchor radius), and stays `sideMargin` inside the
// screen edges. Among safe shots the clearest wins; when none is safe the
// least risky one is returned, marked unsafe.
//
// Candidate buffers are filled once at construction. Main thread.

#include <vector>

#include "engine/math/Math.h"

namespace game {

class ObstacleForecast;

struct ShotSetup {
    engine::Vec2 rest{0.0f};       // ball centre at rest, world
    float ballRadius = 0.25f;
    float ballMass = 1.0f;
    float aimRadius = 0.0f;        // Sling::AIM_RADIUS
    float minForce = 15.0f;
    float maxForce = 33.0f;
    float minTension = 0.0f;
    engine::Vec2 nextLeft{0.0f};   // anchors of the next sling, world
    engine::Vec2 nextRight{0.0f};
    float anchorRadius = 0.0f;
    float slingHalfHeight = 0.0f;  // half the catching collider's height
    float screenLeft = -4.0f;      // world x of the side edges
    float screenRight = 4.0f;
    float dt = 0.02f;              // fixed step
};

struct ShotChoice {
    bool found = false;  // false: no candidate could be flown (no aim radius, no sling above)
    bool safe = false;
    engine::Vec2 pull{0.0f};  // world units, pointing down
    float tension = 0.0f;
    float clearance = 0.0f;   // smallest gap to an obstacle outline; large when none near
    float landingX = 0.0f;
    int flightSteps = 0;
};

class ShotPlanner {
public:
    float obstacleMargin = 0.2f;  // world units
    float landingMargin = 0.12f;
    float sideMargin = 0.05f;
    int holdSteps = 12;           // fixed steps the landed ball is checked at rest

    ShotPlanner();

    // The steps a forecast must cover for any candidate of this setup.
    int StepsNeeded(const ShotSetup& setup) const;
    ShotChoice Choose(const ShotSetup& setup, const ObstacleForecast& forecast) const;
    // One pull, judged the same way.
    ShotChoice Judge(const ShotSetup& setup, const ObstacleForecast& forecast, engine::Vec2 pull) const;

    static constexpr float MAX_ANGLE_DEGREES = 64.0f;  // from straight up

private:
    struct Flight {
        bool valid = false;
        engine::Vec2 start{0.0f};
        engine::Vec2 velocity{0.0f};
        float landTime = 0.0f;  // seconds to the catching line
        engine::Vec2 land{0.0f};
    };
    static Flight Fly(const ShotSetup& setup, engine::Vec2 pull, float tension);
    ShotChoice Evaluate(const ShotSetup& setup, const ObstacleForecast& forecast, engine::Vec2 pull,
                        float tension, float& risk, float& score) const;

    std::vector<engine::Vec2> directions;  // unit, upward
    std::vector<float> tensions;           // fractions of the aim radius; the lowest is raised to minTension
};

// Gap between a moving point's path from a to b and an outline: a circle of
// `radius`, or, with `box`, an axis-aligned box of `halfSize`, both at centre.
float SegmentGap(engine::Vec2 a, engine::Vec2 b, engine::Vec2 centre, bool box, float radius, engine::Vec2 halfSize);

}  // namespace game
