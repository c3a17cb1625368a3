#include "engine/ui/gl/UiMesh.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui_gl {

std::uint32_t UiMeshBuilder::PackColor(const Color& c) {
    const auto ch = [](float v) { return static_cast<std::uint32_t>(Clamp01(IsFinite(v) ? v : 0.0f) * 255.0f + 0.5f); };
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (ch(c.a) << 24);
}

std::vector<float> IconTexels(int& width, int& height) {
    width = 1 + 2 * MAX_ICON_PRIMITIVES;
    height = static_cast<int>(Icon::Count);
    std::vector<float> texels(static_cast<std::size_t>(width * height) * 4, 0.0f);
    for (int row = 0; row < height; ++row) {
        const auto shape = IconShape(static_cast<Icon>(row));
        float* t = &texels[static_cast<std::size_t>(row * width) * 4];
        const std::size_t n = std::min<std::size_t>(shape.size(), MAX_ICON_PRIMITIVES);
        t[0] = static_cast<float>(n);
        for (std::size_t i = 0; i < n; ++i) {
            const IconPrimitive& p = shape[i];
            float* a = t + 4 * (1 + 2 * i);
            a[0] = static_cast<float>(static_cast<int>(p.kind) + (p.subtract ? 16 : 0));
            a[1] = p.r;
            a[2] = p.a.x;
            a[3] = p.a.y;
            a[4] = p.b.x;
            a[5] = p.b.y;
            a[6] = p.c.x;
            a[7] = p.c.y;
        }
    }
    return texels;
}

void UiMeshBuilder::Build(const Scene& scene, IGlyphSource* glyphs, ITextureSource* textures) {
    glyphSource = glyphs;
    textureSource = textures;
    vertices.clear();
    indices.clear();
    batches.clear();
    for (Canvas* canvas : Canvas::InDrawOrder(scene)) {
        const float scale = canvas->ScaleFactor();
        auto visit = [&](Node& n, const ui_detail::WalkState& s) {
            if (!s.hasRect) return true;
            for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
                Component& c = n.ComponentAt(i);
                if (!c.IsActiveAndEnabled()) continue;
                if (const auto* image = dynamic_cast<const Image*>(&c)) AddImage(*image, s.layout, s.alpha, scale);
                else if (const auto* text = dynamic_cast<const Text*>(&c)) AddText(*text, s.layout, s.alpha, scale);
            }
            return true;
        };
        ui_detail::WalkCanvas(*canvas, visit);
    }
}

void UiMeshBuilder::AddQuad(const Vec2 (&local)[4], const Mat3& toCanvas, float scale, const Vec2 (&uv)[4],
                            std::uint32_t rgba, const Vec4& kind, const Vec4& extra, int texture) {
    // Shapes and glyphs ignore the bound texture, so they join any batch.
    if (batches.empty()) {
        batches.push_back({static_cast<std::uint32_t>(indices.size()), 0, texture});
    } else if (texture != -1 && batches.back().texture != texture) {
        if (batches.back().texture == -1) batches.back().texture = texture;
        else batches.push_back({static_cast<std::uint32_t>(indices.size()), 0, texture});
    }
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (int k = 0; k < 4; ++k) {
        vertices.push_back({TransformPoint2D(toCanvas, local[k]) * scale, uv[k], rgba, kind, extra});
    }
    for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
    batches.back().indexCount += 6;
}

void UiMeshBuilder::AddImage(const Image& image, const RectLayout& layout, float alpha, float scale) {
    Color c = image.color * image.tint;
    c.a *= alpha;
    const float fill = image.DrawnFill();
    if (c.a <= 0.0f || fill <= 0.0f) return;
    Rect r = layout.rect;
    if (r.width == 0.0f || r.height == 0.0f) return;
    const Sprite& sprite = image.sprite;

    int texture = -1;
    Vec2 texSize(1.0f);
    if (sprite.shape == SpriteShape::Texture) {
        if (!textureSource) return;
        texture = textureSource->Texture(sprite.textureName, texSize);
        if (texture < 0) return;
        if (image.preserveAspect && texSize.x > 0.0f && texSize.y > 0.0f) {
            const float aspect = texSize.x / texSize.y;
            const Vec2 centre = r.Center();
            Vec2 size = r.Size();
            if (size.x / size.y > aspect) size.x = size.y * aspect;
            else size.y = size.x / aspect;
            r = Rect{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
        }
    }
    const Vec2 centre = r.Center();
    const Vec2 half = r.Size() * 0.5f;

    // Horizontal fill clips the quad (the sprite is cut, not squeezed).
    float u0 = 0.0f, u1 = 1.0f;
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Horizontal) {
        if (image.fillOrigin == Image::Origin::Right) u0 = 1.0f - fill;
        else u1 = fill;
    }
    const float x0 = r.x + r.width * u0, x1 = r.x + r.width * u1;
    const Vec2 local[4] = {{x0, r.y}, {x1, r.y}, {x1, r.y + r.height}, {x0, r.y + r.height}};

    float radial = 1.0f;
    float origin = 0.0f;
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
        radial = fill;
        origin = static_cast<float>(image.fillOrigin) + (image.fillClockwise ? 0.0f : 4.0f);
    }
    const Vec4 extra(half, radial, origin);
    if (texture >= 0) {
        // Image rows are stored top first.
        const Vec2 uv[4] = {{u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}, {u0, 0.0f}};
        AddQuad(local, layout.toCanvas, scale, uv, PackColor(c), Vec4(float(QuadMode::Texture), 0, 0, 0), extra, texture);
    } else {
        Vec2 uv[4];
        for (int k = 0; k < 4; ++k) uv[k] = local[k] - centre;
        float param = sprite.shape == SpriteShape::Ring ? sprite.thickness : sprite.cornerRadius;
        if (sprite.shape == SpriteShape::Icon) param = static_cast<float>(sprite.icon);
        AddQuad(local, layout.toCanvas, scale, uv, PackColor(c),
                Vec4(float(QuadMode::Shape), float(sprite.shape), param, 0.0f), extra, -1);
    }
}

void UiMeshBuilder::AddText(const Text& text, const RectLayout& layout, float alpha, float scale) {
    if (!glyphSource || text.text.empty()) return;
    Color c = text.color * text.tint;
    c.a *= alpha;
    if (c.a <= 0.0f) return;
    text.LayoutInRect(layout.rect, glyphScratch);
    const std::uint32_t rgba = PackColor(c);
    const Vec4 kind(float(QuadMode::Glyph), 0, 0, 0);
    GlyphQuad g{};
    for (const PlacedGlyph& pg : glyphScratch) {
        if (!glyphSource->Glyph(pg.codepoint, text.bold, g)) continue;
        const float k = pg.size / g.baseSize;
        const Vec2 tl = pg.origin + g.offset * k;
        const Vec2 sz = g.size * k;
        const Vec2 local[4] = {{tl.x, tl.y - sz.y}, {tl.x + sz.x, tl.y - sz.y}, {tl.x + sz.x, tl.y}, {tl.x, tl.y}};
        const Vec2 uv[4] = {{g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, {g.uv0.x, g.uv0.y}};
        AddQuad(local, layout.toCanvas, scale, uv, rgba, kind, Vec4(0.0f), -1);
    }
}

}  // namespace engine::ui_gl
