/*
 * Exercises the ball's landing score, death, skins, spin and theme colours in a headless scene.
 * Each test builds its own scene, then either flies the ball with a pull and release or calls its
 * handlers directly, and reads the outcome from the ball's state and from the logs standing in for
 * score, effects and audio. Frames are stepped by hand, so anything that depends on physics or on
 * a later update needs a frame run before it is checked. Skin tests also redirect the process-wide
 * assets path to a temporary folder, which has to be in place before a model is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/play/BallExplosion.h"
#include "game/play/BallTrigger.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/ColorTheme.h"
#include "tests/UniqueName.h"
#include "tests/game/play/PlayFixture.h"

using engine::Vec2;
using engine::Vec3;
using playtest::PlayScene;

namespace {

// The scene owns the node, so the returned reference is good only while that PlayScene lives. The
// layer is what makes it deadly: the contact rules further down kill the ball for this layer
// alone.
engine::Node& Obstacle(PlayScene& s, Vec3 at, Vec3 size) {
    engine::Node& n = s.scene.CreateNode("Obstacle");
    n.SetLayer(game::Ball::OBSTACLE_LAYER);
    n.SetPosition(at);
    n.AddComponent<engine::BoxCollider>().SetSize(size);
    return n;
}

// A ball resting in a sling at the origin, ready to shoot.
game::LineSling& Seated(PlayScene& s) {
    game::LineSling& sling = s.Floor({0, 0, 0});
    sling.SetBall(s.ball);
    s.ball->Init();
    // Start the log empty, so a test can compare the whole list with the landings it causes
    // itself.
    s.score->landings.clear();
    return sling;
}

// ---- landings -----------------------------------------------------------------

TEST(BallLanding, NearMissIsWorthFiveAndACleanLandingResetsTheStreak) {
    PlayScene s;
    game::LineSling& low = s.Floor({0, 0, 0});
    game::LineSling& mid = s.Floor({0, 5, 0});
    game::LineSling& top = s.Floor({0, 10, 0});
    // Each HandOver wires one step: when the target sling reports the ball, it takes it from the
    // sling before. Without these the ball would reach the next sling and nobody would receive it.
    s.HandOver(low, mid);
    s.HandOver(mid, top);
    int hits = 0;
    s.ball->ObstacleHit.Subscribe([&](const engine::Collision*) { ++hits; });
    low.SetBall(s.ball);
    s.ball->Init();
    s.score->landings.clear();
    // Beside the straight path: inside the near-miss zone, clear of the ball,
    // and out of reach of a pull on the middle sling.
    Obstacle(s, {0.6f, 1.5f, 0}, {0.2f, 0.2f, 1.0f});

    // A pull straight down by 2.2, the AIM_RADIUS set by the fixture, sends the ball straight up x
    // = 0. The obstacle covers x from 0.5 to 0.7, so it lies beside that path.
    s.PullAndRelease(low, Vec2(0.0f, -2.2f));
    ASSERT_TRUE(s.RunUntil([&] { return mid.GetBall() == s.ball; }, 120));
    EXPECT_EQ(hits, 0);
    // The whole list is compared, so a second landing recorded for the same flight would fail here
    // too.
    EXPECT_EQ(s.score->landings, std::vector<int>{5});
    EXPECT_EQ(s.fx->swipes, 1);
    ASSERT_EQ(s.fx->bonuses.size(), 1u);
    EXPECT_EQ(s.fx->bonuses[0].amount, 5);
    EXPECT_NEAR(s.fx->bonuses[0].position.y, 5.0f, 1e-3f);
    EXPECT_EQ(s.ball->trigger->info.streak, 1);
    EXPECT_TRUE(s.ball->trigger->info.wasRisky);

    s.PullAndRelease(mid, Vec2(0.0f, -2.2f));
    ASSERT_TRUE(s.RunUntil([&] { return top.GetBall() == s.ball; }, 120));
    // The second flight passes no obstacle and scores 1. The log keeps growing, hence 5 then 1,
    // while the bonus list stays at one entry because a plain landing shows no bonus.
    EXPECT_EQ(s.score->landings, (std::vector<int>{5, 1}));
    EXPECT_EQ(s.fx->bonuses.size(), 1u);
    EXPECT_EQ(s.ball->trigger->info.streak, 0);
    EXPECT_FALSE(s.ball->trigger->info.wasRisky);
}

TEST(BallLanding, StreakCountsNearMissLandingsInARowAndResetClearsIt) {
    PlayScene s;
    game::BallTrigger& t = *s.ball->trigger;
    // The trigger needs some valid collider as its argument; the ball's own is at hand, and the
    // expected counts show that it is accepted like another.
    engine::Collider& something = *s.ball->sphereCollider;
    t.OnTriggerEnter(something);
    t.OnTriggerEnter(something);
    EXPECT_EQ(t.UpdateState().streak, 1) << "two entries in one flight are one near miss";
    t.OnTriggerEnter(something);
    // UpdateState closes a flight: it turns the entries since the last call into one step of the
    // streak. The counts run 1, then 2; the entry after that would make 3, but Reset discards both
    // it and the streak.
    const auto second = t.UpdateState();
    EXPECT_EQ(second.streak, 2);
    EXPECT_TRUE(second.wasRisky);
    t.OnTriggerEnter(something);
    t.Reset();
    EXPECT_FALSE(t.HitFlag());
    const auto after = t.UpdateState();
    EXPECT_EQ(after.streak, 0);
    EXPECT_FALSE(after.wasRisky);

    // The bonus stays 5 however long the streak.
    game::LineSling& sling = Seated(s);
    // ReceiveBall settles a landing without a flight, so the near miss is fed in by hand before
    // each one. The streak grows with every round, yet the points must read 5, 5, 5 and not 5, 10,
    // 15.
    for (int i = 0; i < 3; ++i) {
        t.OnTriggerEnter(something);
        sling.ReceiveBall(s.ball, Vec3(0.0f));
    }
    EXPECT_EQ(s.score->landings, (std::vector<int>{5, 5, 5}));
}

// ---- death ------------------------------------------------------------------------

TEST(BallDeath, ObstacleInTheFlightKillsOnceAndBurstsFragments) {
    PlayScene s;
    game::LineSling& sling = Seated(s);
    // The stored pointers are only compared with null later. The layer is copied inside the
    // callback, while the collision is certain to exist.
    std::vector<const engine::Collision*> hits;
    int hitLayer = -1;
    s.ball->ObstacleHit.Subscribe([&](const engine::Collision* c) {
        hits.push_back(c);
        if (c) hitLayer = c->layer;
    });
    // Three units wide and centred on x = 0, the wall spans y from 2.85 to 3.15, right across the
    // upward flight.
    engine::Node& wall = Obstacle(s, {0, 3, 0}, {3.0f, 0.3f, 1.0f});
    s.audio->played.clear();

    s.PullAndRelease(sling, Vec2(0.0f, -2.2f));
    ASSERT_TRUE(s.RunUntil([&] { return s.ball->IsDead(); }, 120));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(hits[0], nullptr);
    EXPECT_EQ(hitLayer, game::Ball::OBSTACLE_LAYER);
    EXPECT_FALSE(s.ball->sphereCollider->Enabled());
    EXPECT_GT(s.ball->GetNode().Position().x, 90.0f) << "moved out of view";
    // The trail stopped before the jump: no point of it lies on the way out of view.
    EXPECT_FALSE(s.ball->trail->emitting);
    // Run a frame after the jump, so the trail has had its chance to add a point at the new place
    // before its points are examined.
    s.Frames(1);
    for (const auto& point : s.ball->trail->Points()) EXPECT_LT(point.position.x, 10.0f) << "a streak to the edge";
    EXPECT_EQ(s.audio->played.back(), "Gameover");
    ASSERT_EQ(s.fx->deaths.size(), 1u);
    // The ball itself is already beyond x = 90 by now, so an x near 0 proves the effect got its
    // position before the ball was moved away.
    EXPECT_NEAR(s.fx->deaths[0].x, 0.0f, 1e-3f) << "the burst is where the ball died";
    EXPECT_EQ(s.ball->explosion->Fragments().size(), static_cast<std::size_t>(s.settings.explodeBallsCount));

    // A second obstacle contact of the same flight raises nothing more.
    engine::Collision again;
    again.layer = game::Ball::OBSTACLE_LAYER;
    again.node = &wall;
    // Delivered by hand, because the ball's collider is already off. The frames that follow give a
    // delayed second report time to show up.
    s.ball->OnCollisionEnter(again);
    s.Frames(30);
    EXPECT_EQ(hits.size(), 1u);
}

TEST(BallDeath, ContactRules) {
    struct Case {
        const char* name;
        int layer;
        bool listener;
        bool dies;
    };
    // Death needs both conditions: the obstacle layer and at least one subscriber to ObstacleHit.
    // Each of the other rows breaks one of them and must leave the ball alive.
    const Case cases[] = {
        {"obstacle with a listener", game::Ball::OBSTACLE_LAYER, true, true},
        {"obstacle while nobody listens", game::Ball::OBSTACLE_LAYER, false, false},
        {"anything else", 0, true, false},
        {"a sling", 11, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene per row, since a death or a subscription left from one row would change
        // the result of the next.
        PlayScene s;
        Seated(s);
        int hits = 0;
        if (c.listener) s.ball->ObstacleHit.Subscribe([&](const engine::Collision*) { ++hits; });
        engine::Collision contact;
        contact.layer = c.layer;
        s.ball->OnCollisionEnter(contact);
        EXPECT_EQ(s.ball->IsDead(), c.dies);
        EXPECT_EQ(hits, c.dies ? 1 : 0);
    }
}

TEST(BallDeath, ManualExplodeRaisesAnEmptyContactAndStopsTheTrail) {
    PlayScene s;
    game::LineSling& sling = Seated(s);
    s.PullAndRelease(sling, Vec2(0.0f, -2.2f));
    // A few frames of flight get the trail emitting. The assertion after them matters: without it,
    // the later check that the trail stopped could pass on a trail that never ran.
    s.Frames(3);
    ASSERT_TRUE(s.ball->trail->emitting);
    std::vector<const engine::Collision*> hits;
    s.ball->ObstacleHit.Subscribe([&](const engine::Collision* c) { hits.push_back(c); });
    s.ball->ManualExplode();
    ASSERT_EQ(hits.size(), 1u);
    // With no contact behind this death, the event carries null, so a subscriber must test the
    // pointer before reading it.
    EXPECT_EQ(hits[0], nullptr);
    EXPECT_FALSE(s.ball->trail->emitting);
    EXPECT_TRUE(s.ball->IsDead());
    EXPECT_EQ(s.ball->explosion->Fragments().size(), static_cast<std::size_t>(s.settings.explodeBallsCount));
}

TEST(BallDeath, FragmentsFlyTowardTheViewerAndReturnToThePoolOnResurrect) {
    PlayScene s;
    Seated(s);
    auto& pool = *s.ball->explosion->particlesContainer;
    auto other = engine::Material::Create("Other");
    // Put a foreign material on the trail, so the check after Resurrect proves that the ball's own
    // one was restored and not merely left in place.
    s.ball->trail->SetSharedMaterial(other);

    s.ball->Die();
    // Taken as a copy, because Resurrect empties the explosion's list. The bodies stay usable
    // afterwards, as the pool keeps them.
    const std::vector<engine::RigidBody*> first = s.ball->explosion->Fragments();
    s.Frames(2);
    for (engine::RigidBody* body : first) {
        EXPECT_TRUE(body->GetNode().GetComponent<engine::MeshRenderer>()->Enabled()) << "a flying fragment shows";
        const float scale = body->GetNode().LocalScale().x;
        EXPECT_GE(scale, s.settings.fragmentScaleFrom);
        EXPECT_LE(scale, s.settings.fragmentScaleTo);
        // Mass follows the random scale one to one, so a fragment of scale 0.3 would weigh 0.3.
        EXPECT_FLOAT_EQ(body->Mass(), scale);
        EXPECT_FALSE(body->IsKinematic());
        // Negative z is the direction toward the viewer.
        EXPECT_LT(body->Velocity().z, 0.0f);
    }

    s.ball->Resurrect();
    EXPECT_TRUE(s.ball->explosion->Fragments().empty());
    // All fragments came back, and the pool holds no spare ones beyond them.
    EXPECT_EQ(pool.FreeCount(), first.size());
    for (engine::RigidBody* body : first) {
        EXPECT_TRUE(body->IsKinematic());
        // Parked at the pool's spot, in view: it must not hang there.
        EXPECT_FALSE(body->GetNode().GetComponent<engine::MeshRenderer>()->Enabled());
    }
    EXPECT_FALSE(s.ball->IsDead());
    EXPECT_TRUE(s.ball->sphereCollider->Enabled());
    EXPECT_EQ(s.ball->trail->SharedMaterial(), s.ball->trailMaterial.get());

    // The next burst reuses the same fragments.
    const int created = pool.CreatedCount();
    s.ball->Die();
    // An unchanged creation count means the second burst was served entirely from the free
    // fragments.
    EXPECT_EQ(pool.CreatedCount(), created);
    s.ball->Resurrect();
}

// ---- spin -------------------------------------------------------------------------

struct SkinAssets {
    // Saves the global assets path and points it at a uniquely named folder, so parallel runs
    // don't share files. Declare it before the PlayScene: locals are destroyed in reverse, so the
    // scene goes first and the files outlast it.
    SkinAssets() {
        previous = engine::Paths::AssetsPath();
        dir = std::filesystem::temp_directory_path() / upsling_test::UniqueName("upsling-skins-");
        std::filesystem::create_directories(dir / "resources" / "skins");
        for (const char* id : {"0", "1001"}) Write(id, TETRAHEDRON);
        // Unusable twice over: "one" is not a number, and the face refers to a third vertex
        // although only two are given.
        Write("1002", "v 0 0 0\nv one 0 0\nf 1 2 3\n");  // damaged
        engine::Paths::SetAssetsPath(dir.string());
    }
    ~SkinAssets() {
        // Restore the path before deleting the folder, so the global setting never names a folder
        // that is gone.
        engine::Paths::SetAssetsPath(previous);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& id, const char* text) const {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before a model is loaded. An existing file is overwritten.
        std::ofstream(dir / "resources" / "skins" / (id + ".txt")) << text;
    }
    // Removing a file that isn't there is no error, which the fallback test relies on when two
    // cases in a row remove skin 0.
    void Remove(const std::string& id) const { std::filesystem::remove(dir / "resources" / "skins" / (id + ".txt")); }
    static constexpr const char* TETRAHEDRON =
        "v 0 0.25 0\nv 0.2 -0.1 0.1\nv -0.2 -0.1 0.1\nv 0 -0.1 -0.2\nf 1 2 3\nf 1 3 4\nf 1 4 2\nf 2 4 3\n";
    std::string previous;
    std::filesystem::path dir;
};

TEST(BallSkin, LoadModelReplacesTheModelAndReportsMissingOnes) {
    SkinAssets assets;
    PlayScene s;
    s.ball->LoadModel(0);
    ASSERT_NE(s.ball->view, nullptr);
    engine::Node* first = s.ball->view;
    s.ball->LoadModel(1001);
    ASSERT_NE(s.ball->view, nullptr);
    // Compares addresses only; the old node must not be dereferenced once it has been replaced.
    EXPECT_NE(s.ball->view, first);
    EXPECT_EQ(s.ball->view->Parent(), &s.ball->GetNode());
    EXPECT_EQ(s.ball->view->GetComponent<engine::MeshRenderer>()->skinName, "skins/1001");
    s.Frames(1);
    EXPECT_EQ(s.ball->GetNode().Find("skins/0"), nullptr) << "the previous model is gone";
}

// A missing model left the ball invisible; a damaged one drew a sphere twice
// the ball's size.
TEST(BallSkin, AnUnusableModelFallsBackToTheDefaultSkinAtTheBallsSizeWithAWarning) {
    SkinAssets assets;
    struct Case {
        int id;
        bool defaultSkinThere;
        const char* shown;
        engine::MeshKind mesh;
        float scale;
    };
    // Skin 7 has no file and 1002 is damaged; both fall back to skin 0. With skin 0 gone as well,
    // the built-in sphere steps in at scale 0.5, since at full scale it would be twice the ball's
    // size.
    for (const Case c : {Case{7, true, "skins/0", engine::MeshKind::Skin, 1.0f},
                         Case{1002, true, "skins/0", engine::MeshKind::Skin, 1.0f},
                         Case{7, false, "skins/sphere", engine::MeshKind::Sphere, 0.5f},
                         Case{0, false, "skins/sphere", engine::MeshKind::Sphere, 0.5f}}) {
        // The folder is shared by all cases, so each one sets up the presence of skin 0 for
        // itself.
        if (c.defaultSkinThere) assets.Write("0", SkinAssets::TETRAHEDRON);
        else assets.Remove("0");
        PlayScene s;  // no model worn yet: nothing to keep
        engine::LogCapture log;
        s.ball->LoadModel(c.id);
        ASSERT_NE(s.ball->view, nullptr) << c.id;
        EXPECT_EQ(s.ball->view->Name(), c.shown) << c.id;
        const auto* renderer = s.ball->view->GetComponent<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        EXPECT_EQ(renderer->mesh, c.mesh) << c.id;
        EXPECT_FLOAT_EQ(s.ball->view->LocalScale().x, c.scale) << c.id;
        // The warning must name the skin that was asked for, not the one shown: "skins/7" even
        // while skins/0 is on display.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "skins/" + std::to_string(c.id))) << c.id;
    }
}

// A model worn is kept when the next one cannot be shown: the ball never
// turns invisible or changes to another skin than the one chosen.
TEST(BallSkin, AnUnusableModelKeepsThePresentOne) {
    SkinAssets assets;
    PlayScene s;
    s.ball->LoadModel(1001);
    engine::Node* worn = s.ball->view;
    // Both failures run on the same scene, so the worn model has to survive them in turn. The log
    // capture is made anew for each id, which keeps the first warning from vouching for the
    // second.
    for (const int id : {7, 1002}) {
        engine::LogCapture log;
        s.ball->LoadModel(id);
        s.Frames(1);
        EXPECT_EQ(s.ball->view, worn) << id;
        EXPECT_EQ(s.ball->SkinId(), 1001) << id;
        EXPECT_EQ(s.ball->view->Name(), "skins/1001") << id;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "skins/" + std::to_string(id))) << id;
    }
}

TEST(BallSkin, EachSkinWearsItsOwnMaterialOverTheThemeColour) {
    SkinAssets assets;
    std::ofstream(assets.dir / "resources" / "skins" / "1001-material.json")
        << R"({"rimPower": 1.5, "gloss": 0.8, "emission": 0.25, "rimColor": "#ff0000"})";
    PlayScene s;
    auto themeMaterial = engine::Material::Create("Ball");
    themeMaterial->SetColor("_Color", engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    s.ball->modelMaterial = themeMaterial;
    s.ball->LoadModel(1001);
    const auto* renderer = s.ball->view->GetComponent<engine::MeshRenderer>();
    // The material stays the very object shared with the theme. The skin's own values sit in the
    // renderer's property block, so they override it here without altering the material for
    // others.
    EXPECT_EQ(renderer->SharedMaterial(), themeMaterial.get()) << "the theme still paints it";
    float gloss = 0.0f, emission = 0.0f;
    EXPECT_TRUE(renderer->PropertyBlock().TryGetFloat("_Gloss", gloss));
    EXPECT_TRUE(renderer->PropertyBlock().TryGetFloat("_Emission", emission));
    EXPECT_FLOAT_EQ(gloss, 0.8f);
    EXPECT_FLOAT_EQ(emission, 0.25f);
    EXPECT_EQ(renderer->EffectiveColor("_RimColor"), engine::Color(1, 0, 0, 1));
    // The skin file sets no "_Color", so the lookup falls through to the theme's colour.
    EXPECT_EQ(renderer->EffectiveColor("_Color"), themeMaterial->GetColor("_Color"));

    s.ball->LoadModel(0);  // no material file: the plain look, no leftovers
    float left = 0.0f;
    // Gloss is present but zero, whereas the rim colour must be absent altogether, letting the
    // material's own value show.
    EXPECT_TRUE(s.ball->view->GetComponent<engine::MeshRenderer>()->PropertyBlock().TryGetFloat("_Gloss", left));
    EXPECT_FLOAT_EQ(left, 0.0f);
    engine::Color rim;
    EXPECT_FALSE(s.ball->view->GetComponent<engine::MeshRenderer>()->PropertyBlock().TryGetColor("_RimColor", rim));
}

TEST(BallSpin, SecondRotateReplacesTheFirstAndDeathStopsIt) {
    SkinAssets assets;
    PlayScene s;
    s.ball->LoadModel(0);
    engine::Node& view = *s.ball->view;
    s.ball->Rotate(Vec3(1, 0, 0), 90.0f);
    s.ball->Rotate(Vec3(0, 0, 1), 180.0f);
    s.Frames(20);
    EXPECT_TRUE(s.ball->IsSpinning());
    const Vec3 forward = view.Forward();
    // A turn about z leaves the forward axis where it was; any remainder of the first turn about x
    // would tilt it and lower z below 1.
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f) << "only the turn about z remains";
    const Vec3 right = view.Right();
    // The angle of the right axis in the xy plane is the turn made so far. atan2 wraps at 180
    // degrees, so the frame count has to keep the spin below half a turn.
    const float degrees = std::atan2(right.y, right.x) * engine::RAD2DEG;
    EXPECT_GT(degrees, 30.0f);
    EXPECT_EQ(s.ball->GetNode().Rotation(), engine::Quat(1, 0, 0, 0)) << "the body does not turn";

    s.ball->Die();
    s.Frames(2);
    EXPECT_FALSE(s.ball->IsSpinning());
    // Sampled a little after death, then compared again later: an equal rotation means nothing
    // drives the model any more.
    const engine::Quat frozen = view.Rotation();
    s.Frames(5);
    EXPECT_EQ(view.Rotation(), frozen);
}

// ---- colour theme -----------------------------------------------------------------

TEST(BallTheme, PresetRecoloursTheTrailEffectAndTheDeathBurst) {
    PlayScene s;
    engine::ParticleSystem& trailFX = *s.ball->ballTrailFX;
    trailFX.colorOverLifetimeEnabled = true;
    trailFX.colorOverLifetime = engine::Gradient::TwoColors({1, 1, 1, 1}, {0, 0, 0, 1});
    // Added after the ball was built, yet the preset must reach it: the colour applies to nested
    // particle systems as well.
    auto& child = trailFX.GetNode().CreateChild("Sparks").AddComponent<engine::ParticleSystem>();

    game::ColorPreset preset;
    preset.ballTrailFXColor = {0.2f, 0.4f, 0.6f, 1.0f};
    preset.ballDeadFXColor = {0.9f, 0.1f, 0.1f, 1.0f};
    // The event belongs to the class, not to this scene. The checks follow without a frame in
    // between, so subscribers must act during Raise.
    game::ColorTheme::OnApplyColorPreset.Raise(preset);

    EXPECT_EQ(s.ball->ballDeadFXColor, preset.ballDeadFXColor);
    EXPECT_EQ(trailFX.startColor, preset.ballTrailFXColor);
    EXPECT_EQ(child.startColor, preset.ballTrailFXColor);
    ASSERT_FALSE(trailFX.colorOverLifetime.ColorKeys().empty());
    EXPECT_EQ(trailFX.colorOverLifetime.ColorKeys().front().color, preset.ballTrailFXColor);
    EXPECT_EQ(trailFX.colorOverLifetime.ColorKeys().front().time, 0.0f);
    // Only the first key takes the preset's colour; the gradient still ends in its original black.
    EXPECT_EQ(trailFX.colorOverLifetime.ColorKeys().back().color, engine::Color(0, 0, 0, 1));

    auto& burst = s.scene.CreateNode("Burst").AddComponent<engine::ParticleSystem>();
    // The effects log returns this system from BallDead, which lets the ball tint it. It is null
    // by default, so the other tests die without a burst effect.
    s.fx->deadEffect = &burst;
    Seated(s);
    s.ball->Die();
    EXPECT_EQ(burst.startColor, preset.ballDeadFXColor);
}

}  // namespace
