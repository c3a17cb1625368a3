/*
 * Checks the game's effects one call at a time, from praise slides and banners to bursts, hints
 * and the fade of covered world texts. The fixture builds a camera and the effects in a driven
 * scene; a test then calls an effect method and steps frames of 1/60 s until a queue, an alpha or
 * a position reaches the expected value. Durations are measured by counting those frames, so the
 * expected times follow from the fixture's short settings. The colour theme and the time scale are
 * global, so code that changes them has to put them back for the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/CoverFade.h"
#include "game/visuals/EffectPrefabs.h"
#include "game/visuals/EffectSettings.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/TweenComponents.h"
#include "game/visuals/WorldAnchor.h"
#include "tests/engine/Probe.h"

using engine::Vec2;
using engine::Vec3;
using game::GameFX;

namespace {

constexpr float DT = 1.0f / 60.0f;

// The effects as the scene builds them, with round timings, under an orthographic camera.
struct GameFXTest : ::testing::Test {
    enginetest::SceneDriver d;
    // The lambda fills the settings while the fixture is being constructed, so they are complete
    // before SetUp hands them to MakeGameFX. With linear easing and 0.2 s per phase, one praise
    // takes 0.2 + 0.2 + 0.2 = 0.6 s, or 36 frames.
    game::EffectSettings settings = [] {
        game::EffectSettings s;
        s.slideInTime = 0.2f;
        s.slideOutTime = 0.2f;
        s.idleTime = 0.2f;
        s.slideInEase = s.slideOutEase = game::EaseType::Linear;
        s.preStageSwipeDelay = 0.1f;
        s.stageValDelay = 0.1f;
        s.stageIdle = 0.5f;
        s.bonusTime = 0.5f;
        s.bonusEase = game::EaseType::Linear;
        s.bonusFadeTime = 0.15f;
        return s;
    }();
    GameFX* fx = nullptr;
    // Copied during construction, before SetUp writes its own colours into the global theme;
    // TearDown restores this copy.
    game::ColorPreset savedTheme = game::ColorTheme::Current;

    void SetUp() override {
        engine::Node& cam = d.scene.CreateNode("Camera");
        cam.SetPosition(Vec3(0.0f, 0.0f, -10.0f));
        cam.AddComponent<engine::Camera>().orthographicSize = 5.0f;
        // The alpha of 0.5 is deliberate input: the praise test expects the label to take this
        // colour but with alpha 1.
        game::ColorTheme::Current.swipeLabel = engine::Color(0.1f, 0.2f, 0.3f, 0.5f);
        game::ColorTheme::Current.scoreBonus = engine::Color(1.0f, 0.8f, 0.2f, 1.0f);
        game::ColorTheme::Current.ball = engine::Color(0.9f, 0.1f, 0.1f, 1.0f);
        fx = &game::MakeGameFX(d.scene, settings);
        // One frame passes before a test body starts, so tests see effects that have already been
        // through an update.
        d.Frames(1, DT);
    }
    void TearDown() override { game::ColorTheme::Current = savedTheme; }

    float X(engine::RectTransform* rt) const { return rt->anchoredPosition.x; }
    // Frames until pred holds (at most limit); -1 if it never does.
    template <class P>
    int FramesUntil(P pred, int limit = 600) {
        // The condition is tested before the frame is stepped, so one that already holds returns 0
        // and no time passes. The predicate runs once per frame, which lets a caller also record
        // values in it.
        for (int i = 0; i < limit; ++i) {
            if (pred()) return i;
            d.Frames(1, DT);
        }
        return -1;
    }
};

TEST_F(GameFXTest, PraiseQueuesUpSpeedsUpWithACapAndResetsOnAnEmptyQueue) {
    // One praise alone: in, idle, out at speed 1.
    fx->SwipeRandomText();
    EXPECT_TRUE(fx->slideViewRt->GetNode().ActiveSelf());
    EXPECT_EQ(fx->slideText->text.empty(), false);
    EXPECT_EQ(fx->slideText->color, engine::Color(0.1f, 0.2f, 0.3f, 1.0f)) << "the theme's label colour, opaque";
    // The queue still counts the praise that is sliding, so it drops to 0 when the slide out ends,
    // not when the slide starts.
    const int single = FramesUntil([&] { return fx->SlideQueue() == 0; });
    EXPECT_NEAR(single * DT, 0.6f, 0.1f);
    EXPECT_FALSE(fx->slideViewRt->GetNode().ActiveSelf()) << "hidden when the queue runs dry";
    EXPECT_GT(X(fx->slideViewRt), 0.0f) << "left beyond the right edge";

    // Three at once: the factor grows 1.5 per queued request and every slide, the running one too, uses it.
    fx->SwipeRandomText();
    fx->SwipeRandomText();
    // The first request found the queue empty and set the factor to 1; the second multiplied it by
    // 1.5.
    EXPECT_FLOAT_EQ(fx->SpeedCoef(), 1.5f);
    fx->SwipeRandomText();
    // 1.5 x 1.5, for two requests made behind the running one.
    EXPECT_FLOAT_EQ(fx->SpeedCoef(), 2.25f);
    EXPECT_EQ(fx->SlideQueue(), 3);
    std::vector<int> queueAt;
    const int three = FramesUntil([&] {
        // Stores a length only when it differs from the last one, so the many frames spent at 3, 2
        // and 1 collapse to one entry each. A slide that dropped two requests at once would leave
        // a gap in the list.
        if (queueAt.empty() || queueAt.back() != fx->SlideQueue()) queueAt.push_back(fx->SlideQueue());
        return fx->SlideQueue() == 0;
    });
    EXPECT_EQ(queueAt, (std::vector<int>{3, 2, 1, 0})) << "one after another";
    // Moves 0.4 s / 2.25 each, idles unchanged: three slides well under three single ones.
    EXPECT_NEAR(three * DT, 3.0f * (0.4f / 2.25f + 0.2f), 0.15f);

    // Requests piling up stop at the cap.
    for (int i = 0; i < 8; ++i) fx->SwipeRandomText();
    // Uncapped, the factor would go 1, 1.5, 2.25, 3.375, so the fourth of the eight requests
    // already meets the limit of 3.
    EXPECT_FLOAT_EQ(fx->SpeedCoef(), 3.0f);
    // The queue has to run dry first, because the reset checked next happens just for a request
    // that finds it empty.
    FramesUntil([&] { return fx->SlideQueue() == 0; }, 2000);
    fx->SwipeRandomText();
    EXPECT_FLOAT_EQ(fx->SpeedCoef(), 1.0f) << "a request finding the queue empty resets the factor";
}

TEST_F(GameFXTest, NoPraiseWithoutTexts) {
    // With no texts to choose from, a request must not be counted either: a queued praise that
    // never slides would keep the queue above 0.
    fx->slideTexts.clear();
    fx->SwipeRandomText();
    fx->SwipeRandomText();
    EXPECT_EQ(fx->SlideQueue(), 0);
    EXPECT_FALSE(fx->slideViewRt->GetNode().ActiveSelf());

    engine::LogCapture log;
    std::string error;
    // An empty list is legal in the settings file: the reader still returns settings and reports
    // the problem through the log, not as an error.
    const auto s = game::ReadEffectSettings(R"({"slideTexts": []})", "effects.json", error);
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "slideTexts")) << "warned at load";
}

TEST_F(GameFXTest, StageBannerWordsComeInFromOneSideAndLeaveAsOne) {
    fx->SwipeStage(7);
    EXPECT_EQ(fx->stageLabel->text, "7");
    auto* first = fx->stageFirstView;
    auto* second = fx->stageSecondView;
    EXPECT_FALSE(first->GetNode().ActiveSelf()) << "waits preStageSwipeDelay";
    // Time runs from the SwipeStage call, since no frame has passed in between. The tolerance of
    // 2.5 frames allows for the steps on which a delay ends and the part is switched on.
    const int firstIn = FramesUntil([&] { return first->GetNode().ActiveSelf(); });
    EXPECT_NEAR(firstIn * DT, 0.1f, 2.5f * DT);
    EXPECT_LT(X(first), 0.0f) << "from beyond the left";
    const int secondIn = FramesUntil([&] { return second->GetNode().ActiveSelf(); });
    EXPECT_NEAR(secondIn * DT, 0.1f, 2.5f * DT);
    EXPECT_LT(X(second), 0.0f) << "the number follows from the same side";
    // 20 frames are 0.33 s, longer than the 0.2 s slide of the second word yet inside the 0.5 s
    // idle of the first, so both are at rest here.
    d.Frames(20, DT);
    EXPECT_NEAR(X(first), 0.0f, 1e-3f);
    EXPECT_NEAR(X(second), 0.0f, 1e-3f);
    EXPECT_NEAR(second->anchoredPosition.y - first->anchoredPosition.y, settings.stageSecondOffset, 1e-3f);
    // Both leave in the same frame, the same way, and stay one above the other until gone.
    const int firstOut = FramesUntil([&] { return std::abs(X(first)) > 1e-3f || std::abs(X(second)) > 1e-3f; });
    // Above 0 means that both words were at rest when the wait began and that one moved later; the
    // -1 of a wait that ran out fails here too.
    EXPECT_GT(firstOut, 0);
    // The comparison stops as soon as either word is hidden, since a hidden word no longer has to
    // match the other.
    while (fx->StageBannerRunning() && first->GetNode().ActiveSelf() && second->GetNode().ActiveSelf()) {
        EXPECT_GT(X(first), 0.0f);
        EXPECT_NEAR(X(first), X(second), 1e-3f) << "the words drift apart";
        d.Frames(1, DT);
    }
    FramesUntil([&] { return !fx->StageBannerRunning(); });
    EXPECT_FALSE(first->GetNode().ActiveSelf());
    EXPECT_FALSE(second->GetNode().ActiveSelf());
}

TEST_F(GameFXTest, ANewStageBannerEndsTheRunningOne) {
    fx->SwipeStage(2);
    // 0.5 s into a run whose second word arrives after 0.1 + 0.1 + 0.2 = 0.4 s, and before the
    // words leave at about 0.8 s.
    d.Frames(30, DT);  // both parts on screen
    ASSERT_TRUE(fx->stageSecondView->GetNode().ActiveSelf());
    fx->SwipeStage(3);
    EXPECT_FALSE(fx->stageFirstView->GetNode().ActiveSelf()) << "the old run is gone at once";
    EXPECT_FALSE(fx->stageSecondView->GetNode().ActiveSelf());
    EXPECT_EQ(fx->stageLabel->text, "3");
    // Only one run writes the parts: the banner ends when a single run would.
    const int frames = FramesUntil([&] { return !fx->StageBannerRunning(); });
    // The sum is 1.0 s, counted from the second call. The second word idles 0.1 s less because it
    // arrives 0.1 s later and leaves with the first. The replaced run, already 0.5 s old, would
    // have ended about 0.5 s after this call.
    const float single = 0.1f + 0.1f + 0.2f + (0.5f - 0.1f) + 0.2f;  // delays, in, idle of the second part, out
    EXPECT_NEAR(frames * DT, single, 0.1f);
}

TEST_F(GameFXTest, HurryLabelSlidesInThenFadesAfterItsWait) {
    engine::CanvasGroup* group = fx->ShowHurry();
    ASSERT_EQ(group, fx->hurryGroup);
    EXPECT_EQ(group->alpha, 1.0f);
    // Hiding is a request with a wait before it, so the alpha must still be 1 after the next 12
    // frames, which are 0.2 s.
    fx->HideHurry();  // right after: keeps sliding while it waits
    d.Frames(12, DT);
    EXPECT_EQ(group->alpha, 1.0f);
    d.Frames(12, DT);  // 0.4 s: arrived, wait over (0.3 s), fading (0.1 s)
    const int faded = FramesUntil([&] { return group->alpha == 0.0f; });
    EXPECT_LE(faded, 4);
    EXPECT_NEAR(X(fx->hurrySlideRt), 0.0f, 1e-3f) << "the fade does not move it";
    const float frameHeight = fx->leftAnchor->GetNode().Parent()->GetComponent<engine::RectTransform>()->Size().y;
    // slideHeight is a fraction of the frame's height, while the anchored position counts from the
    // middle, hence the 0.5 taken off: a fraction of 0.5 gives 0 before hurryOffset is added.
    EXPECT_NEAR(fx->hurrySlideRt->anchoredPosition.y, (settings.slideHeight - 0.5f) * frameHeight + settings.hurryOffset,
                1e-2f) << "below the banner line";

    // A new warning cancels a fade still waiting.
    fx->HideHurry();
    fx->ShowHurry();
    // 40 frames are 0.67 s, past the 0.3 s wait and the 0.1 s fade, so a fade that was not
    // cancelled would have brought the alpha to 0.
    d.Frames(40, DT);
    EXPECT_EQ(group->alpha, 1.0f);
}

TEST_F(GameFXTest, BonusLabelRisesOnScreenFadesAndGoesBackToItsPool) {
    game::ObjectContainer* pool = fx->fatBonusPool;
    // Taken as the baseline, so the test does not depend on how many labels the pool starts with.
    const std::size_t free = pool->FreeCount();
    const Vec3 ball(1.0f, 2.0f, 0.0f);
    fx->ShowExtraBonus(5, ball);
    ASSERT_EQ(pool->FreeCount(), free - 1);
    // The label just taken is the one that is shown.
    engine::Text* label = nullptr;
    // The pool keeps its labels as children of its node, and the one in use is recognised by being
    // active.
    for (std::size_t i = 0; i < pool->GetNode().ChildCount(); ++i) {
        engine::Node& n = pool->GetNode().Child(i);
        if (n.ActiveSelf()) label = n.GetComponent<engine::Text>();
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "+5");
    auto* anchor = label->GetNode().GetComponent<game::WorldAnchor>();
    auto* group = label->GetNode().GetComponent<engine::CanvasGroup>();
    EXPECT_NEAR(anchor->position.y, ball.y + 1.0f, 0.05f) << "one unit above the ball (one step in)";
    // The frame lets the anchor place the label on the canvas before the starting height is read.
    d.Frames(1, DT);
    const float screenY = label->GetRectTransform()->anchoredPosition.y;
    d.Frames(26, DT);  // most of the 0.5-s rise
    EXPECT_GT(label->GetRectTransform()->anchoredPosition.y, screenY) << "up on screen";
    EXPECT_EQ(anchor->position.z, ball.z) << "not along z, which the orthographic camera would not show";
    EXPECT_EQ(group->alpha, 1.0f) << "opaque while it rises";
    const int gone = FramesUntil([&] { return pool->FreeCount() == free; });
    // 27 of the 30 frames of the rise have passed. Three more and the 9 frames of the fade make
    // 12, within the 13 plus or minus 3 allowed here.
    EXPECT_NEAR(gone * DT, 0.15f + 4.0f * DT, 3.0f * DT) << "the rest of the rise, then the fade";
    // Compared exactly: the rise has to finish on its end value, and returning the label to the
    // pool leaves the anchor where it was.
    EXPECT_EQ(anchor->position.y, ball.y + 1.0f + settings.bonusPopHeight) << "rose by bonusPopHeight along +y";
    EXPECT_FALSE(label->GetNode().ActiveSelf());

    fx->ShowBonus(12, ball);
    // Ordinary bonuses use a pool of their own, untouched so far, so one label fewer than the
    // prefill is free.
    EXPECT_EQ(fx->bonusPool->FreeCount(), static_cast<std::size_t>(settings.bonusPrefill) - 1);
}

TEST_F(GameFXTest, BurstsPlayWhereAskedInTheThemesColours) {
    const Vec3 p(0.5f, 3.0f, 0.0f);
    fx->NextFloor(p);
    EXPECT_TRUE(fx->nextLevelParticles->IsPlaying());
    EXPECT_EQ(fx->nextLevelParticles->GetNode().Position(), p);
    // No frame has been stepped since the call, so the burst must emit its particles at once.
    EXPECT_GT(fx->nextLevelParticles->Particles().size(), 0u);

    engine::ParticleSystem* dead = fx->BallDead(p);
    EXPECT_EQ(dead, fx->ballDead);
    EXPECT_TRUE(dead->IsPlaying());
    const engine::Color ballColour = game::ColorTheme::Current.ball;
    // The colours multiply channel by channel, so the tint from the settings adjusts the theme's
    // ball colour instead of replacing it.
    EXPECT_EQ(dead->startColor, ballColour * settings.death.tint);

    fx->gemImgPool = nullptr;  // optional: the burst alone
    fx->GemCollect(p);
    EXPECT_TRUE(fx->gemParticle->IsPlaying());

    engine::Node* wind = fx->Wind();
    ASSERT_NE(wind, nullptr);
    EXPECT_TRUE(fx->wind->IsPlaying());
    fx->RecycleWind();
    // Recycling moves the node to the parking position and also stops the emitter.
    EXPECT_EQ(wind->Position(), GameFX::PARKING);
    EXPECT_FALSE(fx->wind->IsPlaying());
}

TEST_F(GameFXTest, TutorialHintOpensAboveTheObstacleAndParksWhenClosed) {
    fx->ShowObstTutorialText(Vec3(3.0f, 10.0f, 0.5f));
    // The obstacle's x of 3 is dropped so the hint stays centred, its y of 10 is raised by 2.2,
    // and its depth of 0.5 is kept.
    EXPECT_EQ(fx->tutorial->position, Vec3(0.0f, 12.2f, 0.5f));
    EXPECT_TRUE(fx->tutorial->GetNode().ActiveSelf());
    d.Frames(30, DT);
    EXPECT_EQ(fx->tutorialFade->target->alpha, 1.0f) << "faded in";
    fx->HideTutorialText();
    // Closing takes effect within the call, with no frame stepped and no fade out.
    EXPECT_EQ(fx->tutorial->position, GameFX::PARKING);
    EXPECT_FALSE(fx->tutorial->GetNode().ActiveSelf());
}

TEST_F(GameFXTest, OneMessageAtATimeTheHurryWarningTakesTheTutorialHintsPlace) {
    fx->ShowObstTutorialText(Vec3(0.0f, -3.0f, 0.0f));
    d.Frames(30, DT);
    ASSERT_EQ(fx->tutorialFade->target->alpha, 1.0f);
    fx->ShowHurry();
    d.Frames(30, DT);
    // ShowHurry itself sends the hint away: nothing here calls HideTutorialText.
    EXPECT_EQ(fx->tutorialFade->target->alpha, 0.0f) << "the hint still shows under \"HURRY UP!\"";
    EXPECT_EQ(fx->hurryGroup->alpha, 1.0f);
}

TEST_F(GameFXTest, WorldTextsFadeOutUnderTheHud) {
    // The scene's line: the top 520 canvas units are the HUD's, fading over 140 more.
    fx->tutorial->hudClearance = 520.0f;
    fx->tutorial->hudFade = 140.0f;
    auto* text = fx->tutorial->GetNode().GetComponent<engine::Text>();
    struct Case {
        float worldY;  // of the hint, under a camera showing -5..5
        float tint;
    };
    for (const Case c : {Case{4.5f, 0.0f}, Case{-2.0f, 1.0f}, Case{-4.0f, 1.0f}}) {
        SCOPED_TRACE(c.worldY);
        // The offset is taken off because the call adds it again, which puts the hint itself, not
        // the obstacle, at worldY.
        fx->ShowObstTutorialText(Vec3(0.0f, c.worldY - settings.tutorialOffset, 0.0f));
        d.Frames(2, DT);
        EXPECT_EQ(text->tint.a, c.tint);
    }
    // Between the HUD's edge and the end of the fade: part way.
    EXPECT_FLOAT_EQ(game::WorldAnchor::HudVisibility(1330.0f, 1920.0f, 520.0f, 140.0f), 0.5f);
    // 1900 is just 20 units from the top, inside the fade distance, so the zero clearance alone
    // makes it visible.
    EXPECT_EQ(game::WorldAnchor::HudVisibility(1900.0f, 1920.0f, 0.0f, 140.0f), 1.0f) << "no line, no fade";
}

TEST(CoverFade, WorldTextsStepBackWhileSomethingCoversThemEvenWithGameTimeStill) {
    enginetest::SceneDriver d;
    engine::Node& canvas = d.scene.CreateNode("Canvas");
    auto& group = canvas.AddComponent<engine::CanvasGroup>();
    auto& cover = d.scene.CreateNode("Cover").AddComponent<game::CoverFade>();
    cover.groups.push_back(&group);
    bool covered = false;
    // The cover is asked through a callback, so changing the local flag is enough to start a fade
    // in either direction.
    cover.covered = [&] { return covered; };
    cover.fadeTime = 0.1f;
    d.Frames(2, DT);
    EXPECT_EQ(group.alpha, 1.0f);
    covered = true;
    engine::Time::timeScale = 0.0f;  // a popup holds the game clock
    // Half of the 0.1 s fade, which lasts 6 frames. The fade has to run on unscaled time, because
    // scaled time is standing still.
    d.Frames(3, DT);
    EXPECT_GT(group.alpha, 0.0f) << "fades rather than pops";
    EXPECT_LT(group.alpha, 1.0f);
    d.Frames(4, DT);
    EXPECT_EQ(group.alpha, 0.0f);
    // The scale is global, so it goes back to 1 here and later tests do not start with a stopped
    // clock.
    engine::Time::timeScale = 1.0f;
    covered = false;
    d.Frames(7, DT);
    EXPECT_EQ(group.alpha, 1.0f);
}

TEST_F(GameFXTest, ASecondInstanceDestroysItself) {
    engine::Node& other = d.scene.CreateNode("OtherFX");
    other.AddComponent<GameFX>();
    // The duplicate gets one frame to remove itself. The whole node has to go, not just the
    // component, while Instance keeps returning the first.
    d.Frames(1, DT);
    EXPECT_EQ(GameFX::Instance(d.scene), fx);
    EXPECT_EQ(d.scene.FindNode("OtherFX"), nullptr);
}

TEST_F(GameFXTest, RewardCollectGoesToTheWiredPopupOrStraightToTheCallback) {
    int paid = 0;
    fx->ShowRewardCollect(50, [&] { ++paid; });
    EXPECT_EQ(paid, 1) << "no popup wired: the reward is not lost";
    int shown = 0;
    fx->rewardCollect = [&](int value, std::function<void()> callback) {
        shown = value;
        callback();
    };
    fx->ShowRewardCollect(20, [&] { ++paid; });
    EXPECT_EQ(shown, 20);
    EXPECT_EQ(paid, 2);
}

}  // namespace
