// The layout check on the real game's screens, at three screen shapes: no
// text on another, under the banner or outside the safe area, and every text
// as readable as its size needs on the theme in use.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/input/Pointer.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/Text.h"
#include "tests/engine/Probe.h"
#include "engine/ui/RectTransform.h"
#include "game/bot/UiButtons.h"
#include "game/core/Tower.h"
#include "game/play/Ball.h"
#include "game/services/HouseAdverts.h"
#include "game/visuals/ColorTheme.h"
#include "tests/game/bot/GameRun.h"

namespace {

// One screen to run the whole game on: its size in pixels and the insets that cut the safe area
// out of it. The name becomes the test case's suffix and opens the failure messages, so a fault
// can be traced to its shape.
struct Shape {
    const char* name;
    int width, height;
    engine::ScreenInsets insets;
};

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += "\n  " + l;
    return all;
}

// Builds the options from the state at the moment of the call, so each check asks for them afresh:
// the banner may have loaded and the theme may have changed since the last one. The size and
// insets come from the Screen globals, which the fixture must have set first.
engine::LayoutCheckOptions OptionsFor(upsling_test::GameRun& run) {
    engine::LayoutCheckOptions o;
    const engine::ScreenInsets& in = engine::Screen::safeArea;
    const float w = static_cast<float>(engine::Screen::width), h = static_cast<float>(engine::Screen::height);
    o.screen = {0.0f, 0.0f, w, h};
    // Origin and size, counted from the lower left corner. With 130 at the top and 60 at the
    // bottom of a 1080 by 1920 screen this is {0, 60, 1080, 1730}.
    o.safeArea = {in.left, in.bottom, w - in.left - in.right, h - in.top - in.bottom};
    if (game::HouseAdverts* ads = run.game.GetHouseAdverts()) {
        // Only a banner that is showing takes room. Its rectangle counts as covered, and its own
        // node is exempt so that the banner's content is not held against itself.
        if (ads->banner && ads->banner->ActiveInHierarchy()) {
            if (auto* rt = ads->banner->GetComponent<engine::RectTransform>()) o.covered.push_back(rt->ScreenRect());
            o.exempt.push_back(ads->banner);
        }
    }
    // The backdrop's gradient, top colour at the top.
    if (const game::ColorTheme* theme = game::ColorTheme::InstanceIfExist(run.game.Scene()); theme && theme->background) {
        const engine::Color top = theme->background->GetColor("_TopColor");
        const engine::Color bottom = theme->background->GetColor("_BottomColor");
        // Height runs upwards, so the share of the top colour is p.y / h: at 480 of 1920 it is a
        // quarter top and three quarters bottom. The clamp keeps points off the screen at the end
        // colours. The captures are copies because the function outlives this call.
        o.backdrop = [top, bottom, h](engine::Vec2 p) { return glm::mix(bottom, top, std::clamp(p.y / h, 0.0f, 1.0f)); };
    }
    return o;
}

class LayoutCheck : public ::testing::TestWithParam<Shape> {
protected:
    // As a member it is constructed before SetUp writes the Screen globals, and destroyed only
    // after the test body's locals, the game run among them.
    engine::EngineContext restore;  // the shape is this case's alone
    void SetUp() override {
        const Shape& shape = GetParam();
        engine::Screen::width = shape.width;
        engine::Screen::height = shape.height;
        engine::Screen::safeArea = shape.insets;
    }
};

// A data folder whose preferences hold these whole numbers before the game starts.
std::function<void(const std::filesystem::path&)> StoredInts(std::vector<std::pair<const char*, int>> values) {
    // The pairs are captured by value because the callback runs after StoredInts has returned. The
    // keys are bare pointers, so they must be string literals or otherwise outlive the run.
    return [values](const std::filesystem::path& data) {
        engine::PreferenceStore prefs((data / "prefs.sqlite").string());
        for (const auto& [key, value] : values) prefs.SetInt(key, value);
        ASSERT_TRUE(prefs.Save());
    };
}

