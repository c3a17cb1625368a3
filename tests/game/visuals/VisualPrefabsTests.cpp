// The shipped look-and-feel files and the prefabs built from them, wired as
// the game scene wires them.
#include <gtest/gtest.h>

#include <string>

#include "engine/io/Paths.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/play/CameraController.h"
#include "game/play/DynamicPositionShaker.h"
#include "game/scene/PlayPrefabs.h"
#include "game/storage/GeneralSettings.h"
#include "game/util/SingletonComponent.h"
#include "game/visuals/Background.h"
#include "game/visuals/ColorTheme.h"
#include "engine/ui/GeneratedTextures.h"
#include "game/visuals/VisualPrefabs.h"
#include "game/visuals/VisualSettings.h"
#include "tests/engine/Probe.h"

namespace {

// The loader must reject a bad value and say where it is, down to the index within an array.
TEST(VisualSettingsFile, BadValuesNameTheirField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // The rows cover values out of range, wrong types, short arrays, a number too large for a
    // float (1e39) and text that breaks off. Where two fields contradict each other, as with a
    // minimum of 4 and a maximum of 3, the maximum is the one named.
    const Case cases[] = {
        {R"({"camera": {"followTime": -1}})", "camera.followTime"},
        {R"({"camera": {"followCurve": 32}})", "camera.followCurve"},
        {R"({"camera": {"maxMagnitude": [0.2, 0.2]}})", "camera.maxMagnitude"},
        {R"({"camera": {"hitStr": "big"}})", "camera.hitStr"},
        {R"({"theme": {"ObstacleMode": 1}})", "theme.ObstacleMode"},
        {R"({"theme": {"debugColorThemeIndeces": [1, 2.5]}})", "theme.debugColorThemeIndeces[1]"},
        {R"({"theme": {"minSteps": 4, "maxSteps": 3}})", "theme.maxSteps"},
        {R"({"background": {"StageIdleTime": 1e39}})", "background.StageIdleTime"},
        {R"({"background": {"overlayColor": "#fff"}})", "background.overlayColor"},
        {R"({"score": {"ease": -1}})", "score.ease"},
        {R"({"levelIndicator": {"color": [1, 1, 1, 1.5]}})", "levelIndicator.color[3]"},
        {R"({"stageBar": {"minFillWidth": 600, "maxFillWidth": 551}})", "stageBar.maxFillWidth"},
        {R"({"stageBar": []})", "stageBar"},
        {R"({"camera": )", "(text)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(game::ReadVisualSettings(c.text, "visuals.json", error)) << c.text;
        // The colon after the field is part of the match, so an error that names a longer path,
        // such as an element of the field, does not pass for the field itself.
        EXPECT_NE(error.find(std::string("visuals.json: ") + c.field + ":"), std::string::npos)
            << c.text << " -> " << error;
    }
    std::string error;
    // The unknown key "extra" does not make the file fail.
    const auto kept = game::ReadVisualSettings(R"({"camera": {"followTime": 1.5}, "extra": 1})", "v.json", error);
    ASSERT_TRUE(kept) << error;
    EXPECT_FLOAT_EQ(kept->camera.followTime, 1.5f);
    EXPECT_FLOAT_EQ(kept->camera.hitTime, game::CameraSettings{}.hitTime) << "missing keys keep their defaults";
}

TEST(VisualSettingsFile, DebugIndicesMustNamePresets) {
    game::ThemeSettings theme;
    // Three presets allow the indices 0 to 2, so the 3 at position 1 is the bad one. This needs
    // both the theme settings and the presets, so it is a check apart from reading either file.
    theme.debugColorThemeIndeces = {0, 3};
    game::ThemePresets presets;
    presets.presets.resize(3);
    std::string error;
    EXPECT_FALSE(game::CheckThemeSetup(theme, presets, "visuals.json", error));
    EXPECT_NE(error.find("theme.debugColorThemeIndeces[1]"), std::string::npos) << error;
}

// Fixture that loads the shipped settings and presets and drives a scene over an in-memory store.
struct VisualSceneTest : ::testing::Test {
    VisualSceneTest() {
        // The asset path has to be set before the two loads below, which read from it.
        engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
        game::GeneralSettings::ResetCacheForTests();
        std::string error;
        auto v = game::LoadVisualSettings(error);
        EXPECT_TRUE(v) << error;
        auto t = game::LoadThemePresets(error);
        EXPECT_TRUE(t) << error;
        // A failed load is reported above without stopping the constructor, so the result is
        // tested before it is dereferenced.
        if (v) visuals = *v;
        if (t) themes = *t;
    }
    ~VisualSceneTest() override {
        // The theme in use is a global, so the defaults are put back for the tests that follow.
        game::ColorTheme::Current = game::ColorPreset{};
        game::GeneralSettings::ResetCacheForTests();
    }
    // Declared before driver, which keeps a pointer to it, and so destroyed after it.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    game::VisualSettings visuals;
    game::ThemePresets themes;
    enginetest::SceneDriver driver{{.prefs = &store}};
};

TEST_F(VisualSceneTest, ThemePaintsTheBackdropThatPulsesAndComesBack) {
    engine::Node& camNode = driver.scene.CreateNode("Main Camera");
    camNode.SetPosition(engine::Vec3(0.0f, 0.0f, -10.0f));
    camNode.AddComponent<engine::Camera>();
    auto& cam = camNode.AddComponent<game::CameraController>();
    game::ConfigureCamera(cam, visuals.camera, driver.scene.CreateNode("Flooring"), driver.scene.CreateNode("World"));
    engine::Node& back = game::MakeCanvas(driver.scene, nullptr, "BackCanvas", game::BACK_CANVAS_ORDER);
    const game::ThemeMaterials materials = game::MakeThemeMaterials();
    game::Background& bg = game::MakeBackground(camNode, back, visuals.background, materials.background);
    game::MakeOverlay(camNode, visuals.background);
    auto& theme = driver.scene.CreateNode("ColorTheme").AddComponent<game::ColorTheme>();
    // Theme mode shows the stored theme at once (the shipped file may rotate instead).
    visuals.theme.ObstacleMode = true;
    game::ConfigureColorTheme(theme, visuals.theme, themes, materials, bg.fogImg);

    // Stored before StartStep, which picks the theme to show; the colours below are then compared
    // with preset 8.
    game::GeneralSettings::SetThemeId(driver.scene, 8);
    theme.StartStep(false);
    driver.Frames(2);
    const game::ColorPreset& shown = themes.presets[8];
    auto* quad = bg.GetNode().GetComponent<engine::MeshRenderer>();
    // The names cross over: the material's bottom colour takes the preset's backTop, and its top
    // colour takes backBottom, as checked at the end of this test.
    EXPECT_EQ(quad->DrawnMaterial()->GetColor("_BottomColor"), shown.backTop);
    EXPECT_EQ(bg.fogImg->color, shown.backTop);
    EXPECT_NEAR(bg.GetNode().LocalScale().y, 10.0f, 1e-3f) << "fills the camera's view";

    cam.HitShake();
    bg.GameoverPulse();
    driver.Frames(4);
    EXPECT_TRUE(camNode.GetComponent<game::DynamicPositionShaker>()->IsShaking());
    // The pulse draws with a private copy of the material, so the shared one keeps the theme's
    // colours. Once the pulse is over the copy is dropped and the shared material is drawn again.
    EXPECT_TRUE(quad->HasPrivateMaterial());
    driver.Frames(60);
    EXPECT_FALSE(quad->HasPrivateMaterial());
    EXPECT_EQ(quad->DrawnMaterial()->GetColor("_TopColor"), shown.backBottom);
    // Compared exactly: a shake that left even a small offset behind would add up over repeated
    // hits.
    EXPECT_EQ(camNode.Position(), engine::Vec3(0.0f, 0.0f, -10.0f)) << "the shake ends on its rest point";
}

}  // namespace

// The pulse frame is one soft picture: opaque at the edges, gone inside, and
// never brighter where two edges meet (the four strips it replaces drew their
// corners twice).
TEST(EdgeVignette, FadesInwardAndItsCornersAreNoBrighterThanItsSides) {
    const engine::PixelImage v = game::EdgeVignette(150.0f);
    ASSERT_TRUE(v.Valid());
    const auto alpha = [&](int x, int y) {
        // Four bytes per pixel, row by row, with alpha as the fourth. The sizes are widened before
        // multiplying so the index is computed as std::size_t.
        return v.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(v.width) + static_cast<std::size_t>(x)) * 4 + 3];
    };
    const int midX = v.width / 2, midY = v.height / 2;
    EXPECT_GE(alpha(0, midY), 250);
    EXPECT_GE(alpha(midX, 0), 250);
    EXPECT_EQ(alpha(midX, midY), 0) << "the middle of the screen stays clear";
    EXPECT_EQ(alpha(0, 0), 255) << "a corner as bright as an edge";
    // Each pixel is compared with its neighbour nearer the edge, so the alpha may stay level but
    // never rise on the way to the middle.
    for (int x = 1; x < midX; ++x) EXPECT_LE(alpha(x, midY), alpha(x - 1, midY)) << "fades inward, x " << x;
    // Along the diagonal from a corner, no brighter than either edge at the same depth.
    for (int d = 0; d < 40; ++d) EXPECT_LE(alpha(d, d), std::max(alpha(d, midY), alpha(midX, d)) + 1) << d;
    // The softness is in canvas units: a wider edge reaches further in.
    const engine::PixelImage wide = game::EdgeVignette(300.0f);
    // The same pixel, 50 in from the left at mid-height, in both pictures. The index uses the
    // width and middle row of v, so it relies on both pictures having the same size.
    EXPECT_GT(wide.rgba[(static_cast<std::size_t>(midY) * static_cast<std::size_t>(v.width) + 50) * 4 + 3],
              alpha(50, midY));
}
