/*
 * Checks how a canvas becomes quads, vertices and batches, and when the builder may keep what it
 * made before. The tests change a UiScene, call Build and read the result from the same builder.
 * Small fakes supply texture ids and glyph quads; passing null for a source leaves out what
 * depends on it. The first tests look at placement, fills and batching, the later ones at reuse.
 * There the return value of Build matters: true when the mesh was made again, false when the kept
 * one still holds.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/gl/UiMesh.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Vec2;
using engine::ui_gl::UiMeshBuilder;
using enginetest::UiScene;

namespace {

// Hands out ids in the order names are first asked for; "missing" fails.
struct FakeTextures : engine::ui_gl::ITextureSource {
    // Kept across builds, so a name has one id for the life of the source and tests can look it up
    // afterwards.
    std::map<std::string, int> ids;
    int Texture(const std::string& name, Vec2& size) override {
        // A negative id means the texture could not be loaded; the size is left as it was.
        if (name == "missing") return -1;
        size = Vec2(64, 32);
        // The map's size is read before the insert and so is the next free id; emplace leaves a
        // known name alone. Asking for gem, skin, gem gives 0, 1, 0.
        return ids.emplace(name, static_cast<int>(ids.size())).first->second;
    }
};

// Every printable glyph is a small quad with its own corner of the atlas.
struct FakeGlyphs : engine::ui_gl::IGlyphSource {
    bool Glyph(std::uint32_t cp, engine::FontFace, engine::ui_gl::GlyphQuad& out) override {
        // A space has no quad, and the output is left untouched.
        if (cp == ' ') return false;
        // Neighbouring characters get different columns: '1' (49) starts at 49/64 and '2' (50) at
        // 50/64. A text that changes one digit therefore changes its vertices even though its
        // length is the same.
        const float u = static_cast<float>(cp % 64) / 64.0f;
        out = {Vec2(0, 20), Vec2(16, 20), Vec2(u, 0), Vec2(u + 1.0f / 64, 0.5f), 40.0f};
        return true;
    }
};

// Compares exactly, with no tolerance, because both builders should do the same arithmetic on the
// same scene. Sizes are checked before each loop, so the second mesh is never read past its end.
bool SameVertices(const UiMeshBuilder& a, const UiMeshBuilder& b) {
    if (a.Vertices().size() != b.Vertices().size() || a.Indices() != b.Indices()) return false;
    for (std::size_t i = 0; i < a.Vertices().size(); ++i) {
        const auto& u = a.Vertices()[i];
        const auto& v = b.Vertices()[i];
        if (u.position != v.position || u.uv != v.uv || u.rgba != v.rgba || u.kind != v.kind || u.extra != v.extra)
            return false;
    }
    if (a.Batches().size() != b.Batches().size()) return false;
    for (std::size_t i = 0; i < a.Batches().size(); ++i) {
        const auto& x = a.Batches()[i];
        const auto& y = b.Batches()[i];
        if (x.firstIndex != y.firstIndex || x.indexCount != y.indexCount || x.texture != y.texture) return false;
    }
    return true;
}

// Screen-pixel bounds of quad i.
engine::Rect QuadBounds(const UiMeshBuilder& m, std::size_t i) {
    // Quad i owns the four vertices from i * 4 on, so i must be below QuadCount. Starting from
    // extreme values and taking the minimum and maximum makes the result independent of corner
    // order.
    Vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t k = 0; k < 4; ++k) {
        lo = glm::min(lo, m.Vertices()[i * 4 + k].position);
        hi = glm::max(hi, m.Vertices()[i * 4 + k].position);
    }
    return engine::Rect::MinMax(lo, hi);
}

TEST(UiMesh, QuadsLandOnScreenInDrawOrderWithGroupAlpha) {
    UiScene ui(540, 960);  // half scale
    auto& back = ui.ImageBox("back", nullptr, {100, 200}, {400, 200});
    auto& front = ui.ImageBox("front", nullptr, {0, 0}, {10, 10});
    back.GetNode().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    back.color = engine::Color(1, 0, 0, 1);
    UiMeshBuilder mesh;
    // Neither text nor textures are used here, so both sources can be null.
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    ASSERT_EQ(mesh.QuadCount(), 2u);
    // Half of the canvas rectangle: (100,200) becomes (50,100), and 400 x 200 becomes 200 x 100.
    const engine::Rect r = QuadBounds(mesh, 0);
    EXPECT_NEAR(r.x, 50, 1e-3f);
    EXPECT_NEAR(r.y, 100, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
    // The group's alpha of 0.5 multiplies the colour's own alpha of 1.
    EXPECT_EQ(mesh.Vertices()[0].rgba, UiMeshBuilder::PackColor({1, 0, 0, 0.5f}));
    EXPECT_EQ(mesh.Batches().size(), 1u) << "shapes share one batch";

    // Two separate reasons to draw nothing, one for each image: the front node is switched off,
    // and the back one has a group alpha of zero.
    front.GetNode().SetActive(false);
    back.GetNode().GetComponent<engine::CanvasGroup>()->alpha = 0.0f;
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    EXPECT_EQ(mesh.QuadCount(), 0u) << "inactive and fully transparent graphics are not drawn";
}

// A backdrop for the whole window is a batch of its own, in draw order, so
// that the renderer can draw it again over the bars; a change of the flag
// rebuilds the mesh.
TEST(UiMesh, AWholeWindowBackdropHasABatchOfItsOwnInDrawOrder) {
    UiScene ui;
    ui.ImageBox("under", nullptr, {0, 0}, {10, 10});
    auto& veil = ui.ImageBox("veil", nullptr, {0, 0}, {1080, 1920});
    veil.fillsWindow = true;
    ui.ImageBox("over", nullptr, {0, 0}, {10, 10});
    ui.ImageBox("over too", nullptr, {20, 0}, {10, 10});
    UiMeshBuilder mesh;
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    // Four images, but the flagged one splits the run: one quad before it, itself, and two after
    // it that share a batch.
    ASSERT_EQ(mesh.Batches().size(), 3u);
    const auto& b = mesh.Batches();
    EXPECT_FALSE(b[0].fillsWindow);
    EXPECT_TRUE(b[1].fillsWindow);
    EXPECT_FALSE(b[2].fillsWindow);
    // Each quad takes six indices, so the veil starts after the first six and the last batch holds
    // 2 * 6 = 12.
    EXPECT_EQ(b[1].firstIndex, 6u);
    EXPECT_EQ(b[1].indexCount, 6u);
    EXPECT_EQ(b[2].indexCount, 12u);

    // Only the flag changes, no vertex moves. Build must still notice it, and the four shapes then
    // fall into one batch.
    veil.fillsWindow = false;
    EXPECT_TRUE(mesh.Build(ui.driver.scene, nullptr, nullptr));
    EXPECT_EQ(mesh.Batches().size(), 1u);
}

TEST(UiMesh, FillCutsTheQuadOrPassesTheSweep) {
    struct Case {
        engine::Image::FillMethod method;
        engine::Image::Origin origin;
        float amount;
        float x0, x1;  // expected quad span, canvas units (screen = canvas here)
        float radial;
    };
    using M = engine::Image::FillMethod;
    using O = engine::Image::Origin;
    // The image is 400 wide, so an amount of 0.25 leaves 100 units at the side of the origin:
    // 0..100 from the left, 300..400 from the right. A radial fill keeps the whole quad and passes
    // its amount in extra.z, which stays 1 for the straight fills.
    const Case cases[] = {
        {M::Horizontal, O::Left, 0.25f, 0, 100, 1.0f},
        {M::Horizontal, O::Right, 0.25f, 300, 400, 1.0f},
        {M::Horizontal, O::Left, 3.0f, 0, 400, 1.0f},  // clamped
        {M::Radial360, O::Top, 0.3f, 0, 400, 0.3f},
    };
    for (const Case& c : cases) {
        UiScene ui;
        auto& img = ui.ImageBox("bar", nullptr, {0, 0}, {400, 50});
        img.type = engine::Image::Type::Filled;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillAmount = c.amount;
        UiMeshBuilder mesh;
        mesh.Build(ui.driver.scene, nullptr, nullptr);
        ASSERT_EQ(mesh.QuadCount(), 1u);
        const engine::Rect r = QuadBounds(mesh, 0);
        EXPECT_NEAR(r.x, c.x0, 1e-3f) << c.amount;
        EXPECT_NEAR(r.x + r.width, c.x1, 1e-3f) << c.amount;
        EXPECT_FLOAT_EQ(mesh.Vertices()[0].extra.z, c.radial);
    }
    // Outside the table, since the loop expects exactly one quad and an empty fill makes none.
    UiScene ui;
    auto& empty = ui.ImageBox("empty", nullptr, {0, 0}, {400, 50});
    empty.type = engine::Image::Type::Filled;
    empty.fillAmount = 0.0f;
    UiMeshBuilder mesh;
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    EXPECT_EQ(mesh.QuadCount(), 0u);
}

TEST(UiMesh, BatchesBreakOnlyWhereTheTextureChanges) {
    UiScene ui;
    // Shapes need no texture of their own, so they join a textured batch without breaking it. The
    // second run of gem cannot join the first, because skin is drawn between them.
    const char* sprites[] = {"", "gem", "", "gem", "skin", "missing", "gem"};
    float x = 0;
    for (const char* s : sprites) {
        auto& img = ui.ImageBox(s, nullptr, {x, 0}, {10, 10});
        if (*s) img.sprite = engine::Sprite::FromTexture(s);
        x += 20;
    }
    FakeTextures textures;
    UiMeshBuilder mesh;
    mesh.Build(ui.driver.scene, nullptr, &textures);
    EXPECT_EQ(mesh.QuadCount(), 6u) << "a texture that cannot load is not drawn";
    ASSERT_EQ(mesh.Batches().size(), 3u);
    EXPECT_EQ(mesh.Batches()[0].texture, textures.ids["gem"]);
    // Four quads of six indices: the shapes and gem images before skin.
    EXPECT_EQ(mesh.Batches()[0].indexCount, 4u * 6u);
    EXPECT_EQ(mesh.Batches()[1].texture, textures.ids["skin"]);
    EXPECT_EQ(mesh.Batches()[2].texture, textures.ids["gem"]);

    // Going from a texture source to none must also be noticed; the textured images then drop out.
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    EXPECT_EQ(mesh.QuadCount(), 2u) << "no texture source: only shapes";
}

// The kept mesh must change the frame any input changes, and then be exactly
// what a builder starting from nothing makes of the same canvas.
TEST(UiMesh, KeptMeshFollowsEveryKindOfChange) {
    // Half scale, so that the canvas and screen units differ here too.
    UiScene ui(540, 960);
    auto& panel = ui.Box("panel", nullptr, {100, 100}, {600, 800});
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    auto& bar = ui.ImageBox("bar", &panel, {20, 20}, {400, 40});
    bar.type = engine::Image::Type::Filled;
    bar.fillMethod = engine::Image::FillMethod::Horizontal;
    bar.fillAmount = 0.5f;
    auto& badge = ui.ImageBox("badge", &panel, {20, 100}, {64, 64});
    auto& label = ui.Box("label", &panel, {20, 200}, {500, 100}).AddComponent<engine::Text>();
    label.SetNumber(41);
    // Starts switched off so that a later case can show it.
    auto& hidden = ui.ImageBox("hidden", &panel, {300, 300}, {50, 50});
    hidden.GetNode().SetActive(false);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    auto* labelRect = label.GetRectTransform();
    // The changes add up, so their order matters. The corner radius case needs the rounded sprite
    // set just before it, and the bar's fill has to change before the bar is disabled. The scaler
    // case needs the new screen size: at 540x960 width and height both give a scale of 0.5, so the
    // match value would alter nothing, whereas 720/1080 and 1000/1920 differ. A new case must
    // likewise change something still visible at its place in the list.
    const Case cases[] = {
        {"counting number", [&] { label.SetNumber(42); }},
        {"same length text", [&] { label.SetText("43"); }},
        {"text colour", [&] { label.color = engine::Color(1, 0, 0, 1); }},
        {"image colour", [&] { badge.color = engine::Color(0, 1, 0, 1); }},
        {"tint", [&] { badge.tint = engine::Color(0.5f, 0.5f, 0.5f, 1); }},
        {"group alpha", [&] { group.alpha = 0.5f; }},
        {"moving label", [&] { labelRect->anchoredPosition += Vec2(3, 0); }},
        {"resized label", [&] { labelRect->sizeDelta = Vec2(500, 60); }},
        {"label alignment", [&] { label.alignment = engine::TextAnchor::MiddleRight; }},
        {"font size", [&] { label.fontSize = 30.0f; }},
        {"bold", [&] { label.bold = true; }},
        {"node scale", [&] { panel.SetLocalScale(engine::Vec3(1.2f, 1.2f, 1)); }},
        {"fill amount", [&] { bar.fillAmount = 0.75f; }},
        {"sprite", [&] { badge.sprite = engine::Sprite::Rounded(8.0f); }},
        {"corner radius", [&] { badge.sprite.cornerRadius = 12.0f; }},
        {"shown", [&] { hidden.GetNode().SetActive(true); }},
        {"hidden", [&] { badge.GetNode().SetActive(false); }},
        {"disabled", [&] { bar.SetEnabled(false); }},
        {"screen size", [&] { engine::Screen::width = 720; engine::Screen::height = 1000; }},
        {"scaler match", [&] { ui.scaler->matchWidthOrHeight = 1.0f; }},
    };
    FakeGlyphs glyphs;
    UiMeshBuilder kept;
    ASSERT_TRUE(kept.Build(ui.driver.scene, &glyphs, nullptr));
    // The bar, the badge and the two digits of 41 make four quads; the hidden image adds none.
    ASSERT_GT(kept.QuadCount(), 3u);
    for (const Case& c : cases) {
        // A copy, because the kept builder is about to build again and the old vertices are needed
        // for comparison.
        const std::vector<engine::ui_gl::UiVertex> before = kept.Vertices();
        c.change();
        EXPECT_TRUE(kept.Build(ui.driver.scene, &glyphs, nullptr)) << c.what;
        // Has nothing to reuse, so it shows what the scene should look like now. A part the kept
        // mesh failed to update shows up as a difference.
        UiMeshBuilder fresh;
        fresh.Build(ui.driver.scene, &glyphs, nullptr);
        EXPECT_TRUE(SameVertices(kept, fresh)) << c.what << ": the kept mesh differs from a fresh one";
        // The second half of the check: a change with no visible effect would also match a fresh
        // mesh and prove nothing. A different count settles it at once, which also keeps the loop
        // within both lists.
        bool differs = before.size() != kept.Vertices().size();
        for (std::size_t i = 0; !differs && i < before.size(); ++i)
            differs = before[i].position != kept.Vertices()[i].position || before[i].rgba != kept.Vertices()[i].rgba ||
                      before[i].uv != kept.Vertices()[i].uv || before[i].extra != kept.Vertices()[i].extra ||
                      before[i].kind != kept.Vertices()[i].kind;
        EXPECT_TRUE(differs) << c.what << ": the mesh did not change";
    }
}

TEST(UiMesh, UnchangedCanvasIsNotRebuiltAndMovedGraphicsKeepTheirQuads) {
    UiScene ui;
    auto& label = ui.Box("label", nullptr, {0, 0}, {400, 100}).AddComponent<engine::Text>();
    label.SetText("Floor 12");
    ui.ImageBox("back", nullptr, {0, 200}, {100, 100});
    FakeGlyphs glyphs;
    UiMeshBuilder mesh;
    ASSERT_TRUE(mesh.Build(ui.driver.scene, &glyphs, nullptr));
    const std::uint64_t made = mesh.GraphicsMade();
    // Counts graphics and not quads: the label is one, however many glyphs it has, and the image
    // is the other.
    EXPECT_EQ(made, 2u);
    // Each of these builds must report that nothing changed, and the rebuild count stays at the
    // first one.
    for (int frame = 0; frame < 3; ++frame) EXPECT_FALSE(mesh.Build(ui.driver.scene, &glyphs, nullptr));
    EXPECT_EQ(mesh.Rebuilds(), 1u) << "nothing changed: nothing rebuilt";

    // A label that only moves is re-placed, not laid out again.
    label.GetRectTransform()->anchoredPosition = Vec2(50, 60);
    EXPECT_TRUE(mesh.Build(ui.driver.scene, &glyphs, nullptr));
    // The mesh was rebuilt, since the positions differ, but the label's quads were reused.
    EXPECT_EQ(mesh.GraphicsMade(), made);
    label.SetText("Floor 13");
    EXPECT_TRUE(mesh.Build(ui.driver.scene, &glyphs, nullptr));
    EXPECT_EQ(mesh.GraphicsMade(), made + 1) << "only the changed label is made again";

    // A source the builder has not drawn with before makes everything anew.
    FakeGlyphs other;
    // The other source returns the same glyphs, so it is the source itself that counts. The label
    // and the image are both made again: one for the changed text above plus these two gives made
    // + 3.
    EXPECT_TRUE(mesh.Build(ui.driver.scene, &other, nullptr));
    EXPECT_EQ(mesh.GraphicsMade(), made + 3);
}

}  // namespace
