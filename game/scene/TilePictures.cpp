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
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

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

engine::PixelImage DrawSkinPicture(int skinId, const ColorPreset& look, int size) {
    const std::string name = "skins/" + std::to_string(skinId);
    const std::optional<std::string> text = engine::Resources::LoadText(name);
    engine::gl::MeshData mesh;
    std::string error;
    if (!text || !engine::gl::ParseObj(*text, mesh, error)) {
        engine::LogWarning("Shop: no picture for skin {}: {}", skinId, text ? error : "no model");
        return {};
    }
    std::optional<SkinMaterial> material = SkinMaterial::Load(skinId, error);
    if (!material) material = SkinMaterial{};
    engine::LitLook lit;
    lit.color = look.ball;
    lit.rimColor = material->rimColor.a > 0.0f ? material->rimColor : look.ballRim;
    lit.rimPower = material->rimPower;
    lit.rimStrength = material->rimStrength;
    lit.gloss = material->gloss;
    lit.emission = material->emission;
    // Turned a little toward the light so the shape reads in three dimensions.
    const engine::Quat turn = glm::angleAxis(0.45f, engine::Vec3(1, 0, 0)) * glm::angleAxis(-0.5f, engine::Vec3(0, 1, 0));
    return engine::RenderMeshPicture(mesh, lit, size, turn, 0.86f);
}

engine::PixelImage DrawThemePicture(const ColorPreset& p, int size) {
    engine::PixelImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    // The backdrop: backBottom at the top of the screen, backTop at the bottom.
    for (int y = 0; y < size; ++y) {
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
    if (p.obstaclePresets && !p.obstaclePresets->empty()) {
        obstacle.color = p.obstaclePresets->back().obstacle;
        obstacle.rimColor = p.obstaclePresets->back().obstacleRim;
    }
    engine::DrawLitBall(image, s * 0.74f, s * 0.46f, s * 0.11f, obstacle);
    // The sling and the ball resting in it.
    Fill(image, static_cast<int>(s * 0.12f), static_cast<int>(s * 0.80f), static_cast<int>(s * 0.88f),
         static_cast<int>(s * 0.80f) + std::max(2, size / 40), engine::Color(1.0f, 1.0f, 1.0f, 0.85f));
    engine::LitLook ball;
    ball.color = p.ball;
    ball.rimColor = p.ballRim;
    engine::DrawLitBall(image, s * 0.5f, s * 0.72f, s * 0.08f, ball);
    return image;
}

engine::Sprite SkinPicture(int skinId, const ColorPreset& look) {
    const std::string name = "tiles/skin-" + std::to_string(skinId);
    engine::PixelImage image = DrawSkinPicture(skinId, look);
    if (!image.Valid()) return engine::Sprite::Shape(engine::SpriteShape::Circle);
    engine::GeneratedTextures::Put(name, std::move(image));
    return engine::Sprite::FromTexture(name);
}

engine::Sprite ThemePicture(int index, const ColorPreset& preset) {
    const std::string name = "tiles/theme-" + std::to_string(index);
    engine::GeneratedTextures::Put(name, DrawThemePicture(preset));
    return engine::Sprite::FromTexture(name);
}

}  // namespace game
