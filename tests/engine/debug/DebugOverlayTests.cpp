/*
 * Runs the debug overlay as a renderer in a test scene and checks when it draws, how its switch
 * behaves and which pointer events it lets through to the game. Permission and visibility are
 * separate settings, and callbacks need both. The pointer test sets the mouse first and then runs
 * frames, so that the overlay has seen the new position before it is asked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/debug/DebugOverlay.h"
#include "tests/engine/Probe.h"

using engine::DebugOverlay;
using engine::PointerEvent;
using engine::PointerPhase;

namespace {

TEST(DebugOverlay, CallbacksRunInsideItsPassOnlyWhileVisible) {
    enginetest::SceneDriver d;
    DebugOverlay overlay;
    overlay.SetAllowed(true);
    d.app.AddRenderer(&overlay);
    std::vector<bool> insidePass;
    const auto token = overlay.AddCallback([&] { insidePass.push_back(DebugOverlay::InImGuiPass()); });
    int calls = 0;
    overlay.AddCallback([&] { ++calls; });

    d.Frames(2);
    EXPECT_TRUE(insidePass.empty()) << "hidden: nothing runs";

    overlay.SetVisible(true);
    d.Frames(3);
    EXPECT_EQ(insidePass, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(DebugOverlay::InImGuiPass());

    overlay.RemoveCallback(token);
    d.Frames(1);
    EXPECT_EQ(insidePass.size(), 3u);
    EXPECT_EQ(calls, 4);

    // Visibility was left on, so this shows that withdrawing permission alone stops the callbacks
    // and makes Visible report false.
    overlay.SetAllowed(false);  // a release build
    d.Frames(1);
    EXPECT_EQ(calls, 4) << "never shows where it is not allowed";
    EXPECT_FALSE(overlay.Visible());
}

TEST(DebugOverlay, SwitchTogglesOncePerPress) {
    DebugOverlay overlay;
    overlay.SetAllowed(true);
    // Pressed state per frame -> visibility after that frame.
    const bool pressed[] = {true, true, true, false, true, false, false, true};
    // A change from released to pressed flips the state: frame 0 shows, frame 4 hides, frame 7
    // shows again. Frames 1 and 2 hold the switch down and change nothing.
    const bool visible[] = {true, true, true, true, false, false, false, true};
    for (std::size_t i = 0; i < std::size(pressed); ++i) {
        overlay.UpdateToggle(pressed[i]);
        EXPECT_EQ(overlay.Visible(), visible[i]) << "frame " << i;
    }
}

TEST(DebugOverlay, FrameTimeIsSmoothedAndTheCounterIsRead) {
    enginetest::SceneDriver d;
    DebugOverlay overlay;
    overlay.SetAllowed(true);
    overlay.SetVisible(true);
    int reads = 0;
    overlay.SetDrawCallCounter([&] { return ++reads; });
    d.app.AddRenderer(&overlay);
    // Two hundred equal frames let the smoothed value settle within 0.0001 of the real 0.05.
    d.Frames(200, 0.05f);
    EXPECT_NEAR(overlay.SmoothedFrameTime(), 0.05f, 1e-4f);
    EXPECT_EQ(reads, 200) << "the draw-call line is drawn every frame";
}

TEST(DebugOverlay, PointerGateKeepsWholeGesturesTogether) {
    enginetest::SceneDriver d;
    DebugOverlay overlay;
    overlay.SetAllowed(true);
    overlay.SetVisible(true);
    d.app.AddRenderer(&overlay);
    const auto pass = [&](PointerPhase phase) { return overlay.PassPointer(PointerEvent{phase, {0, 0}, 0}); };

    overlay.SetHeadlessMouse(500, 900, false);  // far from the stats window
    d.Frames(2);
    EXPECT_FALSE(overlay.WantsPointer());
    EXPECT_TRUE(pass(PointerPhase::Down));
    overlay.SetHeadlessMouse(20, 20, false);  // the game's drag wanders over the window
    d.Frames(2);
    ASSERT_TRUE(overlay.WantsPointer());
    EXPECT_TRUE(pass(PointerPhase::Drag)) << "a gesture the game began stays the game's";
    EXPECT_TRUE(pass(PointerPhase::Up));

    // The mouse is still over the window, and the Up before this ended the game's gesture, so a
    // new Down is decided afresh and its Drag and Up share the answer.
    EXPECT_FALSE(pass(PointerPhase::Down)) << "a press on the overlay is kept from the game";
    EXPECT_FALSE(pass(PointerPhase::Drag));
    EXPECT_FALSE(pass(PointerPhase::Up));

    overlay.SetVisible(false);
    d.Frames(1);
    EXPECT_TRUE(pass(PointerPhase::Down)) << "hidden overlay takes nothing";
}

}  // namespace
