#include <gtest/gtest.h>

#include <map>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/gl/UiMesh.h"
#include "tests/engine/ui/UiFixture.h"

using engine::Vec2;
using engine::ui_gl::UiMeshBuilder;
using enginetest::UiScene;

namespace {

// Hands out ids in the order names are first asked for; "missing" fails.
struct FakeTextures : engine::ui_gl::ITextureSource {
    std::map<std::string, int> ids;
    int Texture(const std::string& name, Vec2& size) override {
        if (name == "missing") return -1;
        size = Vec2(64, 32);
        return ids.emplace(name, static_cast<int>(ids.size())).first->second;
    }
};

// Screen-pixel bounds of quad i.
engine::Rect QuadBounds(const UiMeshBuilder& m, std::size_t i) {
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
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    ASSERT_EQ(mesh.QuadCount(), 2u);
    const engine::Rect r = QuadBounds(mesh, 0);
    EXPECT_NEAR(r.x, 50, 1e-3f);
    EXPECT_NEAR(r.y, 100, 1e-3f);
    EXPECT_NEAR(r.width, 200, 1e-3f);
    EXPECT_NEAR(r.height, 100, 1e-3f);
    EXPECT_EQ(mesh.Vertices()[0].rgba, UiMeshBuilder::PackColor({1, 0, 0, 0.5f}));
    EXPECT_EQ(mesh.Batches().size(), 1u) << "shapes share one batch";

    front.GetNode().SetActive(false);
    back.GetNode().GetComponent<engine::CanvasGroup>()->alpha = 0.0f;
    mesh.Build(ui.driver.scene, nullptr, nullptr);
    EXPECT_EQ(mesh.QuadCount(), 0u) << "inactive and fully transparent graphics are not drawn";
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
    EXPECT_EQ(mesh.Batches()[0].indexCount, 4u * 6u);
    EXPECT_EQ(mesh.Batches()[1].texture, textures.ids["skin"]);
    EXPECT_EQ(mesh.Batches()[2].texture, textures.ids["gem"]);

    mesh.Build(ui.driver.scene, nullptr, nullptr);
    EXPECT_EQ(mesh.QuadCount(), 2u) << "no texture source: only shapes";
}

}  // namespace
