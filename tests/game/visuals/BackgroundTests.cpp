// The backdrop's pulses: private copies and the shared material put back,
// the whitened stage colour, the death warning's rhythm and hurry label, the
// fit to the camera, the overlay and the fog.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConfig.h"
#include "game/visuals/Background.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/Fog.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Overlay.h"
#include "tests/engine/Probe.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using game::Background;

// At 0.02 s a frame, a 0.1 s rise spans five steps and a 0.2 s one ten. The frame counts below are
// worked out from this, so changing it moves every sampling point.
constexpr float DT = 0.02f;
const Color TOP{0.1f, 0.2f, 0.6f, 1.0f};
const Color BOTTOM{0.2f, 0.4f, 0.9f, 1.0f};
const Color GAMEOVER{0.8f, 0.0f, 0.1f, 1.0f};
const Color NEW_FLOOR{0.5f, 0.9f, 1.0f, 0.5f};

// Counts the calls and hands back a bare label, so a test can tell whether the hurry label was
// asked for and how far it was faded. The fixture never passes this object to the background,
// which has to find it for itself.
struct HurryFx : game::GameFX {
    engine::CanvasGroup* ShowHurry() override {
        ++shown;
        return label;
    }
    void HideHurry() override { ++hidden; }
    engine::CanvasGroup* label = nullptr;
    int shown = 0, hidden = 0;
    void WakeEffects() override {}  // a probe: nothing to draw with
};

struct BackgroundTest : ::testing::Test {
    BackgroundTest() {
        // The preset and the pulse intervals are static and outlive a test, so they are set before
        // anything is built and put back in the destructor.
        game::ColorTheme::Current = game::ColorPreset{};
        game::ColorTheme::Current.backTop = TOP;
        game::ColorTheme::Current.backGameover = GAMEOVER;
        game::ColorTheme::Current.backNewFloor = NEW_FLOOR;
        // Six entries give six pulses. The first five are the pauses between neighbouring peaks.
        game::GameConfig::PULSE_INTERVALS = {1.0f, 0.6f, 0.4f, 0.2f, 0.2f, 0.2f};
        // The names cross over on purpose: the theme paints its backTop into _BottomColor and its
        // backBottom into _TopColor.
        shared->SetColor("_BottomColor", TOP);
        shared->SetColor("_TopColor", BOTTOM);

        engine::Node& camNode = driver.scene.CreateNode("Camera");
        camNode.SetPosition(Vec3(0.0f, 0.0f, -10.0f));
        camera = &camNode.AddComponent<engine::Camera>();
        engine::Node& quad = driver.scene.CreateNode("Background", &camNode);
        quad.SetLocalPosition(Vec3(0.0f, 0.0f, 40.0f));
        renderer = &quad.AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        bg = &quad.AddComponent<Background>();
        bg->material = shared;
        bg->renderer = renderer;
        bg->camera = camera;
        bg->fogImg = &driver.scene.CreateNode("Fog").AddComponent<engine::Image>();
        engine::Node& canvas = driver.scene.CreateNode("PulseCanvas");
        bg->pulseCanvas = &canvas.AddComponent<engine::CanvasGroup>();
        for (int i = 0; i < 2; ++i) bg->pulseImgs.push_back(&canvas.CreateChild("Img").AddComponent<engine::Image>());
        // Starts hidden, so a canvas found active later was switched on by a pulse.
        canvas.SetActive(false);
        bg->nPulseUpTime = 0.1f;
        bg->nPulseDownTime = 0.2f;
        bg->StageStartPulseUpTime = 0.2f;
        bg->StageIdleTime = 0.2f;
        bg->StageStartPulseDownTime = 0.2f;
        bg->deathPulseUpTime = 0.1f;
        bg->deathPulseDownTime = 0.1f;
        bg->deathWarningLabelAlpha = 0.3f;
        fx = &driver.scene.CreateNode("FX").AddComponent<HurryFx>();
        fx->label = &driver.scene.CreateNode("Hurry").AddComponent<engine::CanvasGroup>();
        // This frame passes before each test body, so the counts in the tests start after it.
        driver.Frames(1, DT);
    }
    ~BackgroundTest() override {
        game::ColorTheme::Current = game::ColorPreset{};
        game::GameConfig::PULSE_INTERVALS.clear();
    }
    // Reads what is on screen: the private copy while a pulse runs, the shared material once it is
    // over.
    Color Drawn(const char* property) const { return renderer->DrawnMaterial()->GetColor(property); }
    bool CanvasShown() const { return bg->pulseCanvas->GetNode().ActiveSelf(); }

