#pragma once
// The CPU half of UI drawing: walks the enabled canvases in drawing order and
// turns every visible Image and Text into quads in screen pixels, cut into
// batches wherever the texture changes. It knows nothing of GL, so headless
// tests can check what would be drawn; UiRenderer uploads and draws it.
//
// One vertex format serves all three kinds of quad, so a whole canvas is
// usually one batch: procedural shapes (signed distance in the shader),
// glyphs (signed-distance atlas) and textures (the batch's texture).
// Buffers are reused: after the first frames nothing is allocated.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

class Image;
class Scene;

namespace ui_gl {

enum class QuadMode : std::uint8_t { Shape = 0, Glyph = 1, Texture = 2 };

struct UiVertex {
    Vec2 position;      // screen pixels
    Vec2 uv;            // shape: local units from the shape centre; glyph/texture: texture coordinates
    std::uint32_t rgba; // colour, 8 bits per channel, r in the low byte
    Vec4 kind;          // x mode, y shape, z shape parameter (corner radius / ring thickness)
    Vec4 extra;         // xy shape half size (local units), z radial fill, w fill origin (+4 counter-clockwise)
};

struct UiBatch {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    int texture = -1;  // texture source id, -1 for none
};

// Where glyph quads come from: the renderer's atlas.
struct GlyphQuad {
    Vec2 offset;  // top-left corner from the pen position, y up, pixels at size `baseSize`
    Vec2 size;    // pixels at baseSize
    Vec2 uv0, uv1;
    float baseSize;
};
class IGlyphSource {
public:
    virtual ~IGlyphSource() = default;
    // False for glyphs with nothing to draw (space) or no room in the atlas.
    virtual bool Glyph(std::uint32_t codepoint, bool bold, GlyphQuad& out) = 0;
};
class ITextureSource {
public:
    virtual ~ITextureSource() = default;
    // Texture id for a resource name, or -1 when it cannot be loaded.
    virtual int Texture(const std::string& name, Vec2& pixelSize) = 0;
};

// The icon set as the shader reads it: RGBA float texels, one row per icon;
// texel 0 holds the primitive count, each primitive two texels
// (kind + 16 if it cuts, r, a) and (b, c).
std::vector<float> IconTexels(int& width, int& height);

class UiMeshBuilder {
public:
    // The scene's canvases. Either source may be null: text or textures are then left out.
    void Build(const Scene& scene, IGlyphSource* glyphs, ITextureSource* textures);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    std::size_t QuadCount() const { return vertices.size() / 4; }

    static std::uint32_t PackColor(const Color& c);

private:
    void AddImage(const Image& image, const RectLayout& layout, float alpha, float scale);
    void AddText(const Text& text, const RectLayout& layout, float alpha, float scale);
    void AddQuad(const Vec2 (&local)[4], const Mat3& toCanvas, float scale, const Vec2 (&uv)[4],
                 std::uint32_t rgba, const Vec4& kind, const Vec4& extra, int texture);

    IGlyphSource* glyphSource = nullptr;
    ITextureSource* textureSource = nullptr;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    std::vector<PlacedGlyph> glyphScratch;
};

}  // namespace ui_gl
}  // namespace engine
