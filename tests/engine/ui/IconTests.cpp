/*
 * Checks the built-in icons as distance functions, as packed shader data and as drawn pixels. The
 * first tests sample IconDistance over the square from -1 to 1, where a negative value means
 * inside, and judge icons by the cells they cover. Another compares the shader's texel table with
 * the primitives IconShape gives. The last draws the whole set in a real window and holds the
 * pixels against the same distance function, so it is skipped where no window opens.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/platform/GlApi.h"
#include "engine/platform/Window.h"
#include "engine/ui/Icons.h"
#include "engine/ui/gl/UiMesh.h"
#include "engine/ui/gl/UiRenderer.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Icon;
using engine::Vec2;

constexpr int GRID = 64;

// Which cells of a GRID x GRID sampling of the icon square are inside.
std::vector<bool> Coverage(Icon icon) {
    std::vector<bool> inside(GRID * GRID);
    for (int y = 0; y < GRID; ++y) {
        for (int x = 0; x < GRID; ++x) {
            // Samples sit at cell centres, so none falls on the square's border: x = 0 gives 0.5 /
            // 64 * 2 - 1 = -0.984, and x = 63 gives 0.984.
            const Vec2 q((x + 0.5f) / GRID * 2.0f - 1.0f, (y + 0.5f) / GRID * 2.0f - 1.0f);
            inside[static_cast<std::size_t>(y * GRID + x)] = engine::IconDistance(icon, q) < 0.0f;
        }
    }
    return inside;
}

// Relies on the enumerators running from 0 without gaps and on Count coming last, since each
// integer below it is cast straight to an Icon.
std::vector<Icon> AllIcons() {
    std::vector<Icon> all;
    for (int i = 0; i < static_cast<int>(Icon::Count); ++i) all.push_back(static_cast<Icon>(i));
    return all;
}

// Catches a mistyped primitive: an icon that is empty, a blob, or spills out
// of its square (and so gets cut by its quad).
TEST(Icons, EveryIconIsAVisibleShapeInsideItsSquare) {
    std::set<std::string> names;
    for (Icon icon : AllIcons()) {
        const std::string name(engine::IconName(icon));
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << "names are unique";
        EXPECT_LE(engine::IconShape(icon).size(), static_cast<std::size_t>(engine::MAX_ICON_PRIMITIVES));
        const std::vector<bool> inside = Coverage(icon);
        const double fraction = static_cast<double>(std::count(inside.begin(), inside.end(), true)) / inside.size();
        EXPECT_GT(fraction, 0.08) << "too thin or empty";
        EXPECT_LT(fraction, 0.75) << "a blob";
        for (int i = 0; i < 360; i += 5) {
            const float a = static_cast<float>(i) * 3.14159265f / 180.0f;
            // Longer than the half diagonal (1.414), so clamping puts the point on the border in
            // each direction: 0 degrees gives (1, 0), and 45 degrees gives (1.004, 1.004), clamped
            // to the corner (1, 1).
            const Vec2 edge = Vec2(std::cos(a), std::sin(a)) * 1.42f;  // the square's corners and beyond
            const Vec2 side(std::clamp(edge.x, -1.0f, 1.0f), std::clamp(edge.y, -1.0f, 1.0f));
            EXPECT_GT(engine::IconDistance(icon, side * 1.001f), 0.0f) << "reaches the square's edge at " << i;
        }
    }
}

TEST(Icons, IconsThatComeInPairsLookDifferent) {
    const auto differing = [](Icon a, Icon b) {
        const auto ca = Coverage(a), cb = Coverage(b);
        int n = 0;
        for (std::size_t i = 0; i < ca.size(); ++i) n += ca[i] != cb[i] ? 1 : 0;
        return n;
    };
    // Of 4096 cells, more than 102 must differ here, and more than 409 and 204 for the next two
    // pairs.
    EXPECT_GT(differing(Icon::SoundOn, Icon::SoundOff), GRID * GRID / 40);
    EXPECT_GT(differing(Icon::Play, Icon::Pause), GRID * GRID / 10);
    EXPECT_GT(differing(Icon::Close, Icon::Check), GRID * GRID / 20);
}

TEST(Icons, ShaderDataHoldsEveryPrimitiveInOrder) {
    int w = 0, h = 0;
    const std::vector<float> texels = engine::ui_gl::IconTexels(w, h);
    ASSERT_EQ(h, static_cast<int>(Icon::Count));
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(w * h * 4));
    for (Icon icon : AllIcons()) {
        const auto shape = engine::IconShape(icon);
        // One row of four-float texels for each icon: texel 0 holds the primitive count, then each
        // primitive takes two texels, so primitive 1 starts at float 4 * (1 + 2) = 12.
        const float* row = &texels[static_cast<std::size_t>(static_cast<int>(icon) * w * 4)];
        ASSERT_EQ(row[0], static_cast<float>(shape.size()));
        for (std::size_t i = 0; i < shape.size(); ++i) {
            const float* t = row + 4 * (1 + 2 * i);
            // Kind and subtract flag share one float: a subtracting primitive of kind 3 is stored
            // as 19. This stays unambiguous while kinds are below 16.
            EXPECT_EQ(t[0], static_cast<float>(static_cast<int>(shape[i].kind) + (shape[i].subtract ? 16 : 0)));
            EXPECT_EQ(t[1], shape[i].r);
            EXPECT_EQ(Vec2(t[2], t[3]), shape[i].a);
            EXPECT_EQ(Vec2(t[4], t[5]), shape[i].b);
            EXPECT_EQ(Vec2(t[6], t[7]), shape[i].c);
        }
    }
}

// The shader and the CPU evaluator must agree: draws every icon under a
// display and checks pixels well inside and well outside each shape.
TEST(Icons, DrawnIconsMatchTheirDistanceFunction) {
    engine::EngineContext context;  // an open window sets the screen; this puts it back
    engine::WindowSettings settings;
    settings.width = 600;
    settings.height = 300;
    settings.vsync = false;
    settings.msaaSamples = 0;
    engine::Window window(settings);
    std::string error;
    if (!window.Open(error)) GTEST_SKIP() << "no GL display: " << error;
    constexpr float CELL = 70.0f;
    const int perRow = 8;
    enginetest::UiScene ui(window.DrawableWidth(), window.DrawableHeight());
    // The checks below use the box positions as pixel positions, so no scaling may come between
    // them.
    ui.scaler->SetEnabled(false);
    for (Icon icon : AllIcons()) {
        const int i = static_cast<int>(icon);
        auto& img = ui.ImageBox(std::string(engine::IconName(icon)), nullptr,
                                {5.0f + (i % perRow) * (CELL + 4), 5.0f + (i / perRow) * (CELL + 4)}, {CELL, CELL});
        img.sprite = engine::Sprite::FromIcon(icon);
    }
    engine::UiRenderer renderer;
    ui.driver.app.AddRenderer(&renderer);
    // The overlay draws over what is there: a new window's back buffer may
    // hold an earlier window's pixels.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ui.driver.Frames(1);
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(window.ReadPixels(rgba, w, h));
    for (Icon icon : AllIcons()) {
        SCOPED_TRACE(std::string(engine::IconName(icon)));
        const int i = static_cast<int>(icon);
        const float x0 = 5.0f + (i % perRow) * (CELL + 4), y0 = 5.0f + (i / perRow) * (CELL + 4);
        int checked = 0, wrong = 0;
        for (int py = 0; py < static_cast<int>(CELL); py += 3) {
            for (int px = 0; px < static_cast<int>(CELL); px += 3) {
                const Vec2 q((px + 0.5f) / CELL * 2.0f - 1.0f, (py + 0.5f) / CELL * 2.0f - 1.0f);
                const float d = engine::IconDistance(icon, q);
                // Distances are in half widths of the icon, so this leaves out 0.08 * 35 = 2.8
                // pixels on either side of the outline.
                if (std::abs(d) < 0.08f) continue;  // the soft edge
                const int sx = static_cast<int>(x0) + px, sy = static_cast<int>(y0) + py;
                // Rows come back bottom first while sy counts from the top, hence h - 1 - sy. The
                // red channel is enough to tell an icon from the black background.
                const std::uint8_t v = rgba[static_cast<std::size_t>(((h - 1 - sy) * w + sx) * 4)];
                ++checked;
                if ((d < 0.0f) != (v > 128)) ++wrong;
            }
        }
        // Of the 24 x 24 = 576 samples for an icon, enough must be left after skipping the soft
        // edge for the next check to mean something.
        EXPECT_GT(checked, 200);
        EXPECT_LE(wrong, 2) << "pixels that disagree with the distance function";
    }
}

}  // namespace
