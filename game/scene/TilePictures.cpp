/*
 * Makes the shop's tile pictures as pixel images: a skin is its mesh, slightly turned, and a theme
 * is a small scene with backdrop, two obstacles, sling and ball. TilePictureBatch draws nothing
 * itself; it registers a callback under a texture name and returns a sprite of that name at once.
 * The callbacks keep their own copy of the preset, so the caller's may be gone when they run.
 */
#include "game/scene/TilePictures.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/MeshPicture.h"
#include "game/play/SkinMaterial.h"
#include "game/visuals/ColorTheme.h"

namespace game {

namespace {
// Clamps first, so overshoot cannot wrap around, then rounds to nearest: 0.5 gives 127.5 + 0.5 =
// 128, and 1.2 gives 255.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Blends a colour over the pixels from x0, y0 up to but not including x1, y1, clipped to the
// image. White at alpha 0.85 over 0.2 gives 0.2 + 0.8 * 0.85 = 0.88. The image's own alpha byte is
// left alone.
void Fill(engine::PixelImage& image, int x0, int y0, int x1, int y1, const engine::Color& c) {
    for (int y = std::max(0, y0); y < std::min(image.height, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
            for (int k = 0; k < 3; ++k) {
                const float under = static_cast<float>(image.rgba[at + k]) / 255.0f;
                image.rgba[at + k] = Byte(under + (c[k] - under) * c.a);
            }
        }
    }
}
}  // namespace

namespace {
// The skin's mesh and look, read on the calling thread; nothing when it has no readable mesh.
struct SkinShape {
    engine::gl::MeshData mesh;
    engine::LitLook lit;
};
std::optional<SkinShape> ReadSkin(int skinId, const ColorPreset& look) {
    const std::string name = "skins/" + std::to_string(skinId);
    const std::optional<std::string> text = engine::Resources::LoadText(name);
    SkinShape shape;
    std::string error;
    // The test for text comes first, so a missing file is never dereferenced; error is still empty
    // then, which is why the warning supplies its own reason.
    if (!text || !engine::gl::ParseObj(*text, shape.mesh, error)) {
        engine::LogWarning("Shop: no picture for skin {}: {}", skinId, text ? error : "no model");
        return std::nullopt;
    }
    std::optional<SkinMaterial> material = SkinMaterial::Load(skinId, error);
    // A skin without a usable material still gets a picture, with the default SkinMaterial.
    if (!material) material = SkinMaterial{};
    shape.lit.color = look.ball;
    // A rim alpha of 0 means the skin sets no rim colour, and the preset's ball rim is used.
    shape.lit.rimColor = material->rimColor.a > 0.0f ? material->rimColor : look.ballRim;
    shape.lit.rimPower = material->rimPower;
    shape.lit.rimStrength = material->rimStrength;
    shape.lit.gloss = material->gloss;
    shape.lit.emission = material->emission;
    return shape;
}

// Works from memory alone. The right-hand rotation applies first: about -29 degrees around y, then
// 26 degrees around x; swapping them gives another pose.
engine::PixelImage DrawSkin(const SkinShape& shape, int size) {
    // Turned a little toward the light so the shape reads in three dimensions.
    const engine::Quat turn = glm::angleAxis(0.45f, engine::Vec3(1, 0, 0)) * glm::angleAxis(-0.5f, engine::Vec3(0, 1, 0));
    return engine::RenderMeshPicture(shape.mesh, shape.lit, size, turn, 0.86f);
}
}  // namespace

// When the skin cannot be read, the result is a default image and the reason is already logged.
engine::PixelImage DrawSkinPicture(int skinId, const ColorPreset& look, int size) {
    const std::optional<SkinShape> shape = ReadSkin(skinId, look);
    return shape ? DrawSkin(*shape, size) : engine::PixelImage{};
}

engine::PixelImage DrawThemePicture(const ColorPreset& p, int size) {
    engine::PixelImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    // The backdrop: backBottom at the top of the screen, backTop at the bottom.
    for (int y = 0; y < size; ++y) {
        // Dividing by size - 1 makes the last row reach exactly 1, the full backTop colour; size
        // must be at least 2.
        const float t = static_cast<float>(y) / static_cast<float>(size - 1);
        const engine::Color c = p.backBottom + (p.backTop - p.backBottom) * t;
        for (int x = 0; x < size; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * size + x) * 4;
            image.rgba[at + 0] = Byte(c.r);
            image.rgba[at + 1] = Byte(c.g);
            image.rgba[at + 2] = Byte(c.b);
            image.rgba[at + 3] = 255;
        }
    }
    const float s = static_cast<float>(size);
    engine::LitLook obstacle;
    obstacle.color = p.obstacle;
    obstacle.rimColor = p.obstacleRim;
    engine::DrawLitBall(image, s * 0.28f, s * 0.30f, s * 0.15f, obstacle);
    // The second obstacle shows the last of the theme's obstacle presets; without any, both
    // obstacles look alike.
    if (p.obstaclePresets && !p.obstaclePresets->empty()) {
        obstacle.color = p.obstaclePresets->back().obstacle;
        obstacle.rimColor = p.obstaclePresets->back().obstacleRim;
    }
    engine::DrawLitBall(image, s * 0.74f, s * 0.46f, s * 0.11f, obstacle);
    // The sling and the ball resting in it.
    Fill(image, static_cast<int>(s * 0.12f), static_cast<int>(s * 0.80f), static_cast<int>(s * 0.88f),
         static_cast<int>(s * 0.80f) + std::max(2, size / 40), engine::Color(1.0f, 1.0f, 1.0f, 0.85f));
    // Centre 0.72 plus radius 0.08 puts the ball's lowest point at 0.80, the sling's top edge. At
    // size 200 that is 144 + 16 = 160, with the sling 5 pixels thick from there.
    engine::LitLook ball;
    ball.color = p.ball;
    ball.rimColor = p.ballRim;
    engine::DrawLitBall(image, s * 0.5f, s * 0.72f, s * 0.08f, ball);
    return image;
}

TilePictureBatch::TilePictureBatch() = default;
TilePictureBatch::~TilePictureBatch() = default;

// Only whether the model is there is asked now; reading and parsing it (most
// of a picture's cost before drawing) waits for the drawing, which a run
// without a window never asks for.
engine::Sprite TilePictureBatch::Skin(int skinId, const ColorPreset& look) {
    // A model that is found but does not parse passes this check and is caught only when drawn.
    if (engine::Resources::Find("skins/" + std::to_string(skinId)).empty()) {
        engine::LogWarning("Shop: no picture for skin {}: no model", skinId);
        return engine::Sprite::Shape(engine::SpriteShape::Circle);
    }
    const std::string name = "tiles/skin-" + std::to_string(skinId);
    engine::GeneratedTextures::PutLater(name, [skinId, look] { return DrawSkinPicture(skinId, look, TILE_PICTURE_SIZE); });
    return engine::Sprite::FromTexture(name);
}

// Needs no file, so there is no fallback. The index only forms the texture name, so each preset
// needs its own.
engine::Sprite TilePictureBatch::Theme(int index, const ColorPreset& preset) {
    const std::string name = "tiles/theme-" + std::to_string(index);
    engine::GeneratedTextures::PutLater(name, [preset] { return DrawThemePicture(preset, TILE_PICTURE_SIZE); });
    return engine::Sprite::FromTexture(name);
}

}  // namespace game
