/*
 * Draws the UI with OpenGL from the mesh that UiMeshBuilder makes. Render does nothing without a
 * current context, creates the Gl state on first use, and calls Gl::Draw, which builds the mesh,
 * uploads it if it changed, and issues one draw call per batch plus those for the bars. While
 * building, the mesh asks GlyphAtlas and TextureCache for glyphs and textures, which create them
 * on demand, so GL uploads also happen inside Build. ReleaseGl drops all of it, and the next
 * Render starts afresh.
 */
#include "engine/ui/gl/UiRenderer.h"

#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Pointer.h"
#include "engine/io/Resources.h"
#include "engine/platform/GlApi.h"
#include "engine/ui/GeneratedTextures.h"
#include "engine/ui/Font.h"
#include "engine/ui/gl/UiMesh.h"
#include "engine/ui/gl/UiShader.h"

namespace engine {

namespace {

constexpr int ATLAS_SIZE = 1024;
constexpr float GLYPH_BASE_SIZE = 40.0f;  // pixels per em of the atlas glyphs
constexpr int GLYPH_PADDING = 5;          // distance field reach, pixels
constexpr unsigned char ON_EDGE = 128;

// Returns the shader even when it fails to compile: the log gets the reason, and the link step
// then reports its own failure.
GLuint Compile(GLenum type, const char* source) {
    const GLuint s = glCreateShader(type);
    const std::string text = gl::ShaderForPlatform(source);
    const char* sources[] = {text.c_str()};
    glShaderSource(s, 1, sources, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        LogError("UI shader does not compile: {}", log);
    }
    return s;
}

// Signed-distance glyphs packed on shelves into one R8 texture. A glyph is
// rasterised the first time it is drawn; when the atlas is full, new glyphs
// are left out (logged once) rather than evicting ones on screen.
class GlyphAtlas final : public ui_gl::IGlyphSource {
public:
    // 0 while there is no texture.
    GLuint texture = 0;

