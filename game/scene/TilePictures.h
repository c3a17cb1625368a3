#pragma once
// The shop's tile pictures, drawn from the things they sell when the scene
// is built: each skin's own mesh and material lit in a preset's ball
// colours, each colour preset as a little scene of its backdrop, obstacles,
// sling and ball. Registered as generated textures ("tiles/skin-<id>",
// "tiles/theme-<index>").

#include "engine/ui/GeneratedTextures.h"
#include "engine/ui/Sprite.h"

namespace game {

struct ColorPreset;

inline constexpr int TILE_PICTURE_SIZE = 160;  // pixels

// Nothing (an empty image) when the skin has no readable mesh.
engine::PixelImage DrawSkinPicture(int skinId, const ColorPreset& look, int size = TILE_PICTURE_SIZE);
engine::PixelImage DrawThemePicture(const ColorPreset& preset, int size = TILE_PICTURE_SIZE);

engine::Sprite SkinPicture(int skinId, const ColorPreset& look);
engine::Sprite ThemePicture(int index, const ColorPreset& preset);

}  // namespace game
