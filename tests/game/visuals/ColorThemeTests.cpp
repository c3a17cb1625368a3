// The colour theme: the shuffled tour, the debug cycle, theme mode, the
// cross-fade and its two events, and the shipped presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/render/Render.h"
#include "engine/scene/Scene.h"
#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/play/LineSling.h"
#include "tests/game/bot/GameRun.h"
#include "game/storage/GeneralSettings.h"
#include "game/util/SingletonComponent.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/LevelIndicator.h"
#include "game/visuals/VisualPrefabs.h"
#include "game/visuals/VisualSettings.h"
#include "tests/engine/Probe.h"

namespace {

using engine::Color;
using game::ColorPreset;
using game::ColorTheme;

// A preset told apart by its ball colour; every other colour derived from it.
ColorPreset Preset(int id) {
    // Ids 0, 2 and 9 give 0.1, 0.3 and 1.0, so ids 0 to 9 stay within the colour range and
    // neighbours lie 0.1 apart.
    const float v = 0.1f * static_cast<float>(id + 1);
    ColorPreset p;
    p.ball = Color(v, 0.0f, 0.0f, 1.0f);
    p.ballRim = Color(0.0f, v, 0.0f, 1.0f);
    p.ballMirror = p.trail = p.scoreBonus = p.swipeLabel = Color(v, v, 0.0f, 1.0f);
    p.obstacle = Color(0.0f, 0.0f, v, 1.0f);
    p.obstacleRim = p.obstacleMirror = p.obstacleShine = Color(v, 0.0f, v, 1.0f);
    p.backTop = Color(v, 0.5f, 0.5f, 1.0f);
    p.backBottom = Color(0.5f, v, 0.5f, 1.0f);
    p.obstaclePresets = std::make_shared<std::vector<game::ObstaclePreset>>();
    // The four variants differ only in green (0, 0.1, 0.2, 0.3), which is enough for a test to see
    // their order change.
    for (int k = 0; k < 4; ++k)
        p.obstaclePresets->push_back({Color(v, 0.1f * static_cast<float>(k), 0, 1), Color(1), Color(1)});
    return p;
}

struct ThemeTest : ::testing::Test {
    ThemeTest() {
        // The settings cache and ColorTheme::Current outlive a single test, so both are reset here
        // and again in the destructor; otherwise one test's theme would show up in the next.
        game::GeneralSettings::ResetCacheForTests();
        ColorTheme::Current = ColorPreset{};
        engine::Node& node = driver.scene.CreateNode("ColorTheme");
        theme = &node.AddComponent<ColorTheme>();
        // A fixed seed makes the shuffles repeat from run to run.
        theme->SeedForTests(7);
        materials = game::MakeThemeMaterials();
        engine::Image& fog = driver.scene.CreateNode("Fog").AddComponent<engine::Image>();
        game::ThemeSettings settings;
        // Starts in rotation mode; the theme mode tests switch it on themselves.
        settings.ObstacleMode = false;
        settings.crossFadeTime = 0.5f;
        game::ThemePresets presets;
        for (int i = 0; i < 3; ++i) presets.presets.push_back(Preset(i));
        // Id 9 lies outside the three rotating presets, so its ball red of 1.0 can only come from
        // the debug preset.
        presets.debugPreset = Preset(9);
        game::ConfigureColorTheme(*theme, settings, presets, materials, &fog);
        // Records one entry per raised event, the ball red of the preset passed along, so tests
        // can check both how often and with what it was raised.
        token = ColorTheme::OnApplyColorPreset.Subscribe([this](const ColorPreset& p) { events.push_back(p.ball.r); });
    }
    ~ThemeTest() override {
        // The event is static and the callback captures this fixture, so it must be removed before
        // the fixture is gone.
        ColorTheme::OnApplyColorPreset.Unsubscribe(token);
        ColorTheme::Current = ColorPreset{};
        game::GeneralSettings::ResetCacheForTests();
    }
    // Reverses Preset(): a ball red of 0.3 becomes 3.5, is cut to 3 and gives id 2. Adding 0.5
    // absorbs float error. The default black ball gives -1, meaning nothing was applied.
    int Shown() const { return static_cast<int>(ColorTheme::Current.ball.r * 10.0f + 0.5f) - 1; }
    // A stage change: draws at once, paints after the fade.
    int NextStage() {
        theme->NewStageTheme();
        // With frames of 1/60 s this is 0.75 s, longer than the 0.05 s delay and the 0.5 s fade
        // together.
        driver.Frames(45);
        return theme->CurrentIndex();
    }

