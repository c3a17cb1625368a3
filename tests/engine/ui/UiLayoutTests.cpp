/*
 * Checks the numbers behind UI layout: the canvas scale, the rectangles that anchors, pivots and
 * parents give, the way back from a screen point to a local one, and what groups pass down their
 * subtree. Apart from the pure scale formula, each test builds its own UiScene, sets fields on its
 * nodes and reads the computed result, nearly always without running a frame, so values must be
 * right at the moment they are asked for. Positions count from the bottom-left with y upwards, and
 * canvas units times the scale factor give screen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Rect;
using engine::RectTransform;
using engine::Vec2;
using enginetest::UiScene;

namespace {

// A failure is reported at these lines and not at the caller's, so the text passed in has to
// identify the case. The tolerance absorbs float rounding, and all four checks run even when the
// first one fails.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_NEAR(r.x, x, 1e-3f) << what;
    EXPECT_NEAR(r.y, y, 1e-3f) << what;
    EXPECT_NEAR(r.width, w, 1e-3f) << what;
    EXPECT_NEAR(r.height, h, 1e-3f) << what;
}

// The width and height ratios are mixed by their logarithms. At 2160x1920 with match 0.5 the
// ratios are 2 and 1, their base-2 logs 1 and 0, the mean 0.5 and the factor 2^0.5, about 1.414; a
// plain average would give 1.5.
TEST(CanvasScaler, FactorBlendsWidthAndHeightInLogSpace) {
    struct Case { Vec2 screen; float match; float expected; };
    const Vec2 ref(1080.0f, 1920.0f);
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f},
        {{540, 960}, 0.0f, 0.5f},
        {{540, 960}, 1.0f, 0.5f},
        {{1080, 1080}, 0.0f, 1.0f},       // width fits
        {{1080, 1080}, 1.0f, 0.5625f},    // height fits
        {{1080, 1080}, 0.5f, 0.75f},      // geometric mean of 1 and 0.5625
        {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{540, 960}, 7.0f, 0.5f},         // match is clamped
        {{0, 960}, 0.0f, 1.0f},           // minimised window: no scale rather than 0 or inf
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::CanvasScaler::ScaleFactorFor(c.screen, ref, c.match), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

TEST(CanvasScaler, CanvasSizeFollowsTheScreen) {
    UiScene ui(540, 1080);  // taller than 9:16
    ui.scaler->matchWidthOrHeight = 0.0f;
    EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 0.5f);
    // The canvas size is the screen divided by the factor: 540 / 0.5 = 1080 across and 1080 / 0.5
    // = 2160 up.
    EXPECT_NEAR(ui.canvas->Size().x, 1080.0f, 1e-3f);
    EXPECT_NEAR(ui.canvas->Size().y, 2160.0f, 1e-3f);
    ui.scaler->matchWidthOrHeight = 1.0f;
    EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1080.0f / 1920.0f) << "a changed match is not served from the last factor";
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1.0f) << "nor a changed screen";
    // Match is still 1, so an active scaler would give 960 / 1920 = 0.5. The 1.0 expected next can
    // therefore come only from the scaler being disabled.
    engine::Screen::height = 960;
    ui.scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1.0f) << "without a scaler a unit is a pixel";
    ui.scaler->SetEnabled(true);
    EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 0.5f);
    ui.driver.scene.Destroy(*ui.scaler);
    // A frame runs between Destroy and the check, so the test does not demand that the factor
    // change at the call itself.
    ui.driver.Frames(1);
    EXPECT_FLOAT_EQ(ui.canvas->ScaleFactor(), 1.0f) << "a destroyed scaler is forgotten";
}

// The size is the anchor span times the parent size plus sizeDelta, and the pivot point sits at
// its fraction of that span plus the position. For "stretched with insets" on 1080x1920 the size
// is 1080 - 100 = 980 by 1920 - 200 = 1720; the pivot lands at (540, 960), and half the size back
// from it is (50, 100).
TEST(RectTransformLayout, AnchorsPivotAndOffsetsPlaceTheRect) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;
    };
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 200}, {490, 860, 100, 200}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"top-right by its top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {970, 1810, 100, 100}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}, {50, 100, 980, 1720}},
        {"strip along the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 150}, {0, 1770, 1080, 150}},
        {"partial stretch, pivot low", {0.25f, 0.25f}, {0.75f, 0.75f}, {0, 0}, {5, 5}, {0, 0}, {275, 485, 540, 960}},
    };
    for (const Case& c : cases) {
        UiScene ui;
        // Box would not do here, because it sets both anchors and the pivot to zero, the very
        // values the cases vary.
        auto& rt = ui.driver.scene.CreateNode(c.name, ui.canvasNode).AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.position;
        rt.sizeDelta = c.sizeDelta;
        ExpectRect(rt.CanvasRect(), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.name);
        // The local rect is the same rectangle seen from the pivot.
        const Rect local = rt.LocalRect();
        // The pivot is the origin of the local space, so a centred 100x200 rect starts at (-50,
        // -100).
        EXPECT_NEAR(local.x, -c.pivot.x * c.expected.width, 1e-3f) << c.name;
        EXPECT_NEAR(local.y, -c.pivot.y * c.expected.height, 1e-3f) << c.name;
    }
}

TEST(RectTransformLayout, ChildrenFollowParentScaleRotationAndCanvasScale) {
    UiScene ui(540, 960);  // scale factor 0.5
    engine::Node& parent = ui.Box("parent", nullptr, {440, 860}, {200, 200});
    auto& child = ui.driver.scene.CreateNode("child", &parent).AddComponent<RectTransform>();
    child.Stretch();
    ExpectRect(child.CanvasRect(), 440, 860, 200, 200, "stretched child fills its parent");

    // Moving the pivot to the middle and the position to 440 + 100, 860 + 100 leaves the rect
    // where it was. Doubling the scale then adds 100 units on every side, so the left edge goes
    // from 440 to 340 and the bottom from 860 to 760.
    parent.GetComponent<RectTransform>()->pivot = Vec2(0.5f);
    parent.GetComponent<RectTransform>()->anchoredPosition = Vec2(540, 960);  // centre now at the pivot
    parent.SetLocalScale({2, 2, 1});
    ExpectRect(child.CanvasRect(), 340, 760, 400, 400, "scaled about the pivot");
    ExpectRect(child.ScreenRect(), 170, 380, 200, 200, "screen pixels = canvas units x 0.5");

    // The scale goes back to 1 so that only the rotation shapes the bounds checked below.
    parent.SetLocalScale({1, 1, 1});
    parent.GetComponent<RectTransform>()->sizeDelta = Vec2(100, 50);
    parent.SetLocalEulerAngles({0, 0, 90});
    const Rect r = child.CanvasRect();
    EXPECT_NEAR(r.width, 50.0f, 1e-3f) << "a quarter turn swaps the bounds";
    EXPECT_NEAR(r.height, 100.0f, 1e-3f);
    EXPECT_NEAR(r.Center().x, 540.0f, 1e-3f);
}

TEST(RectTransformUtility, ScreenPointToLocalPoint) {
    UiScene ui(540, 960);  // 0.5 px per canvas unit
    auto& panel = ui.driver.scene.CreateNode("panel", ui.canvasNode).AddComponent<RectTransform>();
    panel.Stretch();
    struct Case { Vec2 screen; Vec2 local; };
    const Case cases[] = {{{270, 480}, {0, 0}}, {{0, 0}, {-540, -960}}, {{540, 960}, {540, 960}}, {{270, 0}, {0, -960}}};
    for (const Case& c : cases) {
        // Starts at a value that no case expects, so a conversion that returned true without
        // writing its result would fail.
        Vec2 local(123.0f);
        ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, c.screen, local));
        EXPECT_NEAR(local.x, c.local.x, 1e-3f);
        EXPECT_NEAR(local.y, c.local.y, 1e-3f);
    }
    // A drag of 480 px straight down is 960 canvas units on this screen.
    Vec2 a, b;
    ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {300, 700}, a));
    ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panel, {300, 220}, b));
    EXPECT_NEAR(a.y - b.y, 960.0f, 1e-3f);

    // Scaled and rotated rects invert exactly.
    engine::Node& box = ui.Box("box", nullptr, {540, 960}, {100, 100});
    // The pivot now lies at canvas (540, 960), which is screen (270, 480). The point tested is 50
    // px above it: 50 / 0.5 = 100 canvas units, halved by the scale of 2, along a local x axis
    // that the quarter turn points upwards.
    box.GetComponent<RectTransform>()->pivot = Vec2(0.5f);
    box.SetLocalScale({2, 2, 1});
    box.SetLocalEulerAngles({0, 0, 90});
    Vec2 p;
    ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*box.GetComponent<RectTransform>(),
                                                                                 {270, 480 + 50}, p));
    EXPECT_NEAR(p.x, 50.0f, 1e-3f) << "100 canvas units up = 50 local units along the turned x axis";
    EXPECT_NEAR(p.y, 0.0f, 1e-3f);
}

TEST(RectTransformUtility, ConversionFailsWithoutChangingTheOutput) {
    UiScene ui;
    engine::Node& box = ui.Box("box", nullptr, {0, 0}, {100, 100});
    auto& rt = *box.GetComponent<RectTransform>();
    Vec2 local(7.0f, 8.0f);
    EXPECT_FALSE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {NAN, 3.0f}, local));
    // A zero scale on x flattens the box to a line, so no single local point belongs to a screen
    // point and the conversion has to refuse. The one check at the end covers this call and the
    // NaN one.
    box.SetLocalScale({0, 1, 1});
    EXPECT_FALSE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {3.0f, 3.0f}, local));
    EXPECT_EQ(local, Vec2(7.0f, 8.0f));
}

TEST(CanvasGroup, AlphaMultipliesDownTheTreeAndDisabledGroupsDoNothing) {
    UiScene ui;
    engine::Node& outer = ui.Box("outer", nullptr, {0, 0}, {100, 100});
    engine::Node& inner = ui.Box("inner", &outer, {0, 0}, {100, 100});
    auto& image = ui.ImageBox("image", &inner, {0, 0}, {10, 10});
    image.color = engine::Color(1, 1, 1, 0.8f);
    // Both groups start enabled: 0.5 x 0.5 = 0.25 reaches the image, and its own 0.8 makes that
    // 0.2. With the inner group off, 0.8 x 0.5 = 0.4 remains.
    auto& g1 = outer.AddComponent<engine::CanvasGroup>();
    auto& g2 = inner.AddComponent<engine::CanvasGroup>();
    g1.alpha = 0.5f;
    g2.alpha = 0.5f;
    EXPECT_FLOAT_EQ(engine::CanvasGroup::AlphaAt(image.GetNode()), 0.25f);
    EXPECT_FLOAT_EQ(image.DrawColor().a, 0.2f);
    g2.SetEnabled(false);
    EXPECT_FLOAT_EQ(image.DrawColor().a, 0.4f);
    g1.interactable = false;
    EXPECT_FALSE(engine::CanvasGroup::InteractableAt(image.GetNode()));
    EXPECT_TRUE(engine::CanvasGroup::InteractableAt(*ui.canvasNode)) << "a group only affects its own subtree";
}

}  // namespace
