#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/platform/GlApi.h"
#include "engine/platform/Window.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/gl/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Pixels of the default framebuffer, addressed from the bottom-left like the UI.
struct Pixels {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // The buffer holds the top row first with four bytes per pixel, so y is flipped: in a 300x300
    // image, At(15, 35) reads row 264 and starts at byte (264 * 300 + 15) * 4 = 316860. There is
    // no bounds check, so callers must stay inside width and height.
    const std::uint8_t* At(int x, int y) const { return &rgba[static_cast<std::size_t>(((height - 1 - y) * width + x) * 4)]; }
};

::testing::AssertionResult Near(const Pixels& p, int x, int y, int r, int g, int b, int tolerance = 12) {
    const std::uint8_t* c = p.At(x, y);
    // The bytes promote to int before the subtraction, so a channel below the wanted value gives a
    // negative difference instead of wrapping. Alpha is not compared.
    if (std::abs(c[0] - r) <= tolerance && std::abs(c[1] - g) <= tolerance && std::abs(c[2] - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << int(c[0]) << "," << int(c[1]) << ","
                                         << int(c[2]) << ", wanted " << r << "," << g << "," << b;
}

// 300×300, no vsync, no multisampling: pixels as drawn.
engine::WindowSettings SmallWindow() {
    engine::WindowSettings settings;
    settings.width = 300;
    settings.height = 300;
    settings.vsync = false;
    settings.msaaSamples = 0;
    return settings;
}

// Needs a display (run under xvfb-run); skipped without one.
TEST(UiRendererGl, DrawsShapesFillsAlphaAndTextInFewBatches) {
    engine::EngineContext context;  // an open window sets the screen; this puts it back
    engine::Window window(SmallWindow());
    std::string error;
    if (!window.Open(error)) GTEST_SKIP() << "no GL display: " << error;
    {
        enginetest::UiScene ui(window.DrawableWidth(), window.DrawableHeight());
        ui.scaler->SetEnabled(false);  // one canvas unit per pixel
        auto& bg = ui.driver.scene.CreateNode("bg", ui.canvasNode).AddComponent<engine::RectTransform>();
        bg.Stretch();
        bg.GetNode().AddComponent<engine::Image>().color = engine::Color(0, 0, 0, 1);

        ui.ImageBox("red", nullptr, {10, 10}, {50, 50}).color = engine::Color(1, 0, 0, 1);
        auto& circle = ui.ImageBox("circle", nullptr, {100, 10}, {80, 80});
        circle.color = engine::Color(0, 1, 0, 1);
        circle.sprite = engine::Sprite::Shape(engine::SpriteShape::Circle);
        auto& veil = ui.ImageBox("veil", nullptr, {30, 10}, {50, 50});
        veil.color = engine::Color(0, 0, 1, 1);
        veil.GetNode().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
        auto& dial = ui.ImageBox("dial", nullptr, {200, 10}, {80, 80});
        dial.type = engine::Image::Type::Filled;
        dial.fillMethod = engine::Image::FillMethod::Radial360;
        dial.fillOrigin = engine::Image::Origin::Top;
        dial.fillAmount = 0.5f;
        auto& label = ui.Box("label", nullptr, {10, 150}, {280, 120}).AddComponent<engine::Text>();
        label.text = "WM";
        label.fontSize = 100;
        label.bold = true;

        engine::UiRenderer renderer;
        ui.driver.app.AddRenderer(&renderer);
        ui.driver.Frames(1);
        Pixels px;
        ASSERT_TRUE(window.ReadPixels(px.rgba, px.width, px.height));
        ASSERT_EQ(px.width, window.DrawableWidth());

        EXPECT_TRUE(Near(px, 15, 35, 255, 0, 0)) << "red, uncovered";
        EXPECT_TRUE(Near(px, 45, 35, 128, 0, 128, 20)) << "half-transparent blue over red";
        EXPECT_TRUE(Near(px, 70, 35, 0, 0, 128, 20)) << "half-transparent blue over black";
        EXPECT_TRUE(Near(px, 140, 50, 0, 255, 0)) << "circle centre";
        EXPECT_TRUE(Near(px, 103, 13, 0, 0, 0)) << "circle leaves the corner empty";
        EXPECT_TRUE(Near(px, 260, 50, 255, 255, 255)) << "half sweep from the top, clockwise: right half";
        EXPECT_TRUE(Near(px, 220, 50, 0, 0, 0)) << "left half not filled";
        int lit = 0, litOutside = 0;
        for (int y = 100; y < px.height; ++y) {
            for (int x = 0; x < px.width; ++x) {
                const bool bright = px.At(x, y)[0] > 200;
                const bool inside = x >= 10 && x < 290 && y >= 150 && y < 270;
                (inside ? lit : litOutside) += bright ? 1 : 0;
            }
        }
        EXPECT_GT(lit, 1000) << "glyphs drawn inside the label";
        EXPECT_EQ(litOutside, 0);
        // The black backdrop and the red square with the rectangle shader, the
        // circle and the small veil with the plain one, the dial with the full
        // one, the large label with the plain one again.
        EXPECT_EQ(renderer.DrawCalls(), 4);
        EXPECT_EQ(renderer.Quads(), 7u);

        // Unchanged frames draw the kept buffers without uploading them again;
        // a change is on screen the frame it is made.
        const std::uint64_t uploads = renderer.Uploads();
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.driver.Frames(2);
        EXPECT_EQ(renderer.Uploads(), uploads);
        ASSERT_TRUE(window.ReadPixels(px.rgba, px.width, px.height));
        EXPECT_TRUE(Near(px, 15, 35, 255, 0, 0)) << "the kept mesh is still drawn";
        EXPECT_TRUE(Near(px, 70, 35, 0, 0, 128, 20));
        veil.color = engine::Color(0, 1, 0, 1);
        ui.driver.Frames(1);
        EXPECT_EQ(renderer.Uploads(), uploads + 1);
        ASSERT_TRUE(window.ReadPixels(px.rgba, px.width, px.height));
        EXPECT_TRUE(Near(px, 70, 35, 0, 128, 0, 20)) << "the new colour at once";
        renderer.ReleaseGl();
    }
    window.Close();
}

// A backdrop for the whole window (a popup's dimming) covers the bars beside
// the play area too; every other graphic stays cut to the play area.
TEST(UiRendererGl, AWholeWindowBackdropDimsTheBarsAndNothingElseReachesThem) {
    engine::EngineContext context;  // an open window sets the screen; this puts it back
    engine::Window window(SmallWindow());
    std::string error;
    if (!window.Open(error)) GTEST_SKIP() << "no GL display: " << error;
    {
        // A play area 200 pixels wide in the middle, bars of 50 either side.
        const int bar = window.DrawableWidth() / 6;
        enginetest::UiScene ui(window.DrawableWidth() - 2 * bar, window.DrawableHeight());
        engine::Screen::x = bar;
        ui.scaler->SetEnabled(false);
        const int width = engine::Screen::width, height = engine::Screen::height;
        ui.ImageBox("wide", nullptr, {-100, 0}, {static_cast<float>(width) + 200, 100}).color = engine::Color(0, 1, 0, 1);
        auto& veil = ui.driver.scene.CreateNode("veil", ui.canvasNode).AddComponent<engine::RectTransform>();
        veil.Stretch();
        engine::Image& dim = veil.GetNode().AddComponent<engine::Image>();
        dim.color = engine::Color(1, 0, 0, 0.5f);
        dim.fillsWindow = true;
        engine::UiRenderer renderer;
        ui.driver.app.AddRenderer(&renderer);
        const auto frame = [&] {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            ui.driver.Frames(1);
            Pixels px;
            EXPECT_TRUE(window.ReadPixels(px.rgba, px.width, px.height));
            return px;
        };
        Pixels px = frame();
        const int middle = bar + width / 2, up = height * 3 / 4;
        EXPECT_TRUE(Near(px, bar / 2, up, 128, 0, 0, 20)) << "the left bar dimmed";
        EXPECT_TRUE(Near(px, bar + width + bar / 2, up, 128, 0, 0, 20)) << "the right bar dimmed";
        EXPECT_TRUE(Near(px, middle, up, 128, 0, 0, 20)) << "the play area dimmed";
        EXPECT_TRUE(Near(px, middle, 50, 128, 128, 0, 20)) << "green under the veil in the play area";
        EXPECT_TRUE(Near(px, bar / 2, 50, 128, 0, 0, 20)) << "the green strip stops at the play area";

        dim.fillsWindow = false;
        px = frame();
        EXPECT_TRUE(Near(px, bar / 2, up, 0, 0, 0)) << "a plain backdrop leaves the bars alone";
        EXPECT_TRUE(Near(px, middle, up, 128, 0, 0, 20));
        renderer.ReleaseGl();
    }
    window.Close();
}

TEST(UiRendererGl, HeadlessDrawsNothing) {
    enginetest::UiScene ui;
    ui.ImageBox("red", nullptr, {10, 10}, {50, 50});
    engine::UiRenderer renderer;
    ui.driver.app.AddRenderer(&renderer);
    ui.driver.Frames(1);
    EXPECT_FALSE(renderer.HasGl());
    EXPECT_EQ(renderer.DrawCalls(), 0);
}

}  // namespace
