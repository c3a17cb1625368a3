#pragma once
// The picture behind `validate-packs --play --png FILE`: one column per pack
// file, one row per floor with its number, name, pass-rate bar and figures;
// bars below the threshold are red, a vertical mark shows the threshold.

#include <string>
#include <vector>

#include "game/tools/PackPlaytest.h"

namespace engine {
class ImageCanvas;
}

namespace game {

struct PackPlayTable {
    std::string file;
    std::vector<FloorPlayResult> floors;
};

engine::ImageCanvas DrawPassRates(const std::vector<PackPlayTable>& packs, double threshold);

}  // namespace game