    // Needs a current context. The texture starts zeroed, so the gaps between glyphs read as 0
    // when filtering reaches into them.
    void Create() {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        std::vector<unsigned char> zeros(static_cast<std::size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, ATLAS_SIZE, ATLAS_SIZE, 0, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Entries and shelf position describe what is in the texture, so a new, empty texture
        // needs both reset.
        entries.clear();
        shelfX = shelfY = shelfHeight = 0;
    }
    void Destroy() {
        if (texture) glDeleteTextures(1, &texture);
        texture = 0;
        entries.clear();
    }

    // Glyphs that came out undrawable are stored as well, with drawn false, so each character and
    // face is rasterised at most once per atlas.
    bool Glyph(std::uint32_t cp, FontFace face, ui_gl::GlyphQuad& out) override {
        // The face takes the low two bits, which leaves room for four faces; 'A' is 65, so its
        // keys start at 260. A fifth face would collide with the next character.
        const std::uint64_t key = (static_cast<std::uint64_t>(cp) << 2) | static_cast<std::uint64_t>(face);
        auto it = entries.find(key);
        if (it == entries.end()) it = entries.emplace(key, Rasterise(cp, face)).first;
        if (!it->second.drawn) return false;
        out = it->second.quad;
        return true;
    }

private:
    struct Entry {
        ui_gl::GlyphQuad quad{};
        bool drawn = false;
    };

    // Makes the distance field, finds it a place and uploads it. Each early return hands back an
    // entry with drawn still false, which Glyph caches as "nothing to draw".
    Entry Rasterise(std::uint32_t cp, FontFace face) {
        Entry e;
        const Font& font = Fonts::Get(face);
        if (!font.Info()) return e;
        if (!font.Drawable(cp, GLYPH_BASE_SIZE, GLYPH_PADDING)) {
            if (!undrawableLogged) LogWarning("UI font has a glyph it cannot draw (too big, or its outline leaves its box): it is left out");
            undrawableLogged = true;
            return e;
        }
        if (!font.MakeDistanceField(cp, GLYPH_BASE_SIZE, GLYPH_PADDING, ON_EDGE, field)) return e;  // e.g. a space
        const int w = field.width, h = field.height, xoff = field.xoff, yoff = field.yoff;
        // One spare texel follows each glyph so that linear filtering does not pick up its
        // neighbour. At shelfX 1000 a glyph 30 wide needs 1031 and so opens a new shelf, one texel
        // above the tallest glyph of the last.
        if (shelfX + w + 1 > ATLAS_SIZE) {
            shelfX = 0;
            shelfY += shelfHeight + 1;
            shelfHeight = 0;
        }
        if (shelfY + h > ATLAS_SIZE || w + 1 > ATLAS_SIZE) {
            if (!fullLogged) LogWarning("UI glyph atlas is full: some characters are not drawn");
            fullLogged = true;
            return e;
        }
        // This runs during mesh.Build, before Draw binds its own textures, so changing the binding
        // here does not disturb a batch.
        glBindTexture(GL_TEXTURE_2D, texture);
        // Rows are tightly packed bytes; with GL's default alignment of 4, a glyph 13 wide would
        // be read as if its rows were 16 long.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, shelfX, shelfY, w, h, GL_RED, GL_UNSIGNED_BYTE, field.pixels.data());
        const float inv = 1.0f / ATLAS_SIZE;
        // The field's offset counts downwards and the quad's upwards: a yoff of -30 puts the top
        // edge 30 above the baseline.
        e.quad.offset = Vec2(static_cast<float>(xoff), static_cast<float>(-yoff));
        e.quad.size = Vec2(static_cast<float>(w), static_cast<float>(h));
        e.quad.uv0 = Vec2(static_cast<float>(shelfX) * inv, static_cast<float>(shelfY) * inv);
        e.quad.uv1 = Vec2(static_cast<float>(shelfX + w) * inv, static_cast<float>(shelfY + h) * inv);
        e.quad.baseSize = GLYPH_BASE_SIZE;
        e.drawn = true;
        shelfX += w + 1;
        shelfHeight = std::max(shelfHeight, h);
        return e;
    }

    std::unordered_map<std::uint64_t, Entry> entries;
    Font::DistanceField field;  // reused from glyph to glyph
    // Where the next glyph goes: x along the current shelf, the shelf's own y, and the height of
    // its tallest glyph so far.
    int shelfX = 0, shelfY = 0, shelfHeight = 0;
    bool fullLogged = false;
    bool undrawableLogged = false;
};

// Textures by resource name, loaded once; a name that fails is remembered
// (and logged once) so it is not retried every frame.
class TextureCache final : public ui_gl::ITextureSource {
public:
    // Ids index the textures list, and a name that failed is stored as -1. pixelSize is written
    // only on success.
    int Texture(const std::string& name, Vec2& pixelSize) override {
        auto it = byName.find(name);
        if (it == byName.end()) it = byName.emplace(name, Load(name)).first;
        if (it->second < 0) return -1;
        pixelSize = textures[static_cast<std::size_t>(it->second)].size;
        return it->second;
    }
    // The id must be one that Texture returned and not -1; callers test for that first.
    GLuint Handle(int id) const { return textures[static_cast<std::size_t>(id)].handle; }
    // The names are forgotten together with the textures, because the ids they map to would
    // otherwise point into an emptied list.
    void Destroy() {
        for (const auto& t : textures) glDeleteTextures(1, &t.handle);
        textures.clear();
        byName.clear();
    }

private:
    struct Entry {
        GLuint handle;
        Vec2 size;
    };
    // Generated images are looked up first, so one of them hides a resource file of the same name.
    int Load(const std::string& name) {
        if (const PixelImage* made = GeneratedTextures::Find(name); made && made->Valid())
            return Upload(made->rgba.data(), made->width, made->height);
        const std::string file = Resources::Find(name);
        int w = 0, h = 0, n = 0;
        // The last argument makes stb_image deliver four channels whatever the file holds,
        // matching the RGBA upload; n receives the file's own count and is not used.
        unsigned char* pixels = file.empty() ? nullptr : stbi_load(file.c_str(), &w, &h, &n, 4);
        if (!pixels) {
            LogWarning("UI texture '{}' cannot be loaded{}", name, file.empty() ? ": no such resource" : "");
            return -1;
        }
        // glTexImage2D copies the pixels, so they can be freed right after.
        const int id = Upload(pixels, w, h);
        stbi_image_free(pixels);
        return id;
    }
    // Appends the texture and returns its index. Single entries are never removed, so an id stays
    // good until Destroy.
    int Upload(const unsigned char* pixels, int w, int h) {
        GLuint handle = 0;
        glGenTextures(1, &handle);
        glBindTexture(GL_TEXTURE_2D, handle);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textures.push_back({handle, Vec2(static_cast<float>(w), static_cast<float>(h))});
        return static_cast<int>(textures.size()) - 1;
    }
    std::vector<Entry> textures;
    std::unordered_map<std::string, int> byName;
};

}  // namespace

// Everything that lives in the GL context, plus the mesh builder. Keeping them together means that
// a new context also gets a new builder, whose first Build reports a change and so fills the new
// buffers.
struct UiRenderer::Gl {
    GLuint program = 0, vao = 0, vbo = 0, ebo = 0;
    GLint screenLoc = -1;
    GLuint iconTexture = 0;
    // Allocated buffer sizes, not the bytes in use.
    std::size_t vboBytes = 0, eboBytes = 0;
    std::uint64_t uploads = 0;
    GlyphAtlas atlas;
    TextureCache textures;
    ui_gl::UiMeshBuilder mesh;

