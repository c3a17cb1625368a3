// The effects the real game scene raises: a landing after a scripted near
// miss, a stage end and a death, played by the auto-player headless.
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/floors/TransitionFloor.h"
#include "game/play/Ball.h"
#include "game/play/BallTrigger.h"
#include "game/play/Sling.h"
#include "game/scene/RunCounters.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/GameFX.h"
#include "tests/game/bot/GameRun.h"

namespace {

struct SceneEffects : ::testing::Test {
    upsling_test::GameRun run{11};
    game::Tower* tower = nullptr;
    game::GameFX* fx = nullptr;
    void SetUp() override {
        ASSERT_TRUE(run.built);
        tower = run.game.GetTower();
        fx = game::GameFX::Instance(run.game.Scene());
        ASSERT_NE(fx, nullptr);
        ASSERT_NE(tower, nullptr);
        game::AddAutoPlayer(run.game.Scene(), *tower);
    }
    game::Floor* Current() const { return tower->floorManager->Current(); }
};

TEST_F(SceneEffects, ARiskyLandingAStageEndAndADeath) {
    // A landing that follows a near miss: the ball grazes an obstacle's near-miss zone in flight.
    game::RunCounters& session = *run.game.Counters();
    int landingsBefore = -1;
    const std::size_t freeLabels = fx->fatBonusPool->FreeCount();
    engine::Node& graze = run.game.Scene().CreateNode("Graze");
    graze.SetPosition(engine::Vec3(-100.0f, 0.0f, 0.0f));  // far from play: only its identity is used
    auto& grazeCollider = graze.AddComponent<engine::SphereCollider>();
    grazeCollider.SetTrigger(true);
    bool marked = false;
    ASSERT_TRUE(run.RunUntil([&] {
        if (!marked && tower->ball->rb && glm::length(tower->ball->rb->Velocity()) > 1.0f) {
            tower->ball->trigger->OnTriggerEnter(grazeCollider);
            marked = true;
            landingsBefore = fx->nextLevelParticles->PlayCount();
        }
        return session.Landings() >= 1 || session.Deaths() > 0;
    }, 3000)) << "the auto-player lands on the next floor";
    ASSERT_EQ(session.Deaths(), 0);
    ASSERT_TRUE(marked);
    EXPECT_EQ(fx->nextLevelParticles->PlayCount(), landingsBefore + 1);
    EXPECT_NEAR(glm::distance(fx->nextLevelParticles->GetNode().Position(), Current()->sling->GetNode().Position()),
                0.0f, 1e-3f)
        << "the burst plays at the sling that caught the ball";
    EXPECT_EQ(fx->fatBonusPool->FreeCount(), freeLabels - 1) << "one \"+5\" label rises";
    EXPECT_EQ(fx->SlideQueue(), 1) << "and one praise slides";
    EXPECT_TRUE(fx->slideViewRt->GetNode().ActiveSelf());
    // For how long: the label is back in its pool and the praise gone within their times.
    const float labelSeconds = 0.7f + 0.15f + 0.1f, praiseSeconds = 0.22f + 0.45f + 0.2f + 0.1f;
    run.RunUntil([] { return false; }, static_cast<long long>(std::max(labelSeconds, praiseSeconds) * 60.0f));
    EXPECT_EQ(fx->fatBonusPool->FreeCount(), freeLabels);
    EXPECT_EQ(fx->SlideQueue(), 0);
    EXPECT_FALSE(fx->slideViewRt->GetNode().ActiveSelf());
    EXPECT_TRUE(fx->nextLevelParticles->Particles().empty()) << "the landing burst has faded";

    // The stage end: the ball reaches the transition floor.
    ASSERT_TRUE(run.RunUntil([&] { return dynamic_cast<game::TransitionFloor*>(Current()) != nullptr; }, 60 * 600))
        << "the auto-player reaches the end of the stage";
    EXPECT_TRUE(fx->StageBannerRunning());
    EXPECT_EQ(fx->stageLabel->text, std::to_string(tower->Stage()));
    EXPECT_TRUE(run.RunUntil([&] { return !fx->StageBannerRunning(); }, 3 * 60))
        << "the banner leaves within its times";

    // A death.
    tower->ball->ManualExplode();
    EXPECT_TRUE(fx->ballDead->IsPlaying());
    EXPECT_EQ(fx->ballDead->startColor, tower->ball->ballDeadFXColor) << "the ball recolours its death burst";
}

}  // namespace

namespace {

TEST_F(SceneEffects, TheHurryLabelShowsDuringTheDeathWarningAndGoesWhenTheBallIsShot) {
    game::RunCounters& session = *run.game.Counters();
    ASSERT_TRUE(run.RunUntil([&] { return session.Landings() >= 1; }, 3000));
    auto* bot = run.game.Scene().FindComponent<game::AutoPlayer>();
    ASSERT_NE(bot, nullptr);
    bot->SetEnabled(false);  // the ball rests: the warning starts, the label comes after its second pulse
    ASSERT_TRUE(run.RunUntil([&] { return fx->hurrySlideRt->GetNode().ActiveSelf(); }, 60 * 8));
    EXPECT_TRUE(tower->IsDeathCountdown());
    run.RunUntil([] { return false; }, 20);
    EXPECT_GT(fx->hurryGroup->alpha, 0.0f);
    EXPECT_NEAR(fx->hurrySlideRt->anchoredPosition.x, 0.0f, 1.0f) << "in the middle";
    bot->SetEnabled(true);
    ASSERT_TRUE(run.RunUntil([&] { return !tower->IsDeathCountdown(); }, 60 * 4)) << "the bot shoots again";
    EXPECT_TRUE(run.RunUntil([&] { return fx->hurryGroup->alpha == 0.0f; }, 60)) << "faded out after the shot";
}

}  // namespace
