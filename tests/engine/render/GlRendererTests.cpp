// Draws real frames through an OpenGL 3.3 window and reads the pixels back.
// Skipped where no window can be opened; run under `xvfb-run -a`.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <stb/stb_image.h>

#include "engine/core/EngineContext.h"
#include "engine/input/Pointer.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/gl/UiRenderer.h"
#include "tests/engine/Probe.h"

using engine::Color;
using engine::Vec3;

namespace {

// Ints, not bytes: sums such as `centre.g + 60` read plainly, and a failed check prints numbers
// where a `uint8_t` would be streamed as a character.
struct Rgba {
    int r, g, b, a;
};

// The engine context, window and renderer are static and serve the whole suite, while gtest builds
// a new fixture object for each test, so the scene, camera and pixel buffer start fresh. The
// renderer therefore carries its GL state and counters from one test into the next.
class GlRendererTest : public testing::Test {
protected:
    // Runs once before the first test. The outcome is stored here, and SetUp turns it into a skip
    // or a failure for each test.
    static void SetUpTestSuite() {
        // Made before the window, since opening the window already changes the screen values that
        // this must put back.
        context = new engine::EngineContext();  // puts back the screen the window sets
        window = new engine::Window();
        std::string error;
        if (!window->Open(error)) {
            skipReason = error;
            delete window;
            // A null window is what tells SetUp to skip. The renderer then stays null too, and
            // TearDownTestSuite deletes null pointers, which does nothing.
            window = nullptr;
            return;
        }
        renderer = new engine::gl::GlRenderer();
        // Kept apart from skipReason: no display is a reason to skip, but a renderer that cannot
        // start on an open window has to fail the tests.
        if (!renderer->Init(error)) initError = error;
    }
    // Undoes the setup in reverse: the renderer goes while the window and its GL context still
    // exist, and the engine context goes last so that it restores the screen after the window is
    // gone.
    static void TearDownTestSuite() {
        delete renderer;
        renderer = nullptr;
        delete window;
        window = nullptr;
        delete context;
        context = nullptr;
    }

    void SetUp() override {
        // The skip returns from SetUp, so the null renderer is never handed to the app.
        if (!window) GTEST_SKIP() << "no window: " << skipReason;
        ASSERT_TRUE(initError.empty()) << initError;
        d.app.AddRenderer(renderer);
        // The camera stands on the negative z side and looks along +z, so a smaller z is nearer.
        // The view is 10 units high, y from -5 to 5 around the origin.
        camera = &MakeCameraNode(Vec3(0, 0, -10));
        // The pure blue that Blue() looks for; a pixel passing it shows that nothing was drawn
        // there.
        camera->backgroundColor = Color(0, 0, 1, 1);
    }

    // The node belongs to the scene, so the returned reference lasts as long as the fixture's
    // scene does.
    engine::Camera& MakeCameraNode(const Vec3& at) {
        engine::Node& n = d.scene.CreateNode("camera");
        n.SetPosition(at);
        return n.AddComponent<engine::Camera>();
    }

    // The built-in shapes are one unit across, so the scale is also the size in world units: a
    // sphere of scale 4 has radius 2. The material is shared, not copied, so one passed to several
    // meshes lets them batch together.
    engine::MeshRenderer& Mesh(engine::MeshKind kind, const Vec3& at, std::shared_ptr<engine::Material> m, float scale = 1.0f) {
        engine::Node& n = d.scene.CreateNode("mesh");
        n.SetPosition(at);
        n.SetLocalScale(Vec3(scale));
        auto& r = n.AddComponent<engine::MeshRenderer>();
        r.mesh = kind;
        r.SetSharedMaterial(std::move(m));
        return r;
    }

    // Unlit by default, so that the pixel shows the colour as given; tests that look at shading
    // ask for RimLit.
    static std::shared_ptr<engine::Material> Solid(const Color& c, engine::ShaderKind s = engine::ShaderKind::Unlit) {
        auto m = engine::Material::Create("solid", s);
        m->SetMainColor(c);
        return m;
    }

    // Runs one frame and refreshes pixels, width and height for At and AtWorld. Counters read
    // after it describe this latest frame.
    void Draw() {
        d.Frames(1);
        ASSERT_TRUE(window->ReadPixels(pixels, width, height));
    }