    void Create() {
        const GLuint vs = Compile(GL_VERTEX_SHADER, ui_gl::UI_VERTEX_SHADER);
        const GLuint fs = Compile(GL_FRAGMENT_SHADER, ui_gl::UI_FRAGMENT_SHADER);
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        // The program keeps attached shaders alive, so these calls only mark them to go when it is
        // deleted.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            glGetProgramInfoLog(program, sizeof log, nullptr, log);
            LogError("UI shader does not link: {}", log);
        }
        // glUniform calls act on the program in use, so this has to come first. The sampler units
        // are stored in the program and need setting only once: 0 atlas, 1 batch texture, 2 icons.
        glUseProgram(program);
        screenLoc = glGetUniformLocation(program, "uScreen");
        glUniform1i(glGetUniformLocation(program, "uAtlas"), 0);
        glUniform1i(glGetUniformLocation(program, "uTexture"), 1);
        glUniform1i(glGetUniformLocation(program, "uIcons"), 2);
        int iconW = 0, iconH = 0;
        const std::vector<float> icons = ui_gl::IconTexels(iconW, iconH);
        glGenTextures(1, &iconTexture);
        glBindTexture(GL_TEXTURE_2D, iconTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, iconW, iconH, 0, GL_RGBA, GL_FLOAT, icons.data());
        // The texels are data, so blending neighbours would mix unrelated numbers. The minifying
        // filter must also be set because GL's default expects mipmaps, which this texture lacks.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ebo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The vertex array remembers its element buffer, which is why Draw binds only vao and vbo
        // and still reaches ebo.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
        using V = ui_gl::UiVertex;
        const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
        glEnableVertexAttribArray(0);
        // Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo
        // must be bound before these. The locations 0 to 4 have to agree with the vertex shader's
        // inputs.
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, uv)));
        glEnableVertexAttribArray(2);
        // Normalised, so the bytes 0 to 255 arrive in the shader as 0 to 1; PackColor's low byte,
        // r, comes first in little-endian memory.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), at(offsetof(V, rgba)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, kind)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(V), at(offsetof(V, extra)));
        glBindVertexArray(0);
        atlas.Create();
    }

    // Needs the context the objects were made in to be current; ReleaseGl checks that there is
    // one.
    void Destroy() {
        atlas.Destroy();
        textures.Destroy();
        if (iconTexture) glDeleteTextures(1, &iconTexture);
        iconTexture = 0;
        if (ebo) glDeleteBuffers(1, &ebo);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
        program = vao = vbo = ebo = 0;
    }

    // Backdrops for the whole window again, each stretched over the whole
    // drawable and cut to the bars around the play area (nothing else of the
    // UI reaches them), in their order: a popup dims the whole page.
    int DrawOverBars() {
        // Relies on Draw having left the program, vertex array, atlas and icon textures bound, so
        // it must be called before Draw unbinds the vertex array.
        const auto& batches = mesh.Batches();
        if ((Screen::x <= 0 && Screen::y <= 0) ||
            std::none_of(batches.begin(), batches.end(), [](const ui_gl::UiBatch& b) { return b.fillsWindow; }))
            return 0;
        // A spare pixel for an odd split, as the bars' gradient has.
        const int w = Screen::width + 2 * Screen::x + 1, h = Screen::height + 2 * Screen::y + 1;
        // For a play area of 800 by 600 with x = 100 and y = 0, w is 1001 and h 601: the left bar
        // covers 0 to 100, the right one starts at 900 and is 101 wide, the bottom one is empty
        // and the top one is the single spare row.
        const int top = Screen::y + Screen::height, right = Screen::x + Screen::width;
        const int bars[4][4] = {{0, 0, w, Screen::y}, {0, top, w, h - top}, {0, 0, Screen::x, h}, {right, 0, w - right, h}};
        // Only the viewport grows, while uScreen keeps the play area's size; that is what
        // stretches the backdrops over the whole drawable.
        glViewport(0, 0, w, h);
        glEnable(GL_SCISSOR_TEST);
        int calls = 0;
        for (const auto& bar : bars) {
            if (bar[2] <= 0 || bar[3] <= 0) continue;
            glScissor(bar[0], bar[1], bar[2], bar[3]);
            for (const ui_gl::UiBatch& b : batches) {
                if (!b.fillsWindow || b.indexCount == 0) continue;
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, b.texture >= 0 ? textures.Handle(b.texture) : atlas.texture);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                               reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
                ++calls;
            }
        }
        // Puts back the play area's viewport and turns scissoring off, which would otherwise clip
        // later drawing to the last bar.
        glDisable(GL_SCISSOR_TEST);
        glViewport(Screen::x, Screen::y, Screen::width, Screen::height);
        return calls;
    }

    int Draw(const Scene& scene) {
        // Comes before any state is set, since building may bind textures to upload new glyphs and
        // images.
        const bool changed = mesh.Build(scene, &atlas, &textures);
        const auto& verts = mesh.Vertices();
        const auto& idx = mesh.Indices();
        // Returning without an upload loses nothing: going from an empty mesh to one with quads is
        // itself a change, so the next such build uploads everything.
        if (idx.empty()) return 0;

        // These three switches are put back at the end. The blend function, program, framebuffer
        // and viewport stay as set here.
        const GLboolean depthWas = glIsEnabled(GL_DEPTH_TEST);
        const GLboolean blendWas = glIsEnabled(GL_BLEND);
        const GLboolean cullWas = glIsEnabled(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha gets its own factors so that the target's coverage is kept: alpha 0.5 over an
        // opaque pixel gives 0.5 + 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(Screen::x, Screen::y, Screen::width, Screen::height);

        glUseProgram(program);
        glUniform2f(screenLoc, static_cast<float>(Screen::width), static_cast<float>(Screen::height));
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // The buffers keep the last mesh: upload only what changed.
        if (changed) {
            const std::size_t vBytes = verts.size() * sizeof(ui_gl::UiVertex);
            const std::size_t iBytes = idx.size() * sizeof(std::uint32_t);
            // Grow only; later frames rewrite the same storage.
            if (vBytes > vboBytes) {
                // Doubling leaves room to grow: a mesh of 10,000 bytes gets 20,000, and the
                // storage is not reallocated until that is exceeded. The old contents are dropped,
                // which is fine as the whole mesh is written next.
                vboBytes = vBytes * 2;
                glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes), nullptr, GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vBytes), verts.data());
            if (iBytes > eboBytes) {
                eboBytes = iBytes * 2;
                glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboBytes), nullptr, GL_DYNAMIC_DRAW);
            }
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(iBytes), idx.data());
            ++uploads;
        }

        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, iconTexture);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlas.texture);
        int calls = 0;
        for (const ui_gl::UiBatch& b : mesh.Batches()) {
            if (b.indexCount == 0) continue;
            glActiveTexture(GL_TEXTURE1);
            // A batch with no texture of its own gets the atlas, so unit 1 never keeps one from an
            // earlier batch. The draw offset is in bytes: index 12 becomes 48.
            glBindTexture(GL_TEXTURE_2D, b.texture >= 0 ? textures.Handle(b.texture) : atlas.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(std::uint32_t)));
            ++calls;
        }
        calls += DrawOverBars();
        // Unbound so that an element buffer bound by later code does not replace the one recorded
        // in vao.
        glBindVertexArray(0);
        glActiveTexture(GL_TEXTURE0);
        if (depthWas) glEnable(GL_DEPTH_TEST);
        if (!blendWas) glDisable(GL_BLEND);
        if (cullWas) glEnable(GL_CULL_FACE);
        return calls;
    }
};

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() { ReleaseGl(); }

bool UiRenderer::HasGl() const { return gl != nullptr; }

// GL objects can be deleted only with a context current; without one, only the CPU side is freed.
// Calling it again does nothing.
void UiRenderer::ReleaseGl() {
    if (!gl) return;
    if (SDL_GL_GetCurrentContext()) gl->Destroy();
    gl.reset();
}

void UiRenderer::Render(Scene& scene) {
    // Cleared first, so a frame that returns early reports no draw calls or quads.
    drawCalls = 0;
    quads = 0;
    // Headless: no context, no GL at all.
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_GL_GetCurrentContext()) return;
    if (!gl) {
        gl = std::make_unique<Gl>();
        gl->Create();
    }
    drawCalls = gl->Draw(scene);
    quads = gl->mesh.QuadCount();
}

// Counts since the Gl state was created, so it falls back to 0 after ReleaseGl.
std::uint64_t UiRenderer::Uploads() const { return gl ? gl->uploads : 0; }

}  // namespace engine
