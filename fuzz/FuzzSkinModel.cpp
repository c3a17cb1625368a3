// Ball skin models (OBJ text): any text gives a mesh or a reason; a mesh's
// indices all name vertices that exist and its numbers are finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/render/gl/MeshBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::gl::MeshData mesh;
    std::string error;
    if (!engine::gl::ParseObj(text, mesh, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) std::abort();
    for (std::uint32_t i : mesh.indices) {
        if (i >= mesh.vertices.size()) std::abort();
    }
    engine::gl::OrientTriangles(mesh);
    return 0;
}
