/*
 * Supplies the GLSL text that turns quads of vertices into coloured pixels. The vertex stage
 * places a quad on the screen and hands its kind and extra values on unchanged, and the fragment
 * stage reads them to choose between a glyph, a texture and a shape. FragmentShaderFor makes a
 * build by putting a define into the one shared fragment source, so the variants keep the same
 * inputs and differ only in which branches are compiled. Draws tells which builds can stand in for
 * one another, so a batch can take quads that need less than its own build offers.
 */
#pragma once
// GLSL 3.30 sources of the UI shader. Shapes are signed distances in local
// units (the same units the layout uses) so edges stay one pixel soft at any
// scale; glyphs are signed-distance bitmaps from the atlas.
//
// The fragment shader comes in builds. A software rasteriser runs every
// branch of a shader for every pixel, so the full one (icons, drawn symbols,
// radial fills) costs many times the plain one (glyphs, whole textures,
// rounded rectangles, ellipses), and that one several times a build for one
// kind of quad alone (rectangles, textures), which large quads take.

#include <cstdint>
#include <string>

namespace engine::ui_gl {

// Positions share their unit with uScreen and have the origin at the bottom left, y up: on an 800
// by 600 screen, (400, 150) becomes (0, -0.5) in clip space. Attribute locations 0 to 4 must match
// the vertex layout set up by the caller. vKind and vExtra are flat because they hold codes and
// sizes that interpolation would spoil, so the vertices of a quad must carry equal values. The
// text has to start with the version line, as GLSL allows only blanks and comments before it.
inline constexpr const char* UI_VERTEX_SHADER = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aKind;
layout(location = 4) in vec4 aExtra;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
flat out vec4 vKind;
flat out vec4 vExtra;
void main() {
    vUv = aUv;
    vColor = aColor;
    vKind = aKind;
    vExtra = aExtra;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vKind.x is the mode: 1 glyph, 2 texture, otherwise a shape with its code in vKind.y and
// parameter in vKind.z. For shapes vUv is the position from the centre, otherwise a texture
// coordinate. vExtra holds the half size, the fill fraction and the origin code, where 4 and up
// sweep counter-clockwise: fill 0.25 with code 0 keeps the quarter from bottom to left. Icon
// primitives apply in row order, and a code of 16 or more cuts from what came before, so 18 cuts a
// ring. Coverage is 0.5 on the edge and full half a pixel inside.
inline constexpr const char* UI_FRAGMENT_SHADER = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
flat in vec4 vKind;
flat in vec4 vExtra;
uniform sampler2D uAtlas;
uniform sampler2D uTexture;
uniform sampler2D uIcons;  // icon primitives, one row per icon (see Icons.h)
out vec4 fragColor;

const float PI = 3.14159265;

float sdBox(vec2 p, vec2 b) {
    vec2 d = abs(p) - b;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
// Convex polygon, vertices counter-clockwise: exact outside edges, good enough inside.
float sdTriangle(vec2 p, vec2 a, vec2 b, vec2 c) {
    vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                     vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sdStar5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

float sdArc(vec2 p, float midAngle, float halfAperture, float ra, float rb) {
    float turn = 0.5 * PI - midAngle;
    float cs = cos(turn), sn = sin(turn);
    vec2 q = vec2(cs * p.x - sn * p.y, sn * p.x + cs * p.y);
    q.x = abs(q.x);
    vec2 sc = vec2(sin(halfAperture), cos(halfAperture));
    float d = (sc.y * q.x > sc.x * q.y) ? length(q - sc * ra) : abs(length(q) - ra);
    return d - rb;
}
// The same evaluation as engine::IconDistance, reading the primitives from uIcons.
float iconDistance(int icon, vec2 q) {
    int count = int(texelFetch(uIcons, ivec2(0, icon), 0).x + 0.5);
    float d = 1e9;
    for (int i = 0; i < count; ++i) {
        vec4 t0 = texelFetch(uIcons, ivec2(1 + 2 * i, icon), 0);
        vec4 t1 = texelFetch(uIcons, ivec2(2 + 2 * i, icon), 0);
        int code = int(t0.x + 0.5);
        int kind = code - (code / 16) * 16;
        bool cut = code >= 16;
        float r = t0.y;
        vec2 a = t0.zw, b = t1.xy, c = t1.zw;
        float ds;
        if (kind == 0) ds = sdSegment(q, a, b) - r;
        else if (kind == 1) ds = length(q - a) - r;
        else if (kind == 2) ds = abs(length(q - a) - r) - b.x;
        else if (kind == 3) ds = sdArc(q - a, b.y, c.x, r, b.x);
        else if (kind == 4) ds = sdBox(q - a, b - vec2(r)) - r;
        else if (kind == 5) ds = sdTriangle(q, a, b, c) - r;
        else ds = sdStar5(q - a, r, b.x);
        d = cut ? max(d, -ds) : min(d, ds);
    }
    return d;
}

// Distance to the shape in local units (negative inside).
float shapeDistance(int shape, vec2 p, vec2 halfSize, float param) {
    if (shape == 0) return sdBox(p, halfSize);
    if (shape == 1) {
        float r = min(param, min(halfSize.x, halfSize.y));
        return sdBox(p, halfSize - r) - r;
    }
    if (shape == 2) {
        // Ellipse by scaling a circle: exact for circles, close near the edge otherwise.
        float m = min(halfSize.x, halfSize.y);
        return (length(p / halfSize) - 1.0) * m;
    }
    float s = min(halfSize.x, halfSize.y);
    vec2 q = p / s;  // icons live in the centred square, -1..1
    float d;
    if (shape == 13) {
        d = iconDistance(int(param + 0.5), q);
    } else if (shape == 3) {
        float t = clamp(param, 0.0, 1.0);
        d = abs(length(q) - (1.0 - t * 0.5)) - t * 0.5;
    } else if (shape == 4) {
        d = sdTriangle(q, vec2(-0.6, -0.75), vec2(0.8, 0.0), vec2(-0.6, 0.75));
    } else if (shape == 5) {
        d = min(sdBox(q - vec2(-0.35, 0.0), vec2(0.18, 0.75)), sdBox(q - vec2(0.35, 0.0), vec2(0.18, 0.75)));
    } else if (shape == 6) {
        d = min(sdSegment(q, vec2(-0.7, -0.7), vec2(0.7, 0.7)), sdSegment(q, vec2(-0.7, 0.7), vec2(0.7, -0.7))) - 0.16;
    } else if (shape == 7) {
        d = min(sdSegment(q, vec2(-0.7, 0.0), vec2(-0.2, -0.5)), sdSegment(q, vec2(-0.2, -0.5), vec2(0.75, 0.5))) - 0.15;
    } else if (shape == 8) {
        // A cut gem: flat table on top, point at the bottom.
        float upper = sdBox(q - vec2(0.0, 0.45), vec2(0.9, 0.25));
        upper = max(upper, abs(q.x) - (0.9 - (q.y - 0.2) * 0.8));
        float lower = sdTriangle(q, vec2(-0.9, 0.2), vec2(0.0, -0.9), vec2(0.9, 0.2));
        d = min(upper, lower);
    } else if (shape == 9) {
        d = sdStar5(q, 0.95, 0.45);
    } else if (shape == 10) {
        d = min(sdBox(q, vec2(0.8, 0.16)), sdBox(q, vec2(0.16, 0.8)));
    } else {
        d = sdTriangle(q, vec2(-0.9, -0.75), vec2(0.9, -0.75), vec2(0.0, 0.85));
    }
    return d * s;
}

// Keeps the part of a 360-degree sweep from the origin, clockwise or not.
bool inRadialFill(vec2 p, float fill, float originCode) {
    if (fill >= 1.0) return true;
    int code = int(originCode + 0.5);
    bool clockwise = code < 4;
    int origin = code - (clockwise ? 0 : 4);
    float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
    float a = atan(p.y, p.x);
    float t = clockwise ? start - a : a - start;
    t = mod(t, 2.0 * PI);
    return t <= fill * 2.0 * PI;
}

void main() {
#if defined(UI_RECT)
    fragColor = vColor;
    return;
#elif defined(UI_TEXTURE)
    vec4 t = vColor * texture(uTexture, vUv);
    if (t.a <= 0.0) discard;
    fragColor = t;
    return;
#endif
    int mode = int(vKind.x + 0.5);
    vec4 c = vColor;
    if (mode == 1) {
        float dist = texture(uAtlas, vUv).r;
        float w = max(fwidth(dist) * 0.75, 1e-4);
        c.a *= smoothstep(0.5 - w, 0.5 + w, dist);
#ifdef UI_PLAIN
    } else if (mode == 2) {
        c *= texture(uTexture, vUv);
    } else {
        int shape = int(vKind.y + 0.5);
        if (shape != 0) {
            float d = shape == 1 ? sdBox(vUv, vExtra.xy - min(vKind.z, min(vExtra.x, vExtra.y))) - min(vKind.z, min(vExtra.x, vExtra.y))
                                 : (length(vUv / vExtra.xy) - 1.0) * min(vExtra.x, vExtra.y);
            float aa = max(fwidth(d), 1e-4);
            c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
        }
    }
#else
    } else if (mode == 2) {
        vec2 p = vec2(vUv.x - 0.5, 0.5 - vUv.y) * 2.0 * vExtra.xy;
        if (!inRadialFill(p, vExtra.z, vExtra.w)) discard;
        c *= texture(uTexture, vUv);
    } else {
        if (!inRadialFill(vUv, vExtra.z, vExtra.w)) discard;
        int shape = int(vKind.y + 0.5);
        if (shape != 0) {  // a plain rectangle is its quad: keep its edges hard
            float d = shapeDistance(shape, vUv, vExtra.xy, vKind.z);
            float aa = max(fwidth(d), 1e-4);
            c.a *= clamp(0.5 - d / aa, 0.0, 1.0);
        }
    }
#endif
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

// The builds of the fragment shader. Plain draws what Rect and Texture do,
// Full draws everything.
enum class UiShaderBuild : std::uint8_t { Rect = 0, Texture = 1, Plain = 2, Full = 3 };
// Must stay equal to the number of UiShaderBuild values, which run from 0 without gaps so that a
// build can serve as an array index. A new build also needs its entry in the defines table below.
inline constexpr int UI_SHADER_BUILDS = 4;

// Tells whether a batch using one build can also take a quad that asks for another. The comparison
// relies on the enum order, from narrowest to widest. Full accepts all builds, and Plain accepts
// Rect and Texture but not Full, since it has no radial fill, icons or drawn symbols. Rect and
// Texture accept only themselves: Texture is greater than Rect, yet it samples uTexture for every
// pixel, so the Plain bound keeps a bare rectangle out of it.
inline bool Draws(UiShaderBuild batch, UiShaderBuild quad) {
    return batch == quad || (batch >= UiShaderBuild::Plain && quad < batch);
}

// The text of one build: the full one with one of UI_RECT, UI_TEXTURE or UI_PLAIN defined.
inline std::string FragmentShaderFor(UiShaderBuild build) {
    // Works on a copy, because the shared source is a constant that the other builds start from
    // too.
    std::string text = UI_FRAGMENT_SHADER;
    // The version line has 17 characters, so its line break is at index 17 and the insertion point
    // is 18, the start of the second line. This holds only while the raw string opens directly
    // with that line.
    const std::size_t afterVersion = text.find('\n') + 1;
    // Indexed by the enum value, so the order must follow UiShaderBuild. The line break closing
    // each define keeps the next source line from becoming part of the macro. Full has an empty
    // entry: with nothing defined, the preprocessor leaves the general branches in.
    const char* defines[] = {"#define UI_RECT 1\n", "#define UI_TEXTURE 1\n", "#define UI_PLAIN 1\n", ""};
    // The define goes after the version line, which must come first, and before the conditionals
    // that test it. It moves the rest down by one line in all builds but Full, which matters when
    // matching a driver's error line to the source above.
    text.insert(afterVersion, defines[static_cast<int>(build)]);
    return text;
}

}  // namespace engine::ui_gl
