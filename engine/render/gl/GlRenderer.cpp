/*
 * Turns a scene into a short series of OpenGL draws, one frame at a time. Init links the programs
 * and uploads the built-in meshes, and has to succeed before Render does more than reset the
 * statistics. Render clears the target, fills the bars and lets the draw list collect, which calls
 * back into the mesh lookups here to choose geometry. BuildBatches then sorts that list and
 * flattens it into the shared instance and strip arrays, and DrawBatches uploads both and walks
 * the batches. Batches hold offsets into those arrays, so nothing may reorder them between the two
 * steps.
 */
#include "engine/render/gl/GlRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/io/Resources.h"
#include "engine/platform/GlApi.h"
#include "engine/scene/Scene.h"

namespace engine::gl {

namespace {

// The vertex and instance inputs of every mesh program: one layout, one VAO per mesh.
#define MESH_INPUTS \
    "#version 330 core\n" \
    "layout(location = 0) in vec3 aPos;\n" \
    "layout(location = 1) in vec3 aNormal;\n" \
    "layout(location = 2) in vec4 iModel0;\n" \
    "layout(location = 3) in vec4 iModel1;\n" \
    "layout(location = 4) in vec4 iModel2;\n" \
    "layout(location = 5) in vec4 iModel3;\n" \
    "layout(location = 6) in vec4 iColorA;\n" \
    "layout(location = 7) in vec4 iColorB;\n" \
    "layout(location = 8) in vec4 iParams;\n" \
    "layout(location = 9) in float aAlpha;\n" \
    "uniform mat4 uViewProj;\n"

// Dividing by the squared column lengths before multiplying by the matrix equals the inverse
// transpose for rotation and scale. With a scale of 2 along x, the normal's x is divided by 4 and
// then doubled, leaving the half it needs. The 1e-8 floor avoids a division by zero when an axis
// is scaled flat. The result is not unit length, so the fragment shader normalizes it. vHeight
// runs from 0 to 1 for a mesh spanning -0.5 to 0.5 in y.
const char* MESH_VS = MESH_INPUTS R"(
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vColorA;
out vec4 vColorB;
out vec4 vParams;
out float vHeight;
out float vAlpha;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
    vAlpha = aAlpha;
    // Normal matrix of a translate-rotate-scale pose without an inverse.
    mat3 m = mat3(model);
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorldPos = world.xyz;
    vColorA = iColorA;
    vColorB = iColorB;
    vParams = iParams;
    vHeight = aPos.y + 0.5;
    gl_Position = uViewProj * world;
}
)";

// uMode takes the MODE_ constants, so the numbers here must change with them. An orthographic view
// uses one view direction for every fragment, a perspective one aims at the camera position.
// Diffuse light scales the colour between 0.62 and 1, and an emission of 1 cancels that shading.
// The rim grows as the surface turns away: facing 0.5 with power 2 and strength 0.8 gives 0.25 *
// 0.8 = 0.2, which colorB's alpha scales before it mixes in colorB.
const char* MESH_FS = R"(#version 330 core
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vColorA;
in vec4 vColorB;
in vec4 vParams;
in float vHeight;
in float vAlpha;
uniform int uMode;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uOrtho;
uniform vec3 uLight;
out vec4 fragColor;
void main() {
    if (uMode == 2) {
        fragColor = mix(vColorB, vColorA, clamp(vHeight, 0.0, 1.0));
        return;
    }
    if (uMode == 1) {
        fragColor = vec4(vColorA.rgb, vColorA.a * vAlpha);
        return;
    }
    vec3 n = normalize(vNormal);
    vec3 v = uOrtho == 1 ? -uCamForward : normalize(uCamPos - vWorldPos);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float diffuse = max(dot(n, normalize(uLight)), 0.0);
    // vParams: rim power, rim strength, gloss (highlight), emission (share of the colour unlit).
    vec3 base = vColorA.rgb * mix(0.62 + 0.38 * diffuse, 1.0, vParams.w);
    vec3 h = normalize(normalize(uLight) + v);
    base += vec3(pow(max(dot(n, h), 0.0), 40.0) * vParams.z);
    float rim = pow(1.0 - facing, vParams.x) * vParams.y;
    vec3 color = mix(base, vColorB.rgb, clamp(rim * vColorB.a, 0.0, 1.0));
    fragColor = vec4(color, vColorA.a * vAlpha);
}
)";