    // Pixel at viewport point (0–1, origin bottom-left), as the camera sees it.
    Rgba At(float vx, float vy) const {
        // The clamp matters at the far edge: with a width of 540, vx = 0.5 gives column 270, but
        // vx = 1 gives 540, one past the last column, and becomes 539.
        const int x = std::clamp(static_cast<int>(vx * static_cast<float>(width)), 0, width - 1);
        const int yFromBottom = std::clamp(static_cast<int>(vy * static_cast<float>(height)), 0, height - 1);
        // With a height of 960, vy = 0.97 is row 931 from the bottom and so row 28 of the buffer.
        const int row = height - 1 - yFromBottom;  // ReadPixels gives the top row first
        const std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Projects through the fixture's own camera, whichever camera drew the frame, and drops the
    // depth: the answer is whatever is visible at that spot, not necessarily the object at `w`.
    Rgba AtWorld(const Vec3& w) const {
        const Vec3 v = camera->WorldToViewportPoint(w);
        return At(v.x, v.y);
    }

    static inline engine::EngineContext* context = nullptr;
    static inline engine::Window* window = nullptr;
    static inline engine::gl::GlRenderer* renderer = nullptr;
    static inline std::string skipReason;
    static inline std::string initError;

    // Holds this test's scene and app. The app is given a plain pointer to the suite's renderer,
    // which outlives it.
    enginetest::SceneDriver d;
    // Points at a component owned by the scene in `d`.
    engine::Camera* camera = nullptr;
    // RGBA, four bytes a pixel, top row first.
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
};

// Wide limits, as shading may darken or lighten the red. Blue() is much tighter because the
// background is a flat colour.
bool Reddish(const Rgba& p) { return p.r > 150 && p.g < 80 && p.b < 80; }
bool Blue(const Rgba& p) { return p.r < 20 && p.g < 20 && p.b > 235; }

TEST_F(GlRendererTest, RimLitRedSphereOnBlueBackground) {
    // The rim colour is white, so the rim shows up as green and blue rising in an otherwise red
    // pixel.
    auto red = Solid(Color(1, 0, 0, 1), engine::ShaderKind::RimLit);
    red->SetColor("_RimColor", Color(1, 1, 1, 1));
    Mesh(engine::MeshKind::Sphere, Vec3(0, 0, 0), red, 4.0f);
    Draw();
    const Rgba centre = At(0.5f, 0.5f);
    EXPECT_TRUE(Reddish(centre)) << centre.r << "," << centre.g << "," << centre.b;
    EXPECT_TRUE(Blue(At(0.02f, 0.02f)));
    EXPECT_TRUE(Blue(At(0.98f, 0.98f)));
    // Near the silhouette the rim brightens towards white.
    const Rgba edge = AtWorld(Vec3(1.93f, 0, 0));
    // The sphere has radius 2, so at x = 1.93 its normal has a z part of about 0.26: the surface
    // is seen almost edge-on, where the rim is strong. At the centre it faces the camera.
    EXPECT_GT(edge.g, centre.g + 60) << "rim " << edge.r << "," << edge.g << "," << edge.b;
    EXPECT_EQ(renderer->DrawCalls(), 1);
}

TEST_F(GlRendererTest, EveryMeshKindShowsItsFrontThroughCulling) {
    // A winding or culling fault leaves a quad invisible and a cube hollow.
    struct Case {
        engine::MeshKind kind;
        Vec3 at;
    };
    const Case cases[] = {
        {engine::MeshKind::Sphere, {-1.5f, 2.5f, 0}},
        {engine::MeshKind::Cube, {1.5f, 2.5f, 0}},
        {engine::MeshKind::Quad, {-1.5f, -2.5f, 0}},
        {engine::MeshKind::Skin, {1.5f, -2.5f, 0}},  // unknown skin: a sphere
    };
    for (const Case& c : cases) {
        // Each shape sits in its own quadrant and is 1.5 across, so none hides another and each
        // pixel answers for one kind.
        auto& r = Mesh(c.kind, c.at, Solid(Color(1, 0, 0, 1), engine::ShaderKind::RimLit), 1.5f);
        r.skinName = "no such skin";
        // Turned by 20 degrees about y, the quad still has its front towards the camera, while the
        // cube shows a second side face.
        r.GetNode().SetRotation(engine::EulerDegrees(Vec3(0, 20, 0)));
    }
    Draw();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_TRUE(Reddish(AtWorld(c.at)));
    }
}

TEST_F(GlRendererTest, TwoHundredSpheresOfTwoMaterialsTakeTwoDrawCalls) {
    auto a = Solid(Color(1, 0, 0, 1), engine::ShaderKind::RimLit);
    auto b = Solid(Color(0, 1, 0, 1), engine::ShaderKind::RimLit);
    for (int i = 0; i < 200; ++i) {
        // Ten columns from -2.25 to 2.25 and twenty rows from -4.75 to 4.75, all within the view,
        // so that all 200 must be counted as drawn.
        const float x = static_cast<float>(i % 10) * 0.5f - 2.25f;
        const float y = static_cast<float>(i / 10) * 0.5f - 4.75f;
        // The materials alternate from one sphere to the next, so a renderer that merged only
        // neighbours of equal material would need 200 calls.
        Mesh(engine::MeshKind::Sphere, Vec3(x, y, 0), i % 2 ? a : b, 0.4f);
    }
    Draw();
    EXPECT_EQ(renderer->Stats().meshInstances, 200);
    EXPECT_LE(renderer->DrawCalls(), 2) << "colours differ per instance, not per draw";
    // One cube and a private copy join the same batches: still a handful.
    Mesh(engine::MeshKind::Cube, Vec3(0, 0, 2), a).GetMaterial().SetMainColor(Color(1, 1, 0, 1));
    Draw();
    // The cube's different geometry may cost one more call. Its private yellow material must not
    // cost another.
    EXPECT_LE(renderer->DrawCalls(), 3);
}

TEST_F(GlRendererTest, GradientBackgroundRunsFromBottomToTopColour) {
    auto grad = engine::Material::Create("bg", engine::ShaderKind::Gradient);
    grad->SetColor("_TopColor", Color(1, 0, 0, 1));
    grad->SetColor("_BottomColor", Color(0, 1, 0, 1));
    // At z = 50 it lies behind anything near the origin, and being unlit by the camera's blue, it
    // has to cover the whole view.
    auto& bg = Mesh(engine::MeshKind::Quad, Vec3(0, 0, 50), grad);
    bg.GetNode().SetLocalScale(Vec3(20, 10, 1));  // exactly the visible height
    Draw();
    const Rgba top = At(0.5f, 0.97f), bottom = At(0.5f, 0.03f), middle = At(0.5f, 0.5f);
    // At 97% of the height a linear blend gives red about 247 and green about 8; the limits leave
    // room for rounding. Halfway, both are near 127.5.
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.g, 25);
    EXPECT_GT(bottom.g, 230);
    EXPECT_LT(bottom.r, 25);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.g, 128, 8);
}

