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
// The search is exact: candidates are judged in order of the best score they
// could reach and each one stops as soon as it can no longer win, with ties
// going to the earlier candidate of the fixed order, so the choice is the one
// judging every candidate to the end would make (`prune` off does that).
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
    bool prune = true;            // off: every candidate is flown to its end (the reference search)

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
    // A candidate's parts that need no forecast, and the best it could still reach.
    struct Candidate {
        int order = 0;  // place in the fixed order: ties go to the lower
        engine::Vec2 pull{0.0f};
        float tension = 0.0f;
        Flight flight;
        float landing = 0.0f;     // room inside the anchors
        float side = 0.0f;        // room inside the screen edges
        float fixedScore = 0.0f;  // the score's landing part
        float speedScore = 0.0f;  // the score's speed part
        float topScore = 0.0f;    // the score with nothing near
    };
    // What a candidate has to beat to change the choice.
    struct Bar {
        bool safeFound = false;
        float score = 0.0f;
        int scoreOrder = 0;
        float risk = 0.0f;
        int riskOrder = 0;
        bool Open(const Candidate& c, float candidateRisk, float candidateScore) const;
    };
    // An obstacle's box over the whole forecast, and how far its outline reaches from its centre.
    struct TrackBound {
        engine::Vec2 low{0.0f};
        engine::Vec2 high{0.0f};
        float extent = 0.0f;
    };

    static Flight Fly(const ShotSetup& setup, engine::Vec2 pull, float tension);
    Candidate Prepare(const ShotSetup& setup, engine::Vec2 pull, float tension, int order) const;
    float Risk(const Candidate& c, float clearance) const;
    static float Score(const Candidate& c, float clearance);
    void BoundTracks(const ObstacleForecast& forecast) const;
    // Null `bar`: flown to the end. False when it stopped early because it cannot beat `bar`.
    bool Evaluate(const ShotSetup& setup, const ObstacleForecast& forecast, const Candidate& candidate,
                  const Bar* bar, ShotChoice& choice, float& risk, float& score) const;

    std::vector<engine::Vec2> directions;  // unit, upward
    std::vector<float> tensions;           // fractions of the aim radius; the lowest is raised to minTension
    // Scratch of one search, sized at construction.
    mutable std::vector<Candidate> candidates;
    mutable std::vector<TrackBound> bounds;
    mutable std::vector<int> near;
};

// Gap between a moving point's path from a to b and an outline: a circle of
// `radius`, or, with `box`, an axis-aligned box of `halfSize`, both at centre.
float SegmentGap(engine::Vec2 a, engine::Vec2 b, engine::Vec2 centre, bool box, float radius, engine::Vec2 halfSize);

}  // namespace game