// The lit program's gradient mode (uMode 2) alone: the same inputs, the same colour.
const char* GRADIENT_VS = MESH_INPUTS R"(
out vec4 vColorA;
out vec4 vColorB;
out float vHeight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vColorA = iColorA;
    vColorB = iColorB;
    vHeight = aPos.y + 0.5;
    gl_Position = uViewProj * (model * vec4(aPos, 1.0));
}
)";

// Model height -0.5 gives colorB and +0.5 gives colorA; anything beyond is clamped to the nearer
// end. Keep the formula in step with the uMode 2 branch of MESH_FS.
const char* GRADIENT_FS = R"(#version 330 core
in vec4 vColorA;
in vec4 vColorB;
in float vHeight;
out vec4 fragColor;
void main() { fragColor = mix(vColorB, vColorA, clamp(vHeight, 0.0, 1.0)); }
)";

// There is no model matrix here, so the strip builders have to supply positions already in world
// space.
const char* STRIP_VS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aRound;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUv;
out float vRound;
void main() {
    vColor = aColor;
    vUv = aUv;
    vRound = aRound;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* STRIP_FS = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
in float vRound;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (vRound > 0.5) {
        float r = length(vUv * 2.0 - 1.0);
        if (r > 1.0) discard;
        a = 1.0 - smoothstep(0.55, 1.0, r);
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The bars around the play area: one triangle over the whole drawable,
// continuing the backdrop's vertical gradient (its end colours beyond the
// play area's top and bottom).
const char* BACKDROP_VS = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// gl_FragCoord counts from the bottom of the drawable. With uSpan = (100, 600), a pixel at y = 400
// gives (400 - 100) / 600 = 0.5, an even mix, while everything below 100 stays the plain bottom
// colour.
const char* BACKDROP_FS = R"(#version 330 core
uniform vec4 uTop;
uniform vec4 uBottom;
uniform vec2 uSpan;  // play area's bottom and height, drawable pixels
out vec4 fragColor;
void main() {
    fragColor = mix(uBottom, uTop, clamp((gl_FragCoord.y - uSpan.x) / uSpan.y, 0.0, 1.0));
}
)";

// On failure the shader is deleted, out becomes 0 and error names the stage with up to 1023
// characters of the driver's log. On success the caller owns the shader.
bool Compile(GLenum type, const char* source, GLuint& out, std::string& error) {
    out = glCreateShader(type);
    // This string has to stay alive until glShaderSource has copied it, because sources only
    // points into it.
    const std::string text = ShaderForPlatform(source);
    const char* sources[] = {text.c_str()};
    glShaderSource(out, 1, sources, nullptr);
    glCompileShader(out);
    GLint ok = 0;
    glGetShaderiv(out, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetShaderInfoLog(out, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(out);
    out = 0;
    return false;
}

// Either returns a linked program that the caller owns, or deletes what it created and reports the
// reason in error.
bool Link(const char* vs, const char* fs, GLuint& program, std::string& error) {
    GLuint v = 0, f = 0;
    if (!Compile(GL_VERTEX_SHADER, vs, v, error)) return false;
    if (!Compile(GL_FRAGMENT_SHADER, fs, f, error)) {
        glDeleteShader(v);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so no
    // shader handles need to be kept.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return true;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("shader link: ") + log;
    glDeleteProgram(program);
    program = 0;
    return false;
}

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument of glVertexAttribPointer
// as a byte offset into it.
const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GlRenderer::~GlRenderer() { ReleaseGl(); }

// The initialized flag makes this a no-op before a successful Init and on a second call, so no GL
// call is made when there is nothing to free.
void GlRenderer::ReleaseGl() {
    if (!initialized) return;
    for (GpuMesh& m : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    meshes.clear();
    // The cached values are indices into meshes, so they lose their meaning once that vector is
    // emptied.
    skinMeshes.clear();
    glDeleteBuffers(1, &instanceVbo);
    glDeleteVertexArrays(1, &stripVao);
    glDeleteBuffers(1, &stripVbo);
    glDeleteProgram(meshProgram);
    glDeleteProgram(stripProgram);
    glDeleteProgram(backdropProgram);
    glDeleteProgram(gradientProgram);
    glDeleteVertexArrays(1, &backdropVao);
    initialized = false;
}

// Calling it again after success does nothing. Until initialized is set, ReleaseGl skips its work,
// so each failing link below has to delete the programs already made; a program added here needs
// the same in every later failure branch.
bool GlRenderer::Init(std::string& error) {
    if (initialized) return true;
    if (!Link(MESH_VS, MESH_FS, meshProgram, error)) return false;
    if (!Link(STRIP_VS, STRIP_FS, stripProgram, error)) {
        glDeleteProgram(meshProgram);
        return false;
    }
    uMeshViewProj = glGetUniformLocation(meshProgram, "uViewProj");
    uMeshMode = glGetUniformLocation(meshProgram, "uMode");
    uMeshCamPos = glGetUniformLocation(meshProgram, "uCamPos");
    uMeshCamForward = glGetUniformLocation(meshProgram, "uCamForward");
    uMeshOrtho = glGetUniformLocation(meshProgram, "uOrtho");
    uMeshLight = glGetUniformLocation(meshProgram, "uLight");
    uStripViewProj = glGetUniformLocation(stripProgram, "uViewProj");
    if (!Link(BACKDROP_VS, BACKDROP_FS, backdropProgram, error)) {
        glDeleteProgram(meshProgram);
        glDeleteProgram(stripProgram);
        return false;
    }
    if (!Link(GRADIENT_VS, GRADIENT_FS, gradientProgram, error)) {
        glDeleteProgram(meshProgram);
        glDeleteProgram(stripProgram);
        glDeleteProgram(backdropProgram);
        return false;
    }
    uGradientViewProj = glGetUniformLocation(gradientProgram, "uViewProj");
    uBackdropTop = glGetUniformLocation(backdropProgram, "uTop");
    uBackdropBottom = glGetUniformLocation(backdropProgram, "uBottom");
    uBackdropSpan = glGetUniformLocation(backdropProgram, "uSpan");
    glGenVertexArrays(1, &backdropVao);  // core GL draws nothing without one bound

    // This name must exist before the first UploadMesh, which binds it while setting up each
    // mesh's instance attributes.
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &stripVao);
    glGenBuffers(1, &stripVbo);
    glBindVertexArray(stripVao);
    // The attribute pointers below record this buffer in the VAO. DrawBatches later replaces the
    // buffer's storage but keeps its name, so the layout never has to be set again.
    glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
    const auto stride = static_cast<GLsizei>(sizeof(StripVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(StripVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(StripVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(StripVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(StripVertex, round)));
    glBindVertexArray(0);

    initialized = true;
    // Order matches MeshKind: Sphere, Cube, Quad.
    UploadMesh(MakeSphere());
    // MeshFor returns 0, 1 and 2 as literals, so these three uploads must stay first and in this
    // order.
    UploadMesh(MakeCube());
    UploadMesh(MakeQuad());
    // Coarser spheres for small ones: each is used while its silhouette stays
    // within half a pixel of the true circle (sagitta r (1 - cos(pi / n))).
    for (const int slices : {12, 16, 24}) {
        // For 12, 16 and 24 slices the limits come to about 14.7, 26.0 and 58.4 pixels. They rise
        // with the slice count, and Detail relies on that order.
        const int mesh = UploadMesh(MakeSphere(slices, slices / 2));
        sphereLevels.push_back({mesh, 0.5f / (1.0f - std::cos(PI / static_cast<float>(slices)))});
    }
    arrowMesh = UploadMesh(MakeArrow());

    instances.reserve(256);
    batches.reserve(64);
    stripVertices.reserve(4096);
    return true;
}

// Copies the mesh into static GL buffers and returns its index in meshes. Callers keep that index
// rather than a reference, since a later upload may move the vector's elements.
int GlRenderer::UploadMesh(const MeshData& data) {
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshData::Vertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshData::Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshData::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshData::Vertex, normal)));
    // Alpha sits at location 9 because 2 to 8 are taken by the per-instance inputs in MESH_INPUTS.
    glEnableVertexAttribArray(9);
    glVertexAttribPointer(9, 1, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshData::Vertex, alpha)));
    // The index buffer binding is part of the VAO, so it must happen while m.vao is bound; drawing
    // then needs only the VAO.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Instance attributes read the shared instance buffer; DrawBatches points
    // them at each batch's slice.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // A divisor of 1 advances these attributes once per instance instead of once per vertex. They
    // are the four matrix columns, two colours and the parameters.
    for (GLuint a = 2; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(data.indices.size());
    // The farthest vertex from the origin sets the radius, which is what Radius hands to culling;
    // a mesh without vertices keeps 0.
    for (const MeshData::Vertex& v : data.vertices) m.radius = std::max(m.radius, glm::length(v.position));
    meshes.push_back(m);
    return static_cast<int>(meshes.size()) - 1;
}

// Runs during Collect, so a skin seen for the first time is loaded and uploaded in the middle of a
// frame, before anything is drawn.
int GlRenderer::MeshFor(const MeshRenderer& r) {
    switch (r.mesh) {
    case MeshKind::Sphere: return 0;
    case MeshKind::Cube: return 1;
    case MeshKind::Quad: return 2;
    case MeshKind::Arrow: return arrowMesh;
    case MeshKind::Skin: break;
    }
    auto found = skinMeshes.find(r.skinName);
    if (found != skinMeshes.end()) return found->second;
    // First sight of this skin: load it once; a missing or bad one stays a sphere.
    int id = 0;
    // An id of 0 is the sphere, so both failure paths below only need to log. An empty skin name
    // that finds nothing falls back without a warning.
    if (auto text = Resources::LoadText(r.skinName)) {
        MeshData data;
        std::string error;
        if (ParseObj(*text, data, error)) id = UploadMesh(data);
        else LogWarning("skin mesh \"{}\" is not usable ({}); drawing a sphere", r.skinName, error);
    } else if (!r.skinName.empty()) {
        LogWarning("skin mesh \"{}\" not found; drawing a sphere", r.skinName);
    }
    // Failures are cached too: a bad name warns once and its file is not read again on later
    // frames.
    skinMeshes.emplace(r.skinName, id);
    return id;
}

// An index outside meshes yields -1, which the MeshIds contract treats as never culled.
float GlRenderer::Radius(int mesh) {
    return mesh >= 0 && static_cast<std::size_t>(mesh) < meshes.size() ? meshes[static_cast<std::size_t>(mesh)].radius : -1.0f;
}

// Only mesh 0, the full sphere, has coarser versions, and a skin that fell back to it gets them as
// well. The first level that fits wins: at 20 pixels the 12-slice limit of 14.7 is too small, so
// the 16-slice sphere is drawn. Above about 58.4 pixels the full one stays.
int GlRenderer::Detail(int mesh, float pixelRadius) {
    if (mesh != 0) return mesh;
    for (const SphereLevel& level : sphereLevels)
        if (pixelRadius <= level.maxPixels) return level.mesh;
    return mesh;
}

// Appends the item's vertices to the end of stripVertices; BuildBatches finds out how many by
// comparing the size before and after.
void GlRenderer::AppendStrip(const TransparentItem& item, const ViewBasis& view) {
    switch (item.kind) {
    case DrawList::Kind::Line: {
        const LineRenderer& l = *drawList.lines[static_cast<std::size_t>(item.index)];
        AppendLine(stripVertices, view, l, TintOf(l));
        break;
    }
    case DrawList::Kind::Trail: {
        const TrailRenderer& t = *drawList.trails[static_cast<std::size_t>(item.index)];
        AppendTrail(stripVertices, trailScratch, view, t, TintOf(t), Time::time);
        break;
    }
    case DrawList::Kind::Particles: {
        const ParticleSystem& p = *drawList.particleSystems[static_cast<std::size_t>(item.index)];
        // Particles take their colour from the material alone, and white without one, whereas
        // lines and trails go through TintOf.
        const Color tint = p.material ? p.material->MainColor() : Color(1.0f);
        AppendParticles(stripVertices, view, p, tint);
        stats.particles += static_cast<int>(p.Particles().size());
        break;
    }
    case DrawList::Kind::Mesh:
        break;
    }
}

// Expects instances, stripVertices and batches to be empty, and sorts the draw list's vectors in
// place. Transparent items refer to transparentMeshes by index, so that vector must keep its order
// while the item list is sorted.
void GlRenderer::BuildBatches(const ViewBasis& view) {
    // Opaque: grouped by order, shader and mesh, so each group is one draw.
    std::vector<MeshItem>& opaqueMeshes = drawList.opaqueMeshes;
    const std::vector<MeshItem>& transparentMeshes = drawList.transparentMeshes;
    std::vector<TransparentItem>& transparent = drawList.transparent;
    std::sort(opaqueMeshes.begin(), opaqueMeshes.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.mode != b.mode) return a.mode < b.mode;
        return a.mesh < b.mesh;
    });
    const auto addInstance = [this](const MeshItem& m, bool isTransparent) {
        Batch* last = batches.empty() ? nullptr : &batches.back();
        // An instance may join only the last batch, because a batch is one contiguous run of
        // instances. Ten equal cubes become one batch with count 10; a strip or another mesh in
        // between starts a new one.
        if (last && !last->strip && last->transparent == isTransparent && last->mesh == m.mesh && last->mode == m.mode) {
            ++last->count;
        } else {
            batches.push_back({false, isTransparent, m.mesh, m.mode, static_cast<int>(instances.size()), 1});
        }
        instances.push_back(m.instance);
    };
    for (const MeshItem& m : opaqueMeshes) addInstance(m, false);

    // Transparent: back to front within each sorting order; neighbours that
    // share a mesh and shader, or are all strips, still merge.
    // std::sort with a full tie-break: stable_sort would allocate a buffer.
    // Equal depths group by kind and mesh, so a row of faded obstacles stays
    // one draw.
    const auto meshKey = [&transparentMeshes](const TransparentItem& t) {
        // Strips share the key -1 and so come before meshes at equal depth. Mesh keys combine mode
        // and mesh, for example mode 1 and mesh 3 give 4099, and stay distinct while mesh indices
        // are below 4096.
        if (t.kind != DrawList::Kind::Mesh) return -1;
        const MeshItem& m = transparentMeshes[static_cast<std::size_t>(t.index)];
        return m.mode * 4096 + m.mesh;
    };
    std::sort(transparent.begin(), transparent.end(), [&](const TransparentItem& a, const TransparentItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        const int ka = meshKey(a), kb = meshKey(b);
        if (ka != kb) return ka < kb;
        if (a.kind != b.kind) return a.kind < b.kind;
        // The index settles the last ties, so equal items come out in the same order on every run
        // of the sort.
        return a.index < b.index;
    });
    for (const TransparentItem& t : transparent) {
        if (t.kind == DrawList::Kind::Mesh) {
            addInstance(transparentMeshes[static_cast<std::size_t>(t.index)], true);
            continue;
        }
        const int before = static_cast<int>(stripVertices.size());
        AppendStrip(t, view);
        const int added = static_cast<int>(stripVertices.size()) - before;
        // An item that produced no vertices must not add a batch, which would cost an empty draw
        // and split its neighbours.
        if (added == 0) continue;
        Batch* last = batches.empty() ? nullptr : &batches.back();
        // The new vertices directly follow those of the last strip batch, so extending its count
        // covers them. Lines, trails and particles may share a batch since they use the same
        // program and vertex format.
        if (last && last->strip) last->count += added;
        else batches.push_back({true, true, -1, -1, before, added});
    }
}

// Relies on the state Render has just set: blending off, depth writes on and culling on, which the
// local trackers below assume as their starting point.
void GlRenderer::DrawBatches(const Mat4& viewProj, const ViewBasis& view) {
    // Upload the frame's data once; orphaning lets the driver keep drawing
    // the previous frame from the old storage.
    if (!instances.empty()) {
        const std::size_t bytes = instances.size() * sizeof(Instance);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // Capacity at least doubles when it is exceeded, so slow growth does not resize every
        // frame. An instance is 112 bytes: 100 of them take 11200, and the 101st raises the
        // capacity to 22400 rather than 11312.
        if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    }
    if (!stripVertices.empty()) {
        const std::size_t bytes = stripVertices.size() * sizeof(StripVertex);
        glBindBuffer(GL_ARRAY_BUFFER, stripVbo);
        if (bytes > stripCapacity) stripCapacity = std::max(bytes, stripCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stripCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), stripVertices.data());
    }

    // glUniform calls act on the program in use, so each program is made current before its values
    // are set.
    glUseProgram(meshProgram);
    glUniformMatrix4fv(uMeshViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(uMeshCamPos, 1, glm::value_ptr(view.position));
    glUniform3fv(uMeshCamForward, 1, glm::value_ptr(view.forward));
    glUniform1i(uMeshOrtho, view.orthographic ? 1 : 0);
    glUniform3fv(uMeshLight, 1, glm::value_ptr(lightDirection));
    glUseProgram(stripProgram);
    glUniformMatrix4fv(uStripViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUseProgram(gradientProgram);
    glUniformMatrix4fv(uGradientViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));

    GLuint program = 0;
    int mode = -1;
    bool blending = false;
    for (const Batch& b : batches) {
        // Opaque batches come first in the list, so this switches at most once per frame.
        // Transparent geometry is still tested against depth but does not write it, so it cannot
        // hide what is blended after it.
        if (b.transparent != blending) {
            blending = b.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        if (b.strip) {
            if (program != stripProgram) glUseProgram(program = stripProgram);
            // Ribbons may turn either face to the camera.
            glDisable(GL_CULL_FACE);
            glBindVertexArray(stripVao);
            glDrawArrays(GL_TRIANGLES, b.first, b.count);
            // Mesh batches that follow expect back faces to be culled.
            glEnable(GL_CULL_FACE);
            ++stats.drawCalls;
            stats.triangles += b.count / 3;
            continue;
        }
        if (b.mode == MODE_GRADIENT) {
            if (program != gradientProgram) glUseProgram(program = gradientProgram);
        } else {
            if (program != meshProgram) glUseProgram(program = meshProgram);
            // Uniform values belong to their program, so the mesh program keeps its mode while
            // gradient or strip batches are drawn in between, and mode stays accurate.
            if (b.mode != mode) glUniform1i(uMeshMode, mode = b.mode);
        }
        const GpuMesh& m = meshes[static_cast<std::size_t>(b.mesh)];
        glBindVertexArray(m.vao);
        // glVertexAttribPointer captures whichever array buffer is bound, so the instance buffer
        // has to be bound before the pointers move.
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // The instanced draw used here starts at instance 0, so the batch's start is put into the
        // attribute offsets instead. A batch whose first is 3 begins at byte 336, and the matrix
        // columns follow 16 bytes apart.
        const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(Instance);
        const auto stride = static_cast<GLsizei>(sizeof(Instance));
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, model) + col * 16));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, colorA)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, colorB)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, Offset(base + offsetof(Instance, params)));
        glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats.drawCalls;
        // A mesh with 36 indices drawn 10 times counts as 12 * 10 = 120 triangles.
        stats.triangles += m.indexCount / 3 * b.count;
    }
}