TEST_F(GlRendererTest, TransparencyBlendsAndSortingOrderDecidesOverlaps) {
    // An opaque red quad behind a half-transparent white one: pink.
    Mesh(engine::MeshKind::Quad, Vec3(-1.5f, 0, 1), Solid(Color(1, 0, 0, 1)), 2.0f);
    // The material itself is opaque. The property block below makes this one renderer half
    // transparent without changing the material.
    auto& veil = Mesh(engine::MeshKind::Quad, Vec3(-1.5f, 0, 0), Solid(Color(1, 1, 1, 1)), 2.0f);
    engine::MaterialPropertyBlock half;
    half.SetFloat("_Transparency", 0.5f);
    veil.SetPropertyBlock(half);

    // Two transparent quads: the nearer one has the lower order, so the far
    // one is drawn over it.
    auto& nearGreen = Mesh(engine::MeshKind::Quad, Vec3(1.5f, 0, 0), Solid(Color(0, 1, 0, 0.9f)), 2.0f);
    // Overlaps the green quad exactly on screen, but lies 5 units behind it. It can show only if
    // the green one, drawn first, leaves no depth that would reject it.
    auto& farRed = Mesh(engine::MeshKind::Quad, Vec3(1.5f, 0, 5), Solid(Color(1, 0, 0, 0.9f)), 2.0f);
    nearGreen.sortingOrder = 0;
    farRed.sortingOrder = 1;
    Draw();
    // Half white over red gives (255, 127.5, 127.5).
    const Rgba pink = AtWorld(Vec3(-1.5f, 0, 0));
    EXPECT_GT(pink.r, 240);
    EXPECT_NEAR(pink.g, 128, 10);
    EXPECT_NEAR(pink.b, 128, 10);
    // Green at 0.9 over blue, then red at 0.9 over that, gives red about 230 and green about 23.
    // In the opposite order the two values would change places.
    const Rgba overlap = AtWorld(Vec3(1.5f, 0, 0));
    EXPECT_GT(overlap.r, 200) << "the higher order wins, whatever its depth";
    EXPECT_LT(overlap.g, 60);
}

