// Where the window opens and where the portrait play area sits inside it.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/platform/WindowLayout.h"

namespace {

using engine::IntRect;

struct FitCase {
    const char* name;
    int width, height;
    IntRect expected;
};

class FitAspectCases : public testing::TestWithParam<FitCase> {};

TEST_P(FitAspectCases, PlayAreaIsTheLargestCentredPortraitRectangle) {
    const FitCase& c = GetParam();
    const IntRect r = engine::FitAspect(c.width, c.height);
    EXPECT_EQ(r, c.expected);
    if (r.width > 0) {
        // Never stretched: 9:16 to within the rounding of one pixel.
        EXPECT_NEAR(static_cast<double>(r.width) / r.height, 9.0 / 16.0, 1.0 / r.height);
        EXPECT_LE(r.x + r.width, c.width);
        EXPECT_LE(r.y + r.height, c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FitAspectCases,
    testing::Values(FitCase{"exact", 540, 960, {0, 0, 540, 960}},
                    FitCase{"wide_pillarboxed", 1280, 720, {437, 0, 405, 720}},
                    FitCase{"tall_letterboxed", 540, 1200, {0, 120, 540, 960}},
                    FitCase{"square", 800, 800, {175, 0, 450, 800}},
                    FitCase{"one_pixel_too_wide", 541, 960, {0, 0, 540, 960}},
                    FitCase{"tiny", 9, 1, {4, 0, 1, 1}},
                    FitCase{"minimised", 0, 0, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<FitCase>& i) { return std::string(i.param.name); });

TEST(WindowLayout, OpensAtTheLargestPortraitSizeTheUsableAreaHolds) {
    // A 1366×768 laptop with a 28-point panel and a window frame: the old
    // fixed 540×960 window ran off this screen.
    const std::vector<IntRect> usable{{0, 0, 1366, 740}};
    const engine::WindowBorders frame{30, 2, 2, 2};
    const IntRect r = engine::OpeningRect(usable, frame, std::nullopt);
    EXPECT_EQ(r.height, 708);
    EXPECT_EQ(r.width, 398);
    EXPECT_GE(r.y - frame.top, 0) << "title bar on screen";
    EXPECT_LE(r.y + r.height + frame.bottom, 740);
    EXPECT_EQ(r.x, (1366 - 398) / 2);
}

TEST(WindowLayout, SavedPlacementIsUsedOnlyWhileItFitsADisplay) {
    const std::vector<IntRect> twoScreens{{0, 0, 1920, 1050}, {1920, 0, 1280, 1024}};
    const engine::WindowBorders none;
    const IntRect onSecond{2200, 40, 500, 900};
    EXPECT_EQ(engine::OpeningRect(twoScreens, none, engine::WindowPlacement{onSecond, false}), onSecond);

    // The second screen is gone: back to the first, at the largest portrait size.
    const std::vector<IntRect> oneScreen{{0, 0, 1920, 1050}};
    const IntRect fallback = engine::OpeningRect(oneScreen, none, engine::WindowPlacement{onSecond, false});
    EXPECT_EQ(fallback, engine::LargestPortraitWindow(oneScreen[0], none));
    EXPECT_TRUE(oneScreen[0].Contains(static_cast<float>(fallback.x), static_cast<float>(fallback.y)));

    // The resolution went down below the saved size.
    const std::vector<IntRect> smaller{{0, 0, 1024, 600}};
    const IntRect big{10, 10, 540, 960};
    EXPECT_EQ(engine::OpeningRect(smaller, none, engine::WindowPlacement{big, false}),
              engine::LargestPortraitWindow(smaller[0], none));

    // A top edge dragged above the screen cannot be reached to move it back.
    const IntRect above{100, -300, 400, 700};
    EXPECT_NE(engine::OpeningRect(oneScreen, none, engine::WindowPlacement{above, false}), above);
}

}  // namespace

// A remembered place is the client area: opened again it lies, frame and all,
// inside the work area of its display (a title bar above the screen's top,
// or a frame past a panel, is moved in), and a size under the smallest one is
// not taken back.
TEST(WindowLayout, ARememberedPlaceComesBackInsideTheWorkAreaAndNeverTooSmall) {
    const std::vector<IntRect> screen{{0, 28, 1920, 1052}};  // a 28-point panel along the top
    const engine::WindowBorders frame{30, 2, 2, 2};
    struct Case {
        const char* name;
        IntRect saved;
        IntRect opened;
    };
    const Case cases[] = {
        {"well inside", {600, 200, 500, 800}, {600, 200, 500, 800}},
        {"title bar under the panel", {600, 40, 500, 800}, {600, 58, 500, 800}},
        {"frame past the bottom", {600, 300, 500, 800}, {600, 278, 500, 800}},
        {"frame past the right edge", {1419, 200, 500, 800}, {1418, 200, 500, 800}},
    };
    for (const Case& c : cases) {
        const IntRect r = engine::OpeningRect(screen, frame, engine::WindowPlacement{c.saved, false});
        EXPECT_EQ(r, c.opened) << c.name;
        EXPECT_GE(r.y - frame.top, screen[0].y) << c.name;
        EXPECT_LE(r.y + r.height + frame.bottom, screen[0].y + screen[0].height) << c.name;
    }
    // The same place opened again stays put: nothing creeps from start to start.
    IntRect place{600, 58, 500, 800};
    for (int start = 0; start < 5; ++start) place = engine::OpeningRect(screen, frame, engine::WindowPlacement{place, false});
    EXPECT_EQ(place, (IntRect{600, 58, 500, 800}));
    // Too small to use: the largest portrait window instead.
    const IntRect tiny{600, 200, 1, 1};
    EXPECT_EQ(engine::OpeningRect(screen, frame, engine::WindowPlacement{tiny, false}),
              engine::LargestPortraitWindow(screen[0], frame));
    const IntRect first = engine::LargestPortraitWindow(screen[0], frame);
    EXPECT_GE(first.width, engine::MIN_WINDOW_WIDTH);
    EXPECT_GE(first.height, engine::MIN_WINDOW_HEIGHT);
    // A 1080-high screen with its frame known: the whole window is on it.
    const std::vector<IntRect> full{{0, 0, 1920, 1080}};
    const IntRect opened = engine::OpeningRect(full, frame, std::nullopt);
    EXPECT_GE(opened.y - frame.top, 0);
    EXPECT_LE(opened.y + opened.height + frame.bottom, 1080);
}
