/*
 * Builds the UI's vertices, indices and batches, redoing as little as it can. Build has Gather
 * record an Item for each enabled Image and Text, compares these with the items of the last build,
 * and stops there if nothing differs. Otherwise it copies the kept local quads of each unchanged
 * look, makes the rest with MakeImage or MakeText, and lets Place transform them to the screen and
 * cut batches. Items and local quads come in pairs, current and kept, swapped together at the end,
 * because an item's firstVertex indexes the quad list of its own build.
 */
#include "engine/ui/gl/UiMesh.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiWalk.h"

namespace engine::ui_gl {

// Packs r into the low byte and a into the high one, rounding to nearest: (1, 0.5, 0, 1) gives
// 255, 128, 0, 255, or 0xFF0080FF. Non-finite channels become 0 first, since converting NaN to an
// integer is undefined.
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
        // Primitives beyond the limit are dropped, which keeps the writes inside this icon's row;
        // texels past the last primitive stay zero.
        const std::size_t n = std::min<std::size_t>(shape.size(), MAX_ICON_PRIMITIVES);
        t[0] = static_cast<float>(n);
        for (std::size_t i = 0; i < n; ++i) {
            const IconPrimitive& p = shape[i];
            // Four floats make a texel, and texel 0 is the header: primitive 0 starts at float 4
            // and primitive 1 at float 12.
            float* a = t + 4 * (1 + 2 * i);
            // One float carries both the kind and the cut flag, which can be told apart only while
            // kinds stay below 16.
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

namespace {

Rect RectOf(const Vec4& v) { return Rect{v.x, v.y, v.z, v.w}; }

}  // namespace

bool UiMeshBuilder::Build(const Scene& scene, IGlyphSource* glyphs, ITextureSource* textures) {
    // Kept quads hold texture coordinates and ids handed out by the old sources, so a change of
    // source makes them all useless.
    if (glyphs != glyphSource || textures != textureSource) valid = false;
    glyphSource = glyphs;
    textureSource = textures;
    itemCount = 0;
    Gather(scene);

    // The comparison is exact and by position in the list, so a mere change of drawing order
    // counts as a difference too.
    bool same = valid && itemCount == keptCount;
    for (std::size_t i = 0; same && i < itemCount; ++i) {
        const Item& a = items[i];
        const Item& b = keptItems[i];
        same = a.scale == b.scale && a.toCanvas == b.toCanvas && a.look == b.look;
    }
    if (same) return false;

    local.clear();
    std::size_t cursor = 0;
    for (std::size_t i = 0; i < itemCount; ++i) {
        Item& item = items[i];
        item.firstVertex = static_cast<std::uint32_t>(local.size());
        item.texture = -1;
        // Only the look is matched here, not toCanvas or scale, so a graphic that has just moved
        // still finds its quads. A kept look's graphic pointer is compared but never followed, as
        // that component may have been destroyed since.
        if (const Item* old = valid ? Kept(item.look, cursor) : nullptr) {
            const auto from = keptLocal.begin() + old->firstVertex;
            local.insert(local.end(), from, from + old->vertexCount);
            // The texture id is a result of MakeImage and not part of the look, so it has to be
            // carried over with the quads.
            item.texture = old->texture;
        } else {
            if (item.look.isText) MakeText(*static_cast<const Text*>(item.look.graphic), item);
            else MakeImage(*static_cast<const Image*>(item.look.graphic), item, item.texture);
            ++graphicsMade;
        }
        item.vertexCount = static_cast<std::uint32_t>(local.size()) - item.firstVertex;
    }
    // Place reads items and local, so it must run before the swaps hand them over as the kept set.
    Place();
    std::swap(items, keptItems);
    std::swap(local, keptLocal);
    keptCount = itemCount;
    valid = true;
    ++rebuilds;
    return true;
}

void UiMeshBuilder::Gather(const Scene& scene) {
    for (Canvas* canvas : Canvas::InDrawOrder(scene)) {
        const float scale = canvas->ScaleFactor();
        auto visit = [&](Node& n, const ui_detail::WalkState& s) {
            // A node without a rectangle draws nothing itself, but returning true still lets its
            // children be visited.
            if (!s.hasRect) return true;
            for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
                Component& c = n.ComponentAt(i);
                if (!c.IsActiveAndEnabled()) continue;
                const auto* g = dynamic_cast<const Graphic*>(&c);
                if (!g) continue;
                if (g->GetKind() == Graphic::Kind::Image) ReadImage(*static_cast<const Image*>(g), s.layout, s.alpha, scale);
                else if (g->GetKind() == Graphic::Kind::Text) ReadText(*static_cast<const Text*>(g), s.layout, s.alpha, scale);
            }
            return true;
        };
        ui_detail::WalkCanvas(*canvas, visit);
    }
}

// Hands out the next slot, growing the list only when every slot is in use. The reference holds
// until the next call, which may reallocate items. Vertex range and texture are left from earlier
// use until Build sets them.
UiMeshBuilder::Item& UiMeshBuilder::NextItem(const Component& graphic, const RectLayout& layout, float scale) {
    if (itemCount == items.size()) items.emplace_back();
    Item& item = items[itemCount++];
    // Reset the look but keep the string's storage.
    std::string name = std::move(item.look.name);
    name.clear();
    // A slot may have held another kind of graphic; leftovers such as a text's wrap flag would
    // make equal looks compare as different.
    item.look = Look{};
    item.look.name = std::move(name);
    item.look.graphic = &graphic;
    const Rect& r = layout.rect;
    item.look.rect = Vec4(r.x, r.y, r.width, r.height);
    item.toCanvas = layout.toCanvas;
    item.scale = scale;
    return item;
}

// Copies whatever MakeImage's result depends on into the look. A new property that affects the
// quads must be added here and to Look, or a change to it will not show. Inherited alpha is folded
// into rgba, so a fading CanvasGroup remakes its graphics.
void UiMeshBuilder::ReadImage(const Image& image, const RectLayout& layout, float alpha, float scale) {
    Look& look = NextItem(image, layout, scale).look;
    Color c = image.color * image.tint;
    c.a *= alpha;
    look.rgba = PackColor(c);
    look.fill = image.DrawnFill();
    look.drawn = c.a > 0.0f && look.fill > 0.0f;
    look.type = static_cast<std::uint8_t>(image.type);
    look.fillMethod = static_cast<std::uint8_t>(image.fillMethod);
    look.fillOrigin = static_cast<std::uint8_t>(image.fillOrigin);
    look.fillClockwise = image.fillClockwise;
    look.preserveAspect = image.preserveAspect;
    look.fillsWindow = image.fillsWindow;
    const Sprite& sprite = image.sprite;
    look.shape = static_cast<std::uint8_t>(sprite.shape);
    look.cornerRadius = sprite.cornerRadius;
    look.thickness = sprite.thickness;
    look.icon = static_cast<int>(sprite.icon);
    // The name is recorded only where it is used, so a changed textureName on a procedural shape
    // does not remake its quads.
    if (sprite.shape == SpriteShape::Texture) look.name.assign(sprite.textureName);
}

void UiMeshBuilder::ReadText(const Text& text, const RectLayout& layout, float alpha, float scale) {
    Look& look = NextItem(text, layout, scale).look;
    look.isText = true;
    Color c = text.color * text.tint;
    c.a *= alpha;
    look.rgba = PackColor(c);
    look.drawn = c.a > 0.0f && !text.text.empty();
    // The font's address is compared, not its contents.
    look.font = &text.GetFont();
    look.fontSize = text.fontSize;
    look.lineSpacing = text.lineSpacing;
    look.minFontSize = text.minFontSize;
    look.alignment = static_cast<std::uint8_t>(text.alignment);
    look.face = text.Face();
    look.wrap = text.wrap;
    look.shrinkToFit = text.shrinkToFit;
    look.name.assign(text.text);
}

// Finds the kept item with an equal look. With A B C D kept and A C D now, A matches at 0, C
// misses at B and is found by the scan, and the cursor then stands at D. A failed search leaves
// the cursor alone, so after an inserted graphic the next one still matches at once.
const UiMeshBuilder::Item* UiMeshBuilder::Kept(const Look& look, std::size_t& cursor) const {
    // Graphics mostly come in the same order as last time: try the next one first.
    if (cursor < keptCount && keptItems[cursor].look == look) return &keptItems[cursor++];
    for (std::size_t j = 0; j < keptCount; ++j) {
        if (keptItems[j].look == look) {
            cursor = j + 1;
            return &keptItems[j];
        }
    }
    return nullptr;
}

// Copies the local quads and overwrites just the positions, leaving local untouched so that it can
// serve the next build.
void UiMeshBuilder::Place() {
    vertices.resize(local.size());
    for (std::size_t k = 0; k < local.size(); ++k) vertices[k] = local[k];
    batches.clear();
    for (std::size_t i = 0; i < itemCount; ++i) {
        const Item& item = items[i];
        if (item.vertexCount == 0) continue;
        for (std::uint32_t k = item.firstVertex; k < item.firstVertex + item.vertexCount; ++k)
            vertices[k].position = TransformPoint2D(item.toCanvas, local[k].position) * item.scale;
        // Shapes and glyphs ignore the bound texture, so they join any batch;
        // a backdrop for the whole window has one of its own.
        const std::uint32_t firstIndex = item.firstVertex / 4 * 6;
        const bool window = item.look.fillsWindow;
        // An untextured batch takes on the first texture that joins it. Shape, texture 3, glyphs,
        // texture 5 therefore make two batches: the first three items with texture 3, then texture
        // 5.
        if (batches.empty() || batches.back().fillsWindow != window) {
            batches.push_back({firstIndex, 0, item.texture, window});
        } else if (item.texture != -1 && batches.back().texture != item.texture) {
            if (batches.back().texture == -1) batches.back().texture = item.texture;
            else batches.push_back({firstIndex, 0, item.texture, window});
        }
        // Items lie back to back in local and empty ones add nothing, so a batch's indices stay
        // one unbroken run.
        batches.back().indexCount += item.vertexCount / 4 * 6;
    }
    // Every quad is two triangles of its own four vertices: the pattern only grows.
    const std::size_t need = vertices.size() / 4 * 6;
    if (indices.size() > need) indices.resize(need);
    // Quad q always has the same indices (quad 2 is 8, 9, 10, 8, 10, 11), so the existing ones
    // stay valid and only the missing tail is added.
    for (auto q = static_cast<std::uint32_t>(indices.size() / 6); indices.size() < need; ++q) {
        for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(q * 4 + k);
    }
}

void UiMeshBuilder::AddQuad(const Vec2 (&position)[4], const Vec2 (&uv)[4], std::uint32_t rgba, const Vec4& kind,
                            const Vec4& extra) {
    for (int k = 0; k < 4; ++k) local.push_back({position[k], uv[k], rgba, kind, extra});
}

void UiMeshBuilder::MakeImage(const Image& image, const Item& item, int& texture) {
    const Look& look = item.look;
    if (!look.drawn) return;
    Rect r = RectOf(look.rect);
    // Also keeps the aspect division below from dividing by zero.
    if (r.width == 0.0f || r.height == 0.0f) return;
    const Sprite& sprite = image.sprite;
    const float fill = look.fill;

    texture = -1;
    Vec2 texSize(1.0f);
    if (sprite.shape == SpriteShape::Texture) {
        if (!textureSource) return;
        texture = textureSource->Texture(sprite.textureName, texSize);
        // A texture that cannot be had leaves the image without quads, and that empty result is
        // kept like any other until the look changes.
        if (texture < 0) {
            texture = -1;
            return;
        }
        if (image.preserveAspect && texSize.x > 0.0f && texSize.y > 0.0f) {
            const float aspect = texSize.x / texSize.y;
            const Vec2 centre = r.Center();
            Vec2 size = r.Size();
            // The picture is fitted inside the rectangle and centred: a square texture in 200 by
            // 100 is drawn at 100 by 100.
            if (size.x / size.y > aspect) size.x = size.y * aspect;
            else size.y = size.x / aspect;
            r = Rect{centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
        }
    }
    const Vec2 centre = r.Center();
    const Vec2 half = r.Size() * 0.5f;

    // Horizontal fill clips the quad (the sprite is cut, not squeezed).
    float u0 = 0.0f, u1 = 1.0f;
    // With fill 0.25, u runs from 0 to 0.25 from the left, or from 0.75 to 1 with origin Right,
    // and the corners below are cut to match.
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Horizontal) {
        if (image.fillOrigin == Image::Origin::Right) u0 = 1.0f - fill;
        else u1 = fill;
    }
    const float x0 = r.x + r.width * u0, x1 = r.x + r.width * u1;
    const Vec2 quad[4] = {{x0, r.y}, {x1, r.y}, {x1, r.y + r.height}, {x0, r.y + r.height}};

    float radial = 1.0f;
    float origin = 0.0f;
    if (image.type == Image::Type::Filled && image.fillMethod == Image::FillMethod::Radial360) {
        radial = fill;
        origin = static_cast<float>(image.fillOrigin) + (image.fillClockwise ? 0.0f : 4.0f);
    }
    // Half size and centre come from the uncut rectangle, so a clipped quad shows part of the full
    // shape, not a smaller one.
    const Vec4 extra(half, radial, origin);
    if (texture >= 0) {
        // Image rows are stored top first.
        const Vec2 uv[4] = {{u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}, {u0, 0.0f}};
        AddQuad(quad, uv, look.rgba, Vec4(float(QuadMode::Texture), 0, 0, 0), extra);
    } else {
        Vec2 uv[4];
        for (int k = 0; k < 4; ++k) uv[k] = quad[k] - centre;
        float param = sprite.shape == SpriteShape::Ring ? sprite.thickness : sprite.cornerRadius;
        // For an icon the parameter is its row in the IconTexels table.
        if (sprite.shape == SpriteShape::Icon) param = static_cast<float>(sprite.icon);
        AddQuad(quad, uv, look.rgba, Vec4(float(QuadMode::Shape), float(sprite.shape), param, 0.0f), extra);
    }
}

void UiMeshBuilder::MakeText(const Text& text, const Item& item) {
    const Look& look = item.look;
    if (!glyphSource || !look.drawn) return;
    text.LayoutInRect(RectOf(look.rect), glyphScratch);
    const Vec4 kind(float(QuadMode::Glyph), 0, 0, 0);
    GlyphQuad g{};
    for (const PlacedGlyph& pg : glyphScratch) {
        // Skipping a glyph leaves its gap, since the layout has already advanced the pen past it.
        if (!glyphSource->Glyph(pg.codepoint, look.face, g)) continue;
        // Scales atlas pixels to the text size: size 20 from glyphs made at 40 gives 0.5.
        const float k = pg.size / g.baseSize;
        const Vec2 tl = pg.origin + g.offset * k;
        const Vec2 sz = g.size * k;
        const Vec2 quad[4] = {{tl.x, tl.y - sz.y}, {tl.x + sz.x, tl.y - sz.y}, {tl.x + sz.x, tl.y}, {tl.x, tl.y}};
        const Vec2 uv[4] = {{g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, {g.uv0.x, g.uv0.y}};
        AddQuad(quad, uv, look.rgba, kind, Vec4(0.0f));
    }
}

}  // namespace engine::ui_gl