TEST_F(GlRendererTest, LinesTrailsAndParticlesShareOneDrawCall) {
    engine::Node& ln = d.scene.CreateNode("line");
    auto& line = ln.AddComponent<engine::LineRenderer>();
    line.SetPositions({Vec3(-2, 3, 0), Vec3(2, 3, 0)});
    // The positions are taken as world points, so AtWorld can look them up directly.
    line.useWorldSpace = true;
    line.startWidth = line.endWidth = 0.3f;
    line.startColor = line.endColor = Color(1, 1, 0, 1);

    engine::Node& fx = d.scene.CreateNode("fx");
    fx.SetPosition(Vec3(0, -3, 0));
    auto& ps = fx.AddComponent<engine::ParticleSystem>();
    // With no speed the particles stay at the node, so the pixel to check is known beforehand.
    ps.startSpeed = 0.0f;
    ps.startSize = 1.0f;
    ps.startColor = Color(0, 1, 0, 1);
    ps.burstCount = 3;
    ps.Play();

    engine::Node& ball = d.scene.CreateNode("ball");
    auto& trail = ball.AddComponent<engine::TrailRenderer>();
    trail.time = 10.0f;
    trail.startWidth = trail.endWidth = 0.4f;
    // The ball goes from x = -2 to 2 in steps of 0.4 with a frame after each step, which gives the
    // trail its points. Moving it without frames would leave no path to draw.
    for (int i = 0; i <= 10; ++i) {
        ball.SetPosition(Vec3(-2.0f + 0.4f * static_cast<float>(i), 0, 0));
        d.Frames(1);
    }
    Draw();
    EXPECT_EQ(renderer->DrawCalls(), 1);
    EXPECT_EQ(renderer->Stats().particles, 3);
    const Rgba onLine = AtWorld(Vec3(0, 3, 0));
    EXPECT_GT(onLine.r, 230);
    EXPECT_GT(onLine.g, 230);
    EXPECT_LT(onLine.b, 25);
    // The line reaches 0.15 to either side of y = 3, so y = 3.4 is well clear of it.
    EXPECT_TRUE(Blue(AtWorld(Vec3(0, 3.4f, 0)))) << "the line is 0.3 wide, no wider";
    const Rgba particle = AtWorld(Vec3(0, -3, 0));
    EXPECT_GT(particle.g, 200);
    EXPECT_LT(particle.b, 60);
    // Near the last position, x = 2. The blue background has no red, so a high red value here can
    // come only from a nearly opaque trail.
    const Rgba newestTrail = AtWorld(Vec3(1.8f, 0, 0));
    EXPECT_GT(newestTrail.r, 200) << "a fresh trail point is nearly opaque white";
}