    // Declared first and so destroyed last: the raw pointers below point into its scene.
    enginetest::SceneDriver driver;
    // Initialised before the constructor body runs, which already paints it and gives it to the
    // renderer.
    std::shared_ptr<engine::Material> shared = engine::Material::Create("bg", engine::ShaderKind::Gradient);
    engine::Camera* camera = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    Background* bg = nullptr;
    HurryFx* fx = nullptr;
};

TEST_F(BackgroundTest, GameoverPulseFlashesAPrivateCopyAndPutsTheSharedMaterialBack) {
    bg->GameoverPulse();
    driver.Frames(5, DT);  // the peak of a 0.1-s rise: the sixth step, the first ran at the start
    EXPECT_TRUE(renderer->HasPrivateMaterial());
    EXPECT_EQ(Drawn("_BottomColor"), GAMEOVER);
    EXPECT_EQ(Drawn("_TopColor"), GAMEOVER);
    EXPECT_EQ(bg->fogImg->color, GAMEOVER);
    EXPECT_EQ(shared->GetColor("_BottomColor"), TOP) << "pulses never write the shared material";

    // The theme repaints the shared material during the fall: that shows once the pulse ends.
    const Color repainted{0.0f, 0.5f, 0.0f, 1.0f};
    shared->SetColor("_TopColor", repainted);
    // 0.4 s is longer than either fall time in the fixture, 0.1 s or 0.2 s.
    driver.Frames(20, DT);
    EXPECT_FALSE(renderer->HasPrivateMaterial());
    // Compares addresses: the renderer must return to the very same material, not to an equal
    // copy, or later theme changes would no longer reach the backdrop.
    EXPECT_EQ(renderer->SharedMaterial(), shared.get());
    EXPECT_EQ(Drawn("_BottomColor"), TOP);
    EXPECT_EQ(Drawn("_TopColor"), repainted);
}

TEST_F(BackgroundTest, StagePulseUsesTheWhitenedTopColourForBothEnds) {
    struct Case {
        float white;
        Color peak;
    };
    // The scale is clamped to 0..1: 2 peaks at the same white as 1, and -1 leaves the top colour
    // as 0 does.
    const Case cases[] = {{0.0f, TOP}, {1.0f, Color(1.0f)}, {2.0f, Color(1.0f)}, {-1.0f, TOP}};
    for (const Case& c : cases) {
        bg->StateStartWhiteScale = c.white;
        bg->TransitStartPulse();
        // 15 frames are 0.3 s, inside the hold that lasts from about 0.2 s to 0.4 s.
        driver.Frames(15, DT);  // rise 0.2 s done, holding
        EXPECT_NEAR(glm::distance(Drawn("_BottomColor"), c.peak), 0.0f, 1e-5f) << c.white;
        EXPECT_NEAR(glm::distance(Drawn("_TopColor"), c.peak), 0.0f, 1e-5f) << c.white;
        EXPECT_NEAR(glm::distance(bg->fogImg->color, c.peak), 0.0f, 1e-5f) << c.white;
        // That makes 0.7 s in total against 0.6 s of rise, hold and fall. The margin is thin
        // because phases also take closing frames, and the next case must start from a finished
        // pulse.
        driver.Frames(20, DT);
        EXPECT_FALSE(renderer->HasPrivateMaterial()) << c.white;
        EXPECT_EQ(Drawn("_TopColor"), BOTTOM) << c.white;
    }
}

TEST(BackgroundWhiten, ScalesSaturationDownAndValueUp) {
    game::ColorTheme::Current.backTop = Color(1.0f, 0.0f, 0.0f, 0.3f);
    // At 0.5 the saturation halves from 1 to 0.5 while the value is already full, which lifts
    // green and blue to 0.5. The alpha of 0.3 comes back as 1.
    EXPECT_EQ(Background::WhitenedTop(0.5f), Color(1.0f, 0.5f, 0.5f, 1.0f));
    game::ColorTheme::Current.backTop = Color(0.0f, 0.0f, 0.5f, 1.0f);
    // The value goes half of the way from 0.5 to 1, so 0.75. With saturation 0.5 the two low
    // channels become 0.75 * 0.5 = 0.375.
    EXPECT_EQ(Background::WhitenedTop(0.5f), Color(0.375f, 0.375f, 0.75f, 1.0f));
    // There is no fixture here to restore the static preset.
    game::ColorTheme::Current = game::ColorPreset{};
}

