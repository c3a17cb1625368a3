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

// The shop's pictures are drawn on one worker while the game starts (they
// cost more than the rest of the scene together); each is registered at once
// and the first draw that needs one waits for it.
class TilePictureBatch {
public:
    TilePictureBatch();
    ~TilePictureBatch();  // starts the worker
    TilePictureBatch(const TilePictureBatch&) = delete;
    TilePictureBatch& operator=(const TilePictureBatch&) = delete;

    // A circle when the skin has no model.
    engine::Sprite Skin(int skinId, const ColorPreset& look);
    engine::Sprite Theme(int index, const ColorPreset& preset);

private:
    struct Job;
    std::vector<Job> jobs;
};

}  // namespace game