// Walks one game through its screens in a single run, so the order matters: each press starts from
// the screen the last one left, and the shop and the records are closed before the next button is
// pressed.
TEST_P(LayoutCheck, EveryScreenIsLaidOutClean) {
    const Shape& shape = GetParam();
    upsling_test::GameRun run(11);
    ASSERT_TRUE(run.built);
    engine::Scene& scene = run.game.Scene();
    // The condition never holds, so the frame count alone decides how long the game runs.
    const auto settle = [&](int frames) { run.RunUntil([] { return false; }, frames); };
    const auto press = [&](const char* button) {
        // A failed assertion leaves only this lambda: the wait is skipped, the failure names the
        // button, and the test goes on to the next screen.
        ASSERT_TRUE(game::PushButtonPress(scene, button)) << button;
        settle(45);
    };
    const auto check = [&](const char* screen) {
        const std::vector<std::string> problems = engine::CheckLayout(scene, OptionsFor(run));
        EXPECT_TRUE(problems.empty()) << shape.name << ", " << screen << ":" << Join(problems);
        // Without this, a screen that failed to open and shows no text would pass, having nothing
        // to find fault with.
        EXPECT_FALSE(engine::VisibleTexts(scene, OptionsFor(run)).empty()) << screen << " shows no text at all";
    };
    settle(240);  // the banner loads, the menu settles
    check("menu");
    press("shop");
    check("shop, skins");
    press("shop_themes_tab");
    check("shop, themes");
    press("shop_close");
    press("leaderboard");
    check("records");
    press("records_close");
    press("play");
    settle(60);
    check("play at rest");
    press("pause");
    check("pause");
    press("resume");
    settle(30);
    game::Ball* ball = scene.FindComponent<game::Ball>();
    ASSERT_NE(ball, nullptr);
    // Ends the life directly, without having to play a miss, and the frames that follow give the
    // result screen time to appear.
    ball->ManualExplode();
    settle(150);
    check("result");
}

// The widest numbers a player reaches, in the display face: a seven-digit
// balance beside the menu's buttons and under the shop's title, a seven-digit
// best under the menu's title.
TEST_P(LayoutCheck, SevenDigitNumbersStayClear) {
    const Shape& shape = GetParam();
    upsling_test::GameRun run(11, {}, UPSLING_TEST_ASSETS, StoredInts({{"gemsVal", 9999999}, {"hsKey", 9999999}}));
    ASSERT_TRUE(run.built);
    engine::Scene& scene = run.game.Scene();
    const auto settle = [&](int frames) { run.RunUntil([] { return false; }, frames); };
    const auto check = [&](const char* screen, const char* number) {
        const std::vector<std::string> problems = engine::CheckLayout(scene, OptionsFor(run));
        EXPECT_TRUE(problems.empty()) << shape.name << ", " << screen << ":" << Join(problems);
        std::vector<engine::Text*> labels;
        scene.FindComponents(labels);
        // One label is enough, but it must meet all three conditions at once: it contains the
        // digits, perhaps among other characters, is set in the display face, and is more than
        // half opaque.
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](const engine::Text* t) {
            return t->text.find(number) != std::string::npos && t->display && engine::CanvasGroup::AlphaAt(t->GetNode()) > 0.5f;
        })) << screen << " shows " << number << " in the display face";
    };
    settle(240);
    check("menu", "9999999");
    ASSERT_TRUE(game::PushButtonPress(scene, "shop"));
    settle(45);
    check("shop, skins", "9999999");
    ASSERT_TRUE(game::PushButtonPress(scene, "shop_themes_tab"));
    settle(45);
    check("shop, themes", "9999999");
}

// The daily gift's "+ 50" comes where the menu's drag hint stands. Through
// the popup's backdrop the hint would be too faint for the check's threshold
// yet plain to a player under the big number: it must give way.
TEST_P(LayoutCheck, TheGiftRewardStandsAlone) {
    const Shape& shape = GetParam();
    // A returning player, whose first gift is ready.
    upsling_test::GameRun run(11, {}, UPSLING_TEST_ASSETS, StoredInts({{"hsKey", 40}}));
    ASSERT_TRUE(run.built);
    engine::Scene& scene = run.game.Scene();
    std::vector<engine::Text*> labels;
    scene.FindComponents(labels, true);
    // The highest opacity among the matching labels that are active, or 0 if there are none. A
    // label switched off and one faded out thus count alike. The labels are gathered once, but
    // their state is read anew on each call.
    const auto shown = [&](auto&& which) {
        float most = 0.0f;
        for (const engine::Text* t : labels)
            if (which(*t) && t->GetNode().ActiveInHierarchy()) most = std::max(most, engine::CanvasGroup::AlphaAt(t->GetNode()));
        return most;
    };
    const auto hint = [](const engine::Text& t) { return t.text == "DRAG TO PLAY"; };
    // The size limit tells the popup's big number from smaller labels that also begin with "+ ".
    const auto reward = [](const engine::Text& t) { return t.text.rfind("+ ", 0) == 0 && t.fontSize > 150.0f; };
    run.RunUntil([] { return false; }, 48);
    // A missing hint would also measure 0, so it has to be seen here first for the later check of
    // its absence to mean anything.
    EXPECT_GT(shown(hint), 0.9f) << "the menu shows its hint";
    ASSERT_TRUE(game::PushButtonPress(scene, "gift"));
    run.RunUntil([] { return false; }, 72);
    EXPECT_GT(shown(reward), 0.9f) << "the reward shows";
    EXPECT_LT(shown(hint), 0.01f) << shape.name << ": the hint stands under \"+ 50\"";
    const std::vector<std::string> problems = engine::CheckLayout(scene, OptionsFor(run));
    EXPECT_TRUE(problems.empty()) << shape.name << ", gift reward:" << Join(problems);
}