TEST_F(BackgroundTest, NewFloorPulseShowsTheFrameInTheNewFloorColour) {
    bg->NewFloorPulse();
    EXPECT_FALSE(CanvasShown()) << "waits one frame";
    driver.Frames(1, DT);
    EXPECT_TRUE(CanvasShown());
    EXPECT_EQ(bg->pulseImgs[0]->color, NEW_FLOOR);
    driver.Frames(5, DT);
    // The group's opacity carries the pulse and reaches 1 although the image colour itself has
    // alpha 0.5.
    EXPECT_FLOAT_EQ(bg->pulseCanvas->alpha, 1.0f);
    driver.Frames(14, DT);
    EXPECT_FALSE(CanvasShown());
    EXPECT_FLOAT_EQ(bg->pulseCanvas->alpha, 0.0f);
}

// Records the times each warning pulse peaks and the label's opacity then.
struct WarningLog {
    std::vector<float> peaks;
    std::vector<float> labelAtPeak;
};

TEST_F(BackgroundTest, DeathWarningQuickensAndShowsTheHurryLabelAfterTheSecondPulse) {
    WarningLog log;
    bg->DeathWarning();
    float t = 0.0f;
    float last = 0.0f;
    bool rising = false;
    // The warning takes a little over 4 s, so 400 frames (8 s) merely stop a hang. The first two
    // frames run even if the warning does not report itself running yet.
    for (int i = 0; i < 400 && (bg->DeathWarningRunning() || i < 2); ++i) {
        driver.Frames(1, DT);
        t += DT;
        const float a = bg->pulseCanvas->alpha;
        // Armed by a rise and disarmed at the peak, so a peak that stays at 1 for several frames
        // is logged once.
        if (a > last) rising = true;
        if (rising && a == 1.0f) {
            log.peaks.push_back(t);
            // -1 marks a peak that came before the label was first asked for, a value no opacity
            // has.
            log.labelAtPeak.push_back(fx->shown > 0 ? fx->label->alpha : -1.0f);
            rising = false;
        }
        last = a;
    }
    EXPECT_FALSE(CanvasShown()) << "hidden when the warning ends";
    // Must stop the test on a wrong count, because the loops below index six entries.
    ASSERT_EQ(log.peaks.size(), 6u);
    // Each phase steps until its fraction passes 1, then closes with one more frame.
    const float pulse = 2.0f * (0.1f + 2.0f * DT);
    // The distances expected between peaks are the 0.28 s pulse plus the pause: 1.28, 0.88, 0.68,
    // 0.48 and 0.48 s. The sixth interval has no later peak to measure against.
    const float gaps[] = {1.0f, 0.6f, 0.4f, 0.2f, 0.2f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(log.peaks[static_cast<std::size_t>(i + 1)] - log.peaks[static_cast<std::size_t>(i)], pulse + gaps[i],
                    1.5f * DT)
            << i;
    EXPECT_EQ(fx->shown, 1);
    EXPECT_FLOAT_EQ(log.labelAtPeak[0], -1.0f);
    EXPECT_FLOAT_EQ(log.labelAtPeak[1], -1.0f);
    for (std::size_t i = 2; i < 6; ++i) EXPECT_FLOAT_EQ(log.labelAtPeak[i], 0.3f) << i;
    EXPECT_EQ(fx->hidden, 0) << "the label stays shown";
}

TEST_F(BackgroundTest, DeathWarningRestartsAndStops) {
    bg->DeathWarning();
    driver.Frames(40, DT);
    bg->DeathWarning();  // from its first pulse again, one warning only
    driver.Frames(1, DT);
    EXPECT_TRUE(CanvasShown());
    EXPECT_EQ(bg->pulseImgs[1]->color, GAMEOVER);
    driver.Frames(70, DT);  // two pulses and the first gap: the label is not shown yet
    // 71 frames after the restart is 1.42 s, within the second pulse. Had the first warning lived
    // on, it would be 2.22 s old, past its second pulse, and would have asked for the label.
    EXPECT_EQ(fx->shown, 0);

    bg->StopDeathWarning();
    EXPECT_FALSE(CanvasShown());
    EXPECT_FALSE(bg->DeathWarningRunning());
    // The hide request goes out on every stop, even here, where the label was never shown.
    EXPECT_EQ(fx->hidden, 1);
    bg->StopDeathWarning();  // stopping twice is harmless
    EXPECT_EQ(fx->hidden, 2);
}

TEST_F(BackgroundTest, EmptyIntervalsEndTheWarningAtOnce) {
    // Undoes the fixture's list, leaving the warning no pulse to play.
    game::GameConfig::PULSE_INTERVALS.clear();
    bg->DeathWarning();
    driver.Frames(3, DT);
    EXPECT_FALSE(bg->DeathWarningRunning());
    EXPECT_FALSE(CanvasShown());
}

TEST_F(BackgroundTest, FitsTheViewOfATiltedCameraAsIfLevel) {
    const engine::Quat tilt = engine::EulerDegrees(Vec3(20.0f, 0.0f, 5.0f));
    camera->GetNode().SetRotation(tilt);
    camera->orthographicSize = 7.0f;
    bg->GetNode().SetLocalScale(Vec3(1.0f, 1.0f, 3.0f));
    bg->PositionBackgroundToCamera();
    const Vec3 s = bg->GetNode().LocalScale();
    // The orthographic size is half the view height, so 7 gives a height of 14, and the width is
    // that times the aspect.
    EXPECT_NEAR(s.y, 14.0f, 1e-3f);
    EXPECT_NEAR(s.x, 14.0f * camera->Aspect(), 1e-3f);
    EXPECT_FLOAT_EQ(s.z, 3.0f);
    // A dot product of 1 between unit quaternions means the same rotation: the fit must leave the
    // camera tilted as it was.
    EXPECT_NEAR(glm::dot(camera->GetNode().Rotation(), tilt), 1.0f, 1e-5f);
}

TEST(OverlayPulse, TransparencyRisesHoldsFallsAndTheSharedMaterialReturns) {
    enginetest::SceneDriver driver;
    engine::Node& node = driver.scene.CreateNode("Overlay");
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    auto shared = engine::Material::Create("overlay", engine::ShaderKind::Unlit);
    shared->SetFloat("_Transparency", 0.0f);
    renderer.SetSharedMaterial(shared);
    auto& overlay = node.AddComponent<game::Overlay>();
    overlay.renderer = &renderer;
    overlay.material = shared;
    overlay.StageStartPulseUpTime = 0.1f;
    overlay.StageIdleTime = 0.1f;
    overlay.StageStartPulseDownTime = 0.1f;
    overlay.RevivePulse();
    // 0.14 s is past the 0.1 s rise and inside the hold.
    driver.Frames(7, DT);
    EXPECT_FLOAT_EQ(renderer.DrawnMaterial()->GetFloat("_Transparency"), 1.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Transparency"), 0.0f);
    driver.Frames(30, DT);
    EXPECT_FALSE(renderer.HasPrivateMaterial());
    EXPECT_EQ(renderer.SharedMaterial(), shared.get());
}

TEST(FogFit, KeepsWidthAndScalesHeightToTheScreen) {
    enginetest::UiScene ui(1080, 2340);  // taller than the 1920 reference
    engine::Node& fog = ui.Box("Fog", nullptr, {0.0f, 0.0f}, {800.0f, 240.0f});
    fog.AddComponent<game::Fog>();
    ui.driver.Frames(1);
    const engine::Vec2 size = fog.GetComponent<engine::RectTransform>()->Size();
    EXPECT_FLOAT_EQ(size.x, 800.0f);
    // 240 is an eighth of the 1920 reference, so the fog must cover an eighth of the canvas
    // height.
    EXPECT_NEAR(size.y, 240.0f / 1920.0f * ui.canvas->Size().y, 1e-3f);
    // Rules out a pass with the height left at 240.
    EXPECT_GT(size.y, 240.0f);
}

}  // namespace
