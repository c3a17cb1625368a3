#pragma once
// Triangle meshes the renderer draws, built on the CPU: unit sphere (diameter
// 1), unit cube and unit quad (in the xy plane, facing -z, towards a camera at
// z = -10), all centred on the origin, plus skins read from OBJ text.
// Triangles wind counter-clockwise around their outward normal
// (cross(b - a, c - a) points out). No GL here, so it is testable headless.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine::gl {

struct MeshData {
    struct Vertex {
        Vec3 position;
        Vec3 normal;
        float alpha = 1.0f;  // multiplies the material's; the arrow's edge fades through it
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};

MeshData MakeSphere(int slices = 40, int stacks = 24);
// A unit cube whose edges and corners are rounded by `bevel` (0: sharp), each
// rounding cut in `segments` steps: lit like a sphere along its edges.
MeshData MakeCube(float bevel = 0.1f, int segments = 4);
MeshData MakeQuad();
// The aim arrow (MeshKind::Arrow): a shaft that widens from a narrow base at
// the origin into a head whose tip is at y = 1; flat, facing -z. Its edge
// fades from full alpha to none across ARROW_FEATHER, half inside the
// outline and half outside, so it stretches with the arrow.
inline constexpr float ARROW_FEATHER = 0.08f;
MeshData MakeArrow();

// Wavefront OBJ subset: v, vn, f (triangles or convex polygons, v, v/t, v//n,
// v/t/n, negative indices). Faces without normals get smooth ones. False with
// a reason (line number and what is wrong) on bad text or no triangles.
bool ParseObj(std::string_view text, MeshData& out, std::string& error);

// Turns every triangle whose winding disagrees with its vertex normals, so
// back-face culling keeps the outside whatever the source's convention.
void OrientTriangles(MeshData& mesh);

}  // namespace engine::gl