TEST_F(GlRendererTest, TheUiPassBetweenFramesLeavesTheNextFrameDepthTested) {
    // The far sphere comes later in the same batch: only the depth test keeps
    // it behind the near one. The UI pass turns the test off for itself.
    Mesh(engine::MeshKind::Sphere, Vec3(0, 0, 0), Solid(Color(1, 0, 0, 1)), 2.0f);
    // Its front is at z = 1, just where the near sphere ends, and its radius of 3 covers the red
    // one fully on screen. Without the depth test the centre would turn green.
    Mesh(engine::MeshKind::Sphere, Vec3(0, 0, 4), Solid(Color(0, 1, 0, 1)), 6.0f);
    engine::Node& canvasNode = d.scene.CreateNode("canvas");
    canvasNode.AddComponent<engine::Canvas>();
    canvasNode.AddComponent<engine::RectTransform>();
    engine::Node& corner = d.scene.CreateNode("corner", &canvasNode);
    auto& rect = corner.AddComponent<engine::RectTransform>();
    // Anchors and pivot at zero pin the image to the bottom-left corner, where At(0.005, 0.005)
    // looks.
    rect.anchorMin = rect.anchorMax = rect.pivot = engine::Vec2(0.0f);
    rect.sizeDelta = engine::Vec2(20.0f);
    corner.AddComponent<engine::Image>().color = Color(1, 1, 1, 1);
    engine::UiRenderer ui;
    // Added after the scene renderer, so that it draws on top.
    d.app.AddRenderer(&ui);
    // The first frame has no UI pass before it; the second and third do, and they are the ones
    // that show whether the depth test comes back.
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        Draw();
        // A UI that drew nothing would change no state, and the frames after it would prove
        // nothing.
        ASSERT_GT(ui.DrawCalls(), 0);
        EXPECT_TRUE(Reddish(At(0.5f, 0.5f)));
        const Rgba white = At(0.005f, 0.005f);
        EXPECT_GT(white.g, 200) << "the UI is drawn over the scene";
    }
    // `ui` is destroyed when the test body ends, before the fixture's app, which must not keep a
    // pointer to it.
    d.app.RemoveRenderer(&ui);
}

TEST_F(GlRendererTest, AStillSceneRepeatsNoStateAndUploadsNothingOnItsNextFrame) {
    Mesh(engine::MeshKind::Sphere, Vec3(-1, 0, 0), Solid(Color(1, 0, 0, 1), engine::ShaderKind::RimLit), 1.5f);
    // A second mesh kind, so that the frame needs two draw calls and two vertex arrays.
    auto& cube = Mesh(engine::MeshKind::Cube, Vec3(1, 0, 0), Solid(Color(1, 0, 0, 1)), 1.5f);
    Draw();
    EXPECT_GT(renderer->Stats().uploadedBytes, 0);
    const engine::gl::GlState& state = engine::gl::GlState::Current();
    // Issued() is a running total, so the test compares the difference across one frame. A frame
    // ends with the last mesh's array bound, so the next must bind the first one again and then
    // the second: 2.
    const std::uint64_t issued = state.Issued();
    Draw();
    // Each of the two meshes binds its vertex array; every other state is as it was.
    EXPECT_EQ(state.Issued() - issued, 2u) << "a state change repeated for an unchanged frame";
    EXPECT_EQ(renderer->Stats().uploadedBytes, 0);
    EXPECT_EQ(renderer->DrawCalls(), 2);
    EXPECT_TRUE(Reddish(AtWorld(Vec3(-1, 0, 0))));
    EXPECT_TRUE(Reddish(AtWorld(Vec3(1, 0, 0))));
    // One moves: its data goes up again, and it is drawn where it went.
    cube.GetNode().SetPosition(Vec3(1, -3, 0));
    Draw();
    EXPECT_GT(renderer->Stats().uploadedBytes, 0);
    EXPECT_TRUE(Reddish(AtWorld(Vec3(1, -3, 0))));
    // The old place is empty again, so the frame used the new position and not the data kept from
    // before.
    EXPECT_TRUE(Blue(AtWorld(Vec3(1, 0, 0))));
}

