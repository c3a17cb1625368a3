#pragma once
// The shop's tile pictures, drawn from the things they sell: each skin's own mesh and material lit in a preset's ball
// colours, each colour preset as a little scene of its backdrop, obstacles,
// sling and ball. Registered as generated textures ("tiles/skin-<id>",
// "tiles/theme-<index>").

#include <vector>

#include "engine/ui/GeneratedTextures.h"
#include "engine/ui/Sprite.h"

namespace game {

struct ColorPreset;

inline constexpr int TILE_PICTURE_SIZE = 160;  // pixels

// Nothing (an empty image) when the skin has no readable mesh.
engine::PixelImage DrawSkinPicture(int skinId, const ColorPreset& look, int size = TILE_PICTURE_SIZE);
engine::PixelImage DrawThemePicture(const ColorPreset& preset, int size = TILE_PICTURE_SIZE);

// The shop's pictures cost more than the rest of the scene together: each is
// registered as the work that draws it (engine::GeneratedTextures::PutLater),
// so a run without a window draws none and a window draws them on a worker.
class TilePictureBatch {
public:
    TilePictureBatch();
    ~TilePictureBatch();
    TilePictureBatch(const TilePictureBatch&) = delete;
    TilePictureBatch& operator=(const TilePictureBatch&) = delete;

    // A circle when the skin has no model.
    engine::Sprite Skin(int skinId, const ColorPreset& look);
    engine::Sprite Theme(int index, const ColorPreset& preset);
};

}  // namespace game
