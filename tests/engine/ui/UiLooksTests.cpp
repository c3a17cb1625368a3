// Labels that fit their box and count without allocating; buttons' pressed
// and disabled looks; the safe area.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;
using enginetest::UiScene;

// Layout fills the glyph list and returns the size of the whole block, so the first glyph tells
// whether the font shrank and the block tells whether it fits. The minimum of 10 is low enough for
// every case in the table to fit.
TEST(TextFit, ShrinksUntilTheBlockFitsAndStopsAtTheMinimum) {
    struct Case {
        const char* text;
        bool wrap;
        Vec2 box;
        float minSize;
        bool expectShrunk;
    };
    const Case cases[] = {
        {"12345", false, {2000, 200}, 10, false},                       // fits: untouched
        {"A long line of text for a box", false, {300, 200}, 10, true},  // too wide
        {"one\ntwo\nthree\nfour", false, {2000, 150}, 10, true},        // too tall
        {"words that wrap onto many lines in a narrow box", true, {260, 160}, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UiScene ui;
        auto& label = ui.Box("label", nullptr, {0, 0}, c.box).AddComponent<engine::Text>();
        label.text = c.text;
        label.fontSize = 100;
        label.wrap = c.wrap;
        label.shrinkToFit = true;
        label.minFontSize = c.minSize;
        std::vector<engine::PlacedGlyph> glyphs;
        const Vec2 block = label.Layout(glyphs);
        // Has to be an ASSERT, since front() on an empty vector is undefined.
        ASSERT_FALSE(glyphs.empty());
        EXPECT_EQ(glyphs.front().size < 100.0f, c.expectShrunk);
        EXPECT_LE(block.x, c.box.x + 0.01f);
        EXPECT_LE(block.y, c.box.y + 0.01f);
    }
    // Here the minimum wins over the box: the size must stop at exactly 20, and the block is not
    // measured because it is allowed to stick out.
    UiScene ui;
    auto& label = ui.Box("label", nullptr, {0, 0}, {50, 50}).AddComponent<engine::Text>();
    label.text = "far too much text for a tiny box";
    label.fontSize = 80;
    label.shrinkToFit = true;
    label.minFontSize = 20;
    std::vector<engine::PlacedGlyph> glyphs;
    label.Layout(glyphs);
    EXPECT_FLOAT_EQ(glyphs.front().size, 20.0f) << "never below the minimum; the rest overflows";
}

// The second argument goes after the number and the third before it. The longest text here has 14
// characters, well inside the 32 reserved, so a std::string that is written in place keeps its
// data pointer; a changed pointer would mean a new buffer had been swapped in.
TEST(TextNumbers, SetNumberWritesInPlace) {
    engine::Text label;
    label.text.reserve(32);
    const char* storage = label.text.data();
    label.SetNumber(87, "%");
    EXPECT_EQ(label.text, "87%");
    // Too large for 32 bits, so a narrowing step on the way to the digits would show.
    label.SetNumber(-1234567890123LL);
    EXPECT_EQ(label.text, "-1234567890123");
    label.SetNumber(50, {}, "+ ");
    EXPECT_EQ(label.text, "+ 50");
    EXPECT_EQ(label.text.data(), storage) << "the reserved storage is reused";
    label.SetText("GAME OVER");
    EXPECT_EQ(label.text, "GAME OVER");
}

// The canvas scale is 1 here, so pointer pixels equal canvas units. The button grows from its
// corner at (100, 100) to 400x400, and its icon starts at (200, 200), so the pointer at (150, 150)
// touches only the background; the icon's tint still has to follow.
TEST(ButtonLooks, PressedScalesAndTintsTheWholeButtonAndRestores) {
    UiScene ui;
    auto& bg = ui.ImageBox("button", nullptr, {100, 100}, {200, 200});
    auto& icon = ui.ImageBox("icon", &bg.GetNode(), {50, 50}, {100, 100});
    auto& button = bg.GetNode().AddComponent<engine::Button>();
    button.pressedScale = 0.9f;
    // Set after the button was added, so the pressed look must build on the scale at the time of
    // the press: 2 x 0.9 = 1.8, and back to 2 on release, not to 1.
    bg.GetNode().SetLocalScale(engine::Vec3(2.0f, 2.0f, 1.0f));
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });

    ui.Send(engine::PointerPhase::Down, {150, 150});
    EXPECT_FLOAT_EQ(bg.GetNode().LocalScale().x, 1.8f);
    EXPECT_EQ(icon.tint, button.pressedColor) << "the icon darkens with its button";
    ui.Send(engine::PointerPhase::Up, {150, 150});
    EXPECT_FLOAT_EQ(bg.GetNode().LocalScale().x, 2.0f) << "the scale it had before the press";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(icon.tint, button.normalColor);

    // Disabled by a group above: dimmed, deaf to the pointer and to Press().
    bg.GetNode().AddComponent<engine::CanvasGroup>().interactable = false;
    // The dimmed colour is read after a frame. Press() further down gets no frame after the group
    // is switched back, so it has to look at the group when called.
    ui.driver.Frames(1);
    EXPECT_EQ(icon.tint, button.disabledColor);
    ui.Send(engine::PointerPhase::Down, {150, 150});
    EXPECT_FLOAT_EQ(bg.GetNode().LocalScale().x, 2.0f) << "no pressed look while disabled";
    ui.Send(engine::PointerPhase::Up, {150, 150});
    EXPECT_FALSE(button.Press());
    EXPECT_EQ(clicks, 1);
    bg.GetNode().GetComponent<engine::CanvasGroup>()->interactable = true;
    EXPECT_TRUE(button.Press());
    EXPECT_EQ(clicks, 2);
}

// The insets are read as left, right, top and bottom pixels, each divided by the scale of 0.5: 10
// becomes 20, 20 becomes 40 and 44 becomes 88. That leaves 1020 x 1832 of the 1080 x 1920 canvas.
TEST(SafeAreaLayout, InsetsInPixelsBecomeCanvasUnitsAndFollowChanges) {
    UiScene ui(540, 960);  // canvas scale 0.5
    // Put back by hand on the last line. The checks in between are EXPECTs, which carry on after a
    // failure; an ASSERT would return before the restore.
    const engine::ScreenInsets saved = engine::Screen::safeArea;
    engine::Screen::safeArea = {10.0f, 20.0f, 44.0f, 0.0f};
    engine::Node& safe = ui.Box("safe", nullptr, {0, 0}, {1, 1});
    safe.AddComponent<engine::SafeArea>();
    // The box starts as a 1x1 corner, and the safe area is expected to have replaced that layout
    // once a frame has run.
    ui.driver.Frames(1);
    const engine::Rect r = safe.GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_NEAR(r.x, 20.0f, 1e-3f);
    EXPECT_NEAR(r.y, 0.0f, 1e-3f);
    EXPECT_NEAR(r.width, 1080.0f - 20.0f - 40.0f, 1e-3f);
    EXPECT_NEAR(r.height, 1920.0f - 88.0f, 1e-3f);

    engine::Screen::safeArea = {};
    engine::Screen::width = 1080;  // a resize
    engine::Screen::height = 1920;
    ui.driver.Frames(1);
    const engine::Rect full = safe.GetComponent<engine::RectTransform>()->CanvasRect();
    EXPECT_NEAR(full.width, 1080.0f, 1e-3f);
    EXPECT_NEAR(full.height, 1920.0f, 1e-3f);
    engine::Screen::safeArea = saved;
}

}  // namespace