// Each test above runs once per shape. The small screen is the reference halved, with the same
// proportions; the notched one keeps the reference size and changes only the insets. GoogleTest
// allows only letters, digits and underscores in the names.
INSTANTIATE_TEST_SUITE_P(Shapes, LayoutCheck,
                         ::testing::Values(Shape{"reference", 1080, 1920, {}}, Shape{"small", 540, 960, {}},
                                           Shape{"notched", 1080, 1920, {0.0f, 0.0f, 130.0f, 60.0f}}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// The check itself, on a small canvas made to break each rule once.
TEST(LayoutCheckRules, EachFaultIsNamed) {
    enginetest::SceneDriver d;
    engine::Screen::width = 1080;
    engine::Screen::height = 1920;
    engine::Node& canvas = d.scene.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    canvas.AddComponent<engine::RectTransform>();
    // Both anchors at zero make the position count from the canvas's lower left corner. Every box
    // has the same size, so a label's place and colour alone decide which rule it breaks.
    const auto text = [&](const char* name, engine::Vec2 at, const char* s, engine::Color c) -> engine::Text& {
        engine::Node& n = canvas.CreateChild(name);
        auto& rt = n.AddComponent<engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = engine::Vec2(0.0f);
        rt.anchoredPosition = at;
        rt.sizeDelta = engine::Vec2(400.0f, 80.0f);
        auto& t = n.AddComponent<engine::Text>();
        t.text = s;
        t.fontSize = 60.0f;
        t.alignment = engine::TextAnchor::MiddleCenter;
        t.color = c;
        return t;
    };
    const engine::Color white(1.0f);
    text("Clear", {540.0f, 1000.0f}, "CLEAR", white);
    // The two boxes are 400 by 80 and lie only 30 and 10 apart, so they share an area of 370 by
    // 70.
    text("A", {300.0f, 1500.0f}, "OVER", white);
    text("B", {330.0f, 1510.0f}, "LAPS", white);
    text("Low", {540.0f, 700.0f}, "FAINT", engine::Color(0.2f, 0.2f, 0.3f, 1.0f));
    text("Banner", {540.0f, 60.0f}, "LOW", white);
    // Only 20 short of the right edge at 1080, so the text runs across it, while the next one lies
    // wholly off the screen and must be ignored.
    text("Edge", {1060.0f, 400.0f}, "EDGE", white);
    text("Parked", {-5000.0f, 400.0f}, "AWAY", white);
    d.Frames(1);
    engine::LayoutCheckOptions o;
    // The safe area is the whole screen, the covered strip is the lowest 150, and the backdrop is
    // one flat dark colour, so contrast depends on the text's colour alone.
    o.screen = o.safeArea = {0.0f, 0.0f, 1080.0f, 1920.0f};
    o.covered = {{0.0f, 0.0f, 1080.0f, 150.0f}};
    o.backdrop = [](engine::Vec2) { return engine::Color(0.1f, 0.1f, 0.2f, 1.0f); };
    const std::vector<std::string> problems = engine::CheckLayout(d.scene, o);
    // Each problem line opens with the rule broken and quotes the text. An empty start matches
    // every line, which is how a label is shown to appear in no problem at all.
    const auto has = [&](const std::string& start, const std::string& part) {
        return std::any_of(problems.begin(), problems.end(), [&](const std::string& p) {
            return p.rfind(start, 0) == 0 && p.find(part) != std::string::npos;
        });
    };
    EXPECT_TRUE(has("overlap", "\"OVER\"")) << Join(problems);
    EXPECT_TRUE(has("contrast", "\"FAINT\"")) << Join(problems);
    EXPECT_TRUE(has("under the banner", "\"LOW\"")) << Join(problems);
    EXPECT_TRUE(has("outside the safe area", "\"EDGE\"")) << Join(problems);
    EXPECT_FALSE(has("", "\"CLEAR\"")) << Join(problems);
    EXPECT_FALSE(has("", "\"AWAY\"")) << "a parked text is not on screen";
    // One each for the overlapping pair, the faint text, the covered one and the one at the edge.
    // The exact count also catches a pair reported twice or a label blamed under a second rule.
    EXPECT_EQ(problems.size(), 4u) << Join(problems);
}

}  // namespace
