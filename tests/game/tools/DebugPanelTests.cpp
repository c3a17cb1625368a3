// The debug overlay over the real game scene: NeedShowDebugGUI follows what
// is on screen, the game panel sits below the frame-time stats, and its
// controls work through the overlay's mouse. Plus the frame-time colour rule.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/bot/AutoPlayer.h"
#include "game/storage/GeneralSettings.h"
#include "game/tools/CustomGUI.h"
#include "game/tools/DebugGamePanel.h"
#include "game/tools/FPSDisplay.h"
#include "tests/game/tools/EditorRun.h"

namespace game {
namespace {

using upsling_test::EditorRun;

// Turns the debug switch on for each test and puts the global state back afterwards. These values
// are static, so a change left behind would reach later tests in the same process.
class DebugPanelTest : public ::testing::Test {
protected:
    DebugPanelTest() { CustomDebug::Enable = true; }
    ~DebugPanelTest() override {
        CustomDebug::Enable = wasEnabled;
        CustomGUI::needShowDebugGUI = false;
        engine::Time::timeScale = 1.0f;
    }
    // This initializer runs before the constructor's body, so it keeps the value from before the
    // switch was turned on.
    bool wasEnabled = CustomDebug::Enable;
};

TEST_F(DebugPanelTest, NeedShowDebugGuiIsTrueOnlyWhileTheOverlayIsShown) {
    EditorRun run(SceneOptions{});
    ASSERT_TRUE(run.built);
    run.Frames(3);
    EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
    // Each press flips the overlay and each release leaves it alone, so the five steps give shown,
    // shown, hidden, hidden, shown.
    const bool presses[] = {true, false, true, false, true};
    const bool shown[] = {true, true, false, false, true};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        run.overlay.UpdateToggle(presses[i]);
        run.Frames(1);
        EXPECT_EQ(CustomGUI::NeedShowDebugGUI(), shown[i]) << "step " << i;
        EXPECT_EQ(CustomGUI::NeedShowDebugGUI(), run.overlay.Visible()) << "step " << i;
    }
    // The overlay is visible after the last step, and no frame runs in between, so the answer must
    // change as soon as it is disallowed.
    run.overlay.SetAllowed(false);  // as in a release build
    EXPECT_FALSE(CustomGUI::NeedShowDebugGUI());
}

TEST_F(DebugPanelTest, ThePanelSitsBelowTheStatsAndItsControlsWork) {
    EditorRun run(SceneOptions{});
    ASSERT_TRUE(run.built);
    run.overlay.SetVisible(true);
    run.Frames(3);
    // The rectangles are there only once frames have been drawn. The count is checked first
    // because indexing a missing label would add an empty rectangle.
    ASSERT_TRUE(CustomGUI::lastRects.count("Game"));
    const engine::Rect panel = CustomGUI::lastRects["Game"];
    EXPECT_GE(panel.y, run.overlay.StatsBottom()) << "the panel covers the frame-time stats";
    const std::string reset(StageController::RESET_BUTTON_LABEL);
    ASSERT_TRUE(CustomGUI::lastRects.count(reset)) << "the stage controller's button is in the panel";
    const engine::Rect button = CustomGUI::lastRects[reset];
    EXPECT_GE(button.y, panel.y);

    // Both values differ from what the reset leaves, which is 1 for the stage and also 1, not 0,
    // for the high score.
    GeneralSettings::SetCurrentStage(run.game.Scene(), 5);
    GeneralSettings::SetHighScore(run.game.Scene(), 40);
    const auto click = [&](const engine::Rect& r) {
        // The centre is worked out before any frame runs, since r may refer to an entry of
        // lastRects that drawing updates. Hover, press and release each get their own frame so the
        // widget sees every change.
        const float x = r.x + r.width * 0.5f, y = r.y + r.height * 0.5f;
        run.overlay.SetHeadlessMouse(x, y, false);
        run.Frames(1);
        run.overlay.SetHeadlessMouse(x, y, true);
        run.Frames(1);
        run.overlay.SetHeadlessMouse(x, y, false);
        run.Frames(1);
    };
    click(button);
    EXPECT_EQ(GeneralSettings::CurrentStage(run.game.Scene()), 1);
    EXPECT_EQ(GeneralSettings::HighScore(run.game.Scene()), 1);

    DebugGamePanel& game = *run.game.GamePanel();
    EXPECT_FALSE(game.AutoPlayerOn());
    ASSERT_TRUE(CustomGUI::lastRects.count("auto-player"));
    click(CustomGUI::lastRects["auto-player"]);
    EXPECT_TRUE(game.AutoPlayerOn());
    click(CustomGUI::lastRects["auto-player"]);
    EXPECT_FALSE(game.AutoPlayerOn());
    EXPECT_NE(run.game.Scene().FindComponent<AutoPlayer>(true), nullptr) << "switched off, not destroyed";

    // 9 is cut to the maximum and -1 raised to 0. The last row leaves time stopped, one reason the
    // scale is reset afterwards.
    for (const auto& [asked, got] : {std::pair{0.5f, 0.5f}, {9.0f, DebugGamePanel::MAX_TIME_SCALE}, {-1.0f, 0.0f}}) {
        DebugGamePanel::SetTimeScale(asked);
        EXPECT_FLOAT_EQ(engine::Time::timeScale, got) << asked;
    }
}

TEST(FPSDisplay, BlueAtThirtyFramesAndAboveRedBelow) {
    // The limit itself counts as fast: 30 is not slow, 29.9 is. Checking both colours rules out a
    // third one.
    const struct {
        float fps;
        bool slow;
    } cases[] = {{120.0f, false}, {60.0f, false}, {30.0f, false}, {29.9f, true}, {5.0f, true}, {0.0f, true}};
    for (const auto& c : cases) {
        const engine::Color colour = FPSDisplay::ColorFor(c.fps);
        EXPECT_EQ(colour == FPSDisplay::SLOW_COLOR, c.slow) << c.fps;
        EXPECT_EQ(colour == FPSDisplay::FAST_COLOR, !c.slow) << c.fps;
    }
    // A sixtieth of a second is 16.67 ms, rounded to 16.7; 0.04 s is 40 ms, and 1 / 0.04 gives 25
    // fps.
    EXPECT_EQ(FPSDisplay::Format(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Format(0.04f), "40.0 ms (25 fps)");
}

}  // namespace
}  // namespace game