// Must run after the clear and before Render sets the play area's viewport, because it changes the
// viewport and leaves it covering the whole drawable.
void GlRenderer::DrawBackdrop(const Renderer& r) {
    // Only where there are bars: inside the play area the scene draws it.
    if (Screen::x <= 0 && Screen::y <= 0) return;
    const Color top = r.EffectiveColor(Properties::TopColor);
    const Color bottom = r.EffectiveColor(Properties::BottomColor);
    // The whole drawable: the play area and its centred bars (a spare pixel
    // for an odd split is clipped away).
    const int drawableWidth = Screen::width + 2 * Screen::x + 1, drawableHeight = Screen::height + 2 * Screen::y + 1;
    glViewport(0, 0, drawableWidth, drawableHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glUseProgram(backdropProgram);
    glUniform4f(uBackdropTop, top.r, top.g, top.b, 1.0f);
    glUniform4f(uBackdropBottom, bottom.r, bottom.g, bottom.b, 1.0f);
    // The height is kept at 1 or more because the shader divides by it.
    glUniform2f(uBackdropSpan, static_cast<float>(Screen::y), static_cast<float>(std::max(Screen::height, 1)));
    glBindVertexArray(backdropVao);
    // No vertex data is read: the shader turns vertex ids 0, 1 and 2 into the corners (-1,-1),
    // (3,-1) and (-1,3), a triangle that covers the whole viewport.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Statistics are reset before the initialized check, so a frame that draws nothing reports zeros
// instead of the previous frame's numbers.
void GlRenderer::Render(Scene& scene) {
    stats = FrameStats{};
    if (!initialized) return;
    const int width = std::max(Screen::width, 1), height = std::max(Screen::height, 1);
    Camera* camera = scene.MainCamera();
    const Color bg = camera ? camera->backgroundColor : Color(0, 0, 0, 1);
    // glClear obeys the scissor test and the depth mask, so both are reset first; otherwise state
    // left by another pass could leave part of the colour or depth uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(bg.r, bg.g, bg.b, bg.a);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera && camera->backdrop) DrawBackdrop(*camera->backdrop);
    glViewport(Screen::x, Screen::y, width, height);
    // Without a main camera the frame ends as a plain black clear.
    if (!camera) return;

    const ViewBasis view = ViewBasis::Of(*camera);
    // Vectors are multiplied on the right, so the view matrix applies first and the projection
    // second.
    const Mat4 viewProj = camera->ProjectionMatrix() * camera->ViewMatrix();

    // clear() keeps the vectors' capacity, so a scene of steady size reuses the same memory.
    instances.clear();
    stripVertices.clear();
    batches.clear();
    // Passing this object as the MeshIds lets Collect ask for mesh indices, radii and detail
    // levels while it gathers.
    drawList.Collect(scene, view, *this);
    BuildBatches(view);
    stats.meshInstances = static_cast<int>(instances.size());
    stats.culledMeshes = drawList.culledMeshes;
    stats.stripVertices = static_cast<int>(stripVertices.size());

    glEnable(GL_DEPTH_TEST);
    // With GL_LEQUAL a surface at exactly the same depth as an earlier one still draws, so for
    // coplanar opaque meshes the higher sorting order ends up on top.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors z (the camera looks along +z), which turns the
    // meshes' counter-clockwise fronts clockwise on screen.
    glFrontFace(GL_CW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    if (!batches.empty()) DrawBatches(viewProj, view);

    // Leave a plain state for the passes that follow (UI, overlay).
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    // Blending is left on for those passes, with the source-alpha function set above still in
    // force.
    glEnable(GL_BLEND);
}

}  // namespace engine::gl