TEST_F(GlRendererTest, PerspectiveCameraAndMainSwitching) {
    Mesh(engine::MeshKind::Sphere, Vec3(0, 0, 0), Solid(Color(1, 0, 0, 1)), 1.0f);
    // This second camera takes over as the main one once added. Its green background tells which
    // camera drew the frame.
    engine::Camera& persp = MakeCameraNode(Vec3(0, 0, -3));
    persp.orthographic = false;
    persp.backgroundColor = Color(0, 1, 0, 1);
    Draw();
    // 1 unit at 3 units with a 60° view: about a third of the height.
    EXPECT_TRUE(Reddish(At(0.5f, 0.5f)));
    EXPECT_TRUE(Reddish(At(0.5f, 0.5f + 0.13f)));
    // At distance 3 the 60° view is about 3.46 units high. The sphere's outline lies about 0.146
    // of the height from the centre, so 0.13 is inside and 0.22 outside.
    const Rgba outside = At(0.5f, 0.5f + 0.22f);
    EXPECT_GT(outside.g, 230);
    persp.SetEnabled(false);
    Draw();
    // In the 10 unit view the radius of 0.5 is 0.05 of the height, so 0.06 is just past the edge.
    EXPECT_TRUE(Blue(At(0.5f, 0.5f + 0.06f))) << "back to the orthographic main camera, where the sphere is small";
}

TEST_F(GlRendererTest, ScreenshotIsWrittenTopRowFirst) {
    // Red sphere in the upper half, over a gradient and with a line, a trail
    // and particles: the image doubles as a look at the shading.
    auto grad = engine::Material::Create("bg", engine::ShaderKind::Gradient);
    grad->SetColor("_TopColor", Color(0.20f, 0.35f, 0.75f, 1));
    grad->SetColor("_BottomColor", Color(0.85f, 0.45f, 0.55f, 1));
    Mesh(engine::MeshKind::Quad, Vec3(0, 0, 50), grad).GetNode().SetLocalScale(Vec3(20, 10, 1));
    auto red = Solid(Color(0.9f, 0.15f, 0.2f, 1), engine::ShaderKind::RimLit);
    red->SetColor("_RimColor", Color(1, 0.9f, 0.8f, 1));
    Mesh(engine::MeshKind::Sphere, Vec3(0, 2.5f, 0), red, 2.0f);
    auto teal = Solid(Color(0.1f, 0.7f, 0.65f, 1), engine::ShaderKind::RimLit);
    teal->SetColor("_RimColor", Color(0.8f, 1, 1, 1));
    Mesh(engine::MeshKind::Cube, Vec3(-1.3f, -1, 0), teal, 1.2f).GetNode().SetRotation(engine::EulerDegrees(Vec3(25, 35, 0)));
    Mesh(engine::MeshKind::Sphere, Vec3(1.3f, -1, 0), teal, 1.2f);
    auto& line = d.scene.CreateNode("line").AddComponent<engine::LineRenderer>();
    line.useWorldSpace = true;
    line.SetPositions({Vec3(-2, -3, 0), Vec3(0, -2.2f, 0), Vec3(2, -3, 0)});
    line.startWidth = 0.08f;
    line.endWidth = 0.08f;
    auto& ps = d.scene.CreateNode("fx").AddComponent<engine::ParticleSystem>();
    ps.GetNode().SetPosition(Vec3(0, -3.8f, 0));
    ps.startColor = Color(1, 0.9f, 0.3f, 1);
    ps.startSize = 0.25f;
    ps.Play();
    // Several frames let the particles appear; SaveScreenshot then reads the window itself, so
    // Draw is not needed.
    d.Frames(15);

    const auto path = (std::filesystem::path(testing::TempDir()) / "upsling_render_shot.png").string();
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
    int w = 0, h = 0, n = 0;
    // The final 4 makes stb return RGBA whatever the file holds; `n` receives the file's own
    // channel count.
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    // The image has the size of the game's screen, which can be smaller than the window when there
    // are bars.
    EXPECT_EQ(w, engine::Screen::width);
    EXPECT_EQ(h, engine::Screen::height);
    // Image rows start at the top: the sphere centre at 75% up the screen
    // is a quarter of the way down the image.
    const unsigned char* p = img + (static_cast<std::size_t>(h / 4) * static_cast<std::size_t>(w) + static_cast<std::size_t>(w / 2)) * 4;
    EXPECT_GT(p[0], 150);
    // This check tells an upside-down image: a quarter of the way up, the gradient alone has red
    // about 175, which passes the check above, but green about 108.
    EXPECT_LT(p[1], 100);
    EXPECT_EQ(p[3], 255);
    stbi_image_free(img);
    std::cout << "screenshot: " << path << "\n";
}

}  // namespace
