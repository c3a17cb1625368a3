#pragma once
// The CPU half of UI drawing: walks the enabled canvases in drawing order and
// turns every visible Image and Text into quads in screen pixels, cut into
// batches wherever the texture changes. It knows nothing of GL, so headless
// tests can check what would be drawn; UiRenderer uploads and draws it.
//
// One vertex format serves all three kinds of quad, so a whole canvas is
// usually one batch: procedural shapes (signed distance in the shader),
// glyphs (signed-distance atlas) and textures (the batch's texture).
// The mesh is kept between frames. Each frame the walk gathers what every
// graphic's quads depend on (its look: text, colour, sprite, fill, rect; and
// its placement on screen) and compares it with the last frame's: an
// unchanged canvas costs the walk only, a graphic that only moved is
// re-placed from its kept quads, and only a changed look is laid out again.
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
    bool fillsWindow = false;  // drawn again, stretched, over the bars around the play area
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
    virtual bool Glyph(std::uint32_t codepoint, FontFace face, GlyphQuad& out) = 0;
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
    // The scene's canvases. Either source may be null: text or textures are
    // then left out. True when the mesh differs from the last call's.
    bool Build(const Scene& scene, IGlyphSource* glyphs, ITextureSource* textures);

    const std::vector<UiVertex>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    const std::vector<UiBatch>& Batches() const { return batches; }
    std::size_t QuadCount() const { return vertices.size() / 4; }
    // Builds that changed the mesh, and graphics whose quads were made anew
    // (text laid out, sprite read) rather than kept, since construction.
    std::uint64_t Rebuilds() const { return rebuilds; }
    std::uint64_t GraphicsMade() const { return graphicsMade; }

    static std::uint32_t PackColor(const Color& c);

private:
    // Everything a graphic's quads in its own local space depend on.
    struct Look {
        const Component* graphic = nullptr;
        bool isText = false;
        bool drawn = false;  // visible at all: some alpha, some fill, some text
        std::uint32_t rgba = 0;
        Vec4 rect{0.0f};  // x, y, width, height
        // Image
        std::uint8_t type = 0, fillMethod = 0, fillOrigin = 0, shape = 0;
        bool fillClockwise = false, preserveAspect = false, fillsWindow = false;
        float fill = 0.0f, cornerRadius = 0.0f, thickness = 0.0f;
        int icon = 0;
        // Text
        const void* font = nullptr;
        float fontSize = 0.0f, lineSpacing = 0.0f, minFontSize = 0.0f;
        std::uint8_t alignment = 0;
        FontFace face = FontFace::Regular;
        bool wrap = false, shrinkToFit = false;
        std::string name;  // the text, or the texture name

        bool operator==(const Look&) const = default;
    };
    struct Item {
        Look look;
        Mat3 toCanvas{1.0f};
        float scale = 1.0f;
        std::uint32_t firstVertex = 0, vertexCount = 0;
        int texture = -1;
    };

    void Gather(const Scene& scene);
    void ReadImage(const Image& image, const RectLayout& layout, float alpha, float scale);
    void ReadText(const Text& text, const RectLayout& layout, float alpha, float scale);
    Item& NextItem(const Component& graphic, const RectLayout& layout, float scale);
    const Item* Kept(const Look& look, std::size_t& cursor) const;
    void MakeImage(const Image& image, const Item& item, int& texture);
    void MakeText(const Text& text, const Item& item);
    void AddQuad(const Vec2 (&position)[4], const Vec2 (&uv)[4], std::uint32_t rgba, const Vec4& kind,
                 const Vec4& extra);
    void Place();

    IGlyphSource* glyphSource = nullptr;
    ITextureSource* textureSource = nullptr;
    bool valid = false;
    // This frame's graphics and the last built ones; vectors only grow (their
    // strings keep their capacity), the counts say how many are in use.
    std::vector<Item> items, keptItems;
    std::size_t itemCount = 0, keptCount = 0;
    // Quads in each graphic's local space, for this and the last build.
    std::vector<UiVertex> local, keptLocal;
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;
    std::vector<PlacedGlyph> glyphScratch;
    std::uint64_t rebuilds = 0, graphicsMade = 0;
};

}  // namespace ui_gl
}  // namespace engine