    // Declared before the driver, which takes its address, and so also destroyed after it.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    enginetest::SceneDriver driver{{.prefs = &store}};
    ColorTheme* theme = nullptr;
    game::ThemeMaterials materials;
    std::vector<float> events;
    engine::EventToken token;
};

TEST_F(ThemeTest, RotationToursEveryPresetThenClearsAndShowsPresetZero) {
    engine::LogCapture log;
    std::vector<int> shown;
    // False applies the preset at once, with no frames to run; true would go through the fade.
    theme->StartStep(false);
    shown.push_back(theme->CurrentIndex());
    EXPECT_EQ(Shown(), shown.back());
    shown.push_back(NextStage());
    shown.push_back(NextStage());
    EXPECT_EQ(std::set<int>(shown.begin(), shown.end()).size(), 3u) << "a tour repeats no preset";
    EXPECT_FALSE(log.Contains("Clear cp"));

    // The fourth draw finds all three presets used up, so the tour is cleared and preset 0 is
    // shown without a draw.
    EXPECT_EQ(NextStage(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Clear cp"));
    EXPECT_EQ(Shown(), 0);
    const int fifth = NextStage();
    const int sixth = NextStage();
    // Preset 0 counts as already shown in the new tour, so the next two draws must be 1 and 2 in
    // some order.
    EXPECT_EQ((std::set<int>{0, fifth, sixth}), (std::set<int>{0, 1, 2}));
}

TEST_F(ThemeTest, SinglePresetClearsOnEveryStage) {
    // The start uses up the only preset, so each later stage finds the tour finished and clears it
    // again.
    theme->presets.resize(1);
    theme->StartStep(false);
    for (int i = 0; i < 3; ++i) {
        // A new capture per pass, so a message from an earlier stage cannot satisfy this one.
        engine::LogCapture log;
        EXPECT_EQ(NextStage(), 0);
        EXPECT_TRUE(log.Contains("Clear cp")) << i;
    }
}

TEST_F(ThemeTest, DebugCycleDrawsOnlyItsIndicesAndSurvivesARestart) {
    // Six presets make indices 2 and 5 valid while leaving four others that a wrong draw could
    // hit.
    theme->presets.clear();
    for (int i = 0; i < 6; ++i) theme->presets.push_back(Preset(i));
    theme->isDebugMode = true;
    theme->debugColorThemeIndeces = {2, 5};
    theme->StartStep(false);
    const int first = theme->CurrentIndex();
    theme->StartStep(false);  // does not reset the cycle
    const int second = theme->CurrentIndex();
    // Two starts give two different indices. Had the second start reset the cycle, the same index
    // could have come up twice.
    EXPECT_EQ((std::set<int>{first, second}), (std::set<int>{2, 5}));
    for (int i = 0; i < 6; ++i) {
        const int next = NextStage();
        EXPECT_TRUE(next == 2 || next == 5) << next;
    }
}

TEST_F(ThemeTest, CrossFadeRaisesAtItsStartAndEndAndLandsOnEveryTarget) {
    theme->StartStep(false);
    ASSERT_EQ(events.size(), 1u) << "an immediate change raises once";
    const int from = theme->CurrentIndex();
    // A copy, because Current is overwritten when the fade starts.
    const ColorPreset before = ColorTheme::Current;
    theme->NewStageTheme();
    // The new index is chosen at once, although nothing is painted or raised until the delay has
    // passed.
    const int to = theme->CurrentIndex();
    ASSERT_NE(to, from);
    const ColorPreset target = Preset(to);
    EXPECT_EQ(events.size(), 1u) << "nothing before the 0.05 s delay";

    driver.Frames(4);  // past the delay
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(Shown(), to) << "Current holds the new preset for the whole fade";
    driver.Frames(12);  // about halfway through 0.5 s
    // Current already holds the target, so the progress of the fade can only be read from the
    // materials.
    const Color mid = materials.ball->GetColor("_Color");
    // Two presets differ by at least 0.1 in ball red, so halfway lies at least 0.05 from either
    // end and the 0.01 margin rules out both the start and the target value.
    EXPECT_GT(mid.r, std::min(before.ball.r, target.ball.r) + 0.01f);
    EXPECT_LT(mid.r, std::max(before.ball.r, target.ball.r) - 0.01f);
    // The fog has to match the lower edge of the background during the fade as well, not only at
    // its end.
    EXPECT_EQ(theme->fogImg->color, materials.background->GetColor("_BottomColor"));

    driver.Frames(30);
    // One event from the immediate start, one as the fade begins and one as it ends.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FLOAT_EQ(events.back(), target.ball.r);
    EXPECT_EQ(materials.ball->GetColor("_Color"), target.ball);
    EXPECT_EQ(materials.ball->GetColor("_RimColor"), target.ballRim);
    EXPECT_EQ(materials.ballMirror->GetColor("_Color"), target.ballMirror);
    EXPECT_EQ(materials.obstacle->GetColor("_Color"), target.obstacle);
    EXPECT_EQ(materials.obstacle->GetColor("_RimColor"), target.obstacleRim);
    EXPECT_EQ(materials.sphereMirror->GetColor("_Color"), target.obstacleMirror);
    EXPECT_EQ(materials.cubeMirror->GetColor("_Color"), target.obstacleMirror);
    EXPECT_EQ(materials.obstaclesShine->GetColor("_Color"), target.obstacleShine);
    // The gradient's roles cross over.
    EXPECT_EQ(materials.background->GetColor("_BottomColor"), target.backTop);
    EXPECT_EQ(materials.background->GetColor("_TopColor"), target.backBottom);
    EXPECT_EQ(theme->fogImg->color, target.backTop);
    EXPECT_EQ(materials.trail->GetColor("_Color"), target.trail);
    EXPECT_EQ(materials.scoreBonus->GetColor("_Color"), target.scoreBonus);
    EXPECT_EQ(materials.swipeLabel->GetColor("_Color"), target.swipeLabel);
}

TEST_F(ThemeTest, ZeroFadeTimeReachesTheTargetOnItsFirstFrame) {
    // A zero duration must not leave the fade stuck or its progress undefined; the full target is
    // expected straight away.
    theme->crossFadeTime = 0.0f;
    theme->StartStep(false);
    theme->NewStageTheme();
    const ColorPreset target = Preset(theme->CurrentIndex());
    // Enough frames to get past the 0.05 s delay and run the first frame of the fade.
    driver.Frames(4);
    EXPECT_EQ(materials.ball->GetColor("_Color"), target.ball);
}

TEST_F(ThemeTest, ThemeModeShowsTheShopThemeAndSharesItsObstacleList) {
    theme->SetObstacleMode(true);
    game::GeneralSettings::SetThemeId(driver.scene, 2);
    theme->StartStep(false);
    EXPECT_EQ(Shown(), 2);
    ASSERT_EQ(theme->ObstaclePresets().size(), 4u);
    // Compares addresses, not contents: the theme hands out the preset's own vector, so shuffling
    // it changes what the preset holds too.
    EXPECT_EQ(&theme->ObstaclePresets(), theme->presets[2].obstaclePresets.get()) << "the preset's own list";

    events.clear();
    // Neither a new stage nor a step may move away from the chosen theme, and neither may raise an
    // event.
    theme->NewStageTheme();
    theme->Step();
    driver.Frames(45);
    EXPECT_EQ(Shown(), 2);
    EXPECT_TRUE(events.empty());

    // Shuffled in place: some restart changes the order.
    const std::vector<game::ObstaclePreset> first = theme->ObstaclePresets();
    bool reordered = false;
    // A shuffle of four entries can leave them in the same order, so one restart proves nothing;
    // up to twenty are tried.
    for (int i = 0; i < 20 && !reordered; ++i) {
        theme->StartStep(false);
        for (std::size_t k = 0; k < first.size(); ++k)
            reordered = reordered || first[k].obstacle != theme->ObstaclePresets()[k].obstacle;
    }
    EXPECT_TRUE(reordered);
}

TEST_F(ThemeTest, ThemeModeIgnoresAThemeIdOutsideThePresets) {
    theme->SetObstacleMode(true);
    // With three presets the valid ids are 0 to 2, so 3 is the first one past the end.
    for (int id : {3, 99, -1}) {
        game::GeneralSettings::SetThemeId(driver.scene, id);
        events.clear();
        theme->StartStep(true);
        // Waits past the delay and the fade, so an event that was merely late would still be
        // caught.
        driver.Frames(45);
        EXPECT_TRUE(events.empty()) << id;
        // Current keeps the default the fixture set: a rejected id paints nothing and leaves no
        // obstacle list.
        EXPECT_EQ(ColorTheme::Current.ball, Color(0.0f)) << id;
        EXPECT_TRUE(theme->ObstaclePresets().empty()) << id;
    }
}

TEST_F(ThemeTest, DebugPresetOnlyPaintsItOnlyOnAnImmediateStart) {
    theme->debugPresetOnly = true;
    // A fading start and a new stage are both ignored in this mode; only the immediate start below
    // paints.
    theme->StartStep(true);
    theme->NewStageTheme();
    driver.Frames(45);
    EXPECT_TRUE(events.empty());
    theme->StartStep(false);
    EXPECT_EQ(Shown(), 9);
    EXPECT_EQ(theme->Counter(), 1);
    NextStage();
    // The new stage changes nothing: the debug preset stays on.
    EXPECT_EQ(Shown(), 9);
}

TEST_F(ThemeTest, StepRotationChangesPresetAfterItsStepCount) {
    theme->minSteps = 3;
    theme->maxSteps = 5;
    theme->StartStep(false);
    // The number of steps is drawn from the range with both ends included.
    EXPECT_GE(theme->IterationStep(), 3);
    EXPECT_LE(theme->IterationStep(), 5);
    EXPECT_EQ(theme->Counter(), 1);
    const int steps = theme->IterationStep();
    const int first = theme->CurrentIndex();
    // Makes one call fewer than the drawn count. With 4 drawn, three calls keep the preset; the
    // fourth, below, changes it and puts the counter back to 1.
    for (int i = 1; i < steps; ++i) theme->Step();
    EXPECT_EQ(theme->CurrentIndex(), first);
    theme->Step();
    EXPECT_NE(theme->CurrentIndex(), first);
    EXPECT_EQ(theme->Counter(), 1);
}

// ---- the shipped presets --------------------------------------------------------

double Luminance(const Color& c) {
    // Undoes the sRGB curve for one channel, with the linear piece near black, so the weights
    // below apply to linear light. Alpha is ignored, so callers must blend translucent colours
    // first.
    const auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.r) + 0.7152 * ch(c.g) + 0.0722 * ch(c.b);
}
double Contrast(const Color& a, const Color& b) {
    // Sorting the two luminances makes the order of the arguments irrelevant. White against black
    // gives 1.05 / 0.05 = 21, equal colours give 1.
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ThemeAssets, EveryShippedObstacleStandsOutFromItsBackground) {
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto themes = game::LoadThemePresets(error);
    ASSERT_TRUE(themes) << error;
    const auto visuals = game::LoadVisualSettings(error);
    ASSERT_TRUE(visuals) << error;
    EXPECT_TRUE(game::CheckThemeSetup(visuals->theme, *themes, "visuals.json", error)) << error;
    ASSERT_GE(themes->presets.size(), 10u);  // themes 0 and 8 belong to every player
    for (std::size_t i = 0; i < themes->presets.size(); ++i) {
        const ColorPreset& p = themes->presets[i];
        // Stops before the dereference below, and an empty list would let the obstacle check pass
        // without testing anything.
        ASSERT_TRUE(p.obstaclePresets && !p.obstaclePresets->empty()) << i;
        // The backdrop is a gradient, so both of its end colours are checked.
        for (const Color& back : {p.backTop, p.backBottom}) {
            EXPECT_GE(Contrast(p.ball, back), 3.0) << "ball of preset " << i;
            for (const auto& v : *p.obstaclePresets) EXPECT_GE(Contrast(v.obstacle, back), 3.0) << "preset " << i;
        }
    }
}

// On the pale themes the white score, stage bar and sling lines all but
// vanished. Every preset, painted on the real scene, keeps them readable
// against both ends of the backdrop.
TEST(ThemeAssets, HudAndSlingLinesStayReadableOnEveryPreset) {
    upsling_test::GameRun run(2);
    ASSERT_TRUE(run.built);
    // The first run is built 0.1 s after the scene starts.
    run.RunUntil([&] { return run.game.GetTower()->floorManager->Current() != nullptr; }, 30);
    engine::Scene& scene = run.game.Scene();
    game::ColorTheme* theme = game::ColorTheme::InstanceIfExist(scene);
    ASSERT_NE(theme, nullptr);
    // Gives null for a missing node as well as for a node without a graphic. The readers below
    // dereference the result unchecked, which is why the assertions after the table must come
    // before the loop.
    const auto graphic = [&](const char* name) -> const engine::Graphic* {
        const engine::Node* node = scene.FindNode(name);
        return node ? node->GetComponent<engine::Graphic>() : nullptr;
    };
    const engine::Node* bar = scene.FindNode("StageBar");
    const engine::Node* fill = bar ? bar->Find("Bar/Fill") : nullptr;
    ASSERT_NE(fill, nullptr);
    const game::Floor* floor = run.game.GetTower()->floorManager->Current();
    ASSERT_NE(floor, nullptr);
    // The cast gives null for another kind of sling, which the next assertion turns into a clear
    // failure.
    const auto* sling = dynamic_cast<const game::LineSling*>(floor->GetSling());
    ASSERT_TRUE(sling && sling->line);
    // Each entry holds a function, not a colour, so it reads what is on screen after every repaint
    // instead of a value from before the loop.
    const struct {
        const char* what;
        std::function<Color()> painted;
    } parts[] = {
        {"score", [&] { return graphic("ScoreLabel")->color; }},
        {"gem counter", [&] { return graphic("GemLabel")->color; }},
        {"stage number", [&] { return graphic("CurrentStage")->color; }},
        {"stage bar fill", [&] { return fill->GetComponent<engine::Graphic>()->color; }},
        {"sling line", [&] { return sling->line->EffectiveColor("_Color") * sling->line->startColor; }},
        {"floor number", [&] {
             run.Frame();  // labels follow the theme as they are laid out
             // The floor in play's number: a pooled floor's lies out of view, faded out.
             return floor->levelLabel->label->color;
         }},
    };
    ASSERT_NE(graphic("ScoreLabel"), nullptr);
    ASSERT_NE(graphic("GemLabel"), nullptr);
    ASSERT_NE(graphic("CurrentStage"), nullptr);
    ASSERT_NE(graphic("LevelLabel"), nullptr);
    ASSERT_NE(fill->GetComponent<engine::Graphic>(), nullptr);
    // The theme repaints this one material, so the same pointer gives the new backdrop for each
    // preset.
    const std::shared_ptr<engine::Material> back = theme->background;
    ASSERT_NE(back, nullptr);
    for (std::size_t i = 0; i < theme->presets.size(); ++i) {
        theme->debugPreset = theme->presets[i];
        // Goes through the debug preset because it paints directly, without rotation or waiting
        // for a fade.
        theme->ApplyDebug();
        for (const Color& backdrop : {back->GetColor("_TopColor"), back->GetColor("_BottomColor")}) {
            for (const auto& part : parts) {
                const Color c = part.painted();
                // What the eye sees: the colour laid over the backdrop at its opacity.
                const Color seen = backdrop * (1.0f - c.a) + c * c.a;
                // White at half opacity over black is seen as grey 0.5, with luminance about 0.214
                // and contrast 0.264 / 0.05, about 5.3. The opaque white would score 21, so
                // leaving out the blend would hide faint labels.
                EXPECT_GE(Contrast(seen, backdrop), 3.0) << part.what << " on preset " << i;
            }
        }
    }
}

TEST(ThemeAssets, LoaderNamesTheFieldItRejects) {
    // One complete preset that the cases below each damage in a single place.
    const std::string good =
        R"({"ball":"#ffffff","ballMirror":"#ffffff","ballTrailFXColor":"#ffffff","ballDeadFXColor":"#ffffff",
        "ballRim":"#ffffff","trail":"#ffffff","obstacle":"#ff0000","obstacleRim":"#ffffff","obstaclePulse":"#ffffff",
        "obstacleMirror":"#ffffff","obstacleShine":"#ffffff","backTop":"#000000","backBottom":"#000000",
        "backGameover":"#ff0000","backNewFloor":"#ffffff","scoreBonus":"#ffffff","swipeLabel":"#ffffff","hudText":"#ffffff",
        "obstaclePresets":[{"obstacle":"#ff0000","obstacleRim":[1,1,1,1],"obstaclePulse":"#ffffffff"}]})";
    std::string error;
    // The undamaged text must load first; otherwise the rejections below could come from a mistake
    // in the sample itself.
    ASSERT_TRUE(game::ReadThemePresets("{\"presets\":[" + good + "]}", "t.json", error)) << error;
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        // Replaces the first match only. The searched text has to occur in the sample, because
        // replacing at a position that was not found throws.
        text.replace(text.find(from), from.size(), to);
        return "{\"presets\":[" + text + "]}";
    };
    struct Case {
        std::string text, field;
    };
    const Case cases[] = {
        {R"({"presets":[]})", "presets"},
        {"{\"presets\":[" + good + "", "(text)"},
        {with(R"("ball":"#ffffff",)", ""), "presets[0].ball"},
        {with(R"("trail":"#ffffff")", R"("trail":"#ffzzff")"), "presets[0].trail"},
        {with(R"("backTop":"#000000")", R"("backTop":[0,0,0])"), "presets[0].backTop"},
        {with(R"("backBottom":"#000000")", R"("backBottom":[0,0,2,1])"), "presets[0].backBottom[2]"},
        {with(R"("swipeLabel":"#ffffff")", R"("swipeLabel":true)"), "presets[0].swipeLabel"},
        {with(R"("obstacleRim":[1,1,1,1])", R"("obstacleRim":[1,1,"x",1])"),
         "presets[0].obstaclePresets[0].obstacleRim[2]"},
        {with(R"([{"obstacle")", R"([],"x":[{"obstacle")"), "presets[0].obstaclePresets"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's message so that it cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(game::ReadThemePresets(c.text, "t.json", error)) << c.field;
        // The colon after the field ends the path, so an error about presets[0].ball does not pass
        // for one about presets.
        EXPECT_NE(error.find("t.json: " + c.field + ":"), std::string::npos) << error;
    }
}

}  // namespace
