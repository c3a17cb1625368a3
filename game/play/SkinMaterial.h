#pragma once
// How a ball skin lights the theme's ball colour: the resource
// "skins/<id>-material" (JSON, written by scripts/make-skins beside the
// mesh "skins/<id>"). Its values go into the skin model's property block, so
// the theme keeps painting the shared ball material and every skin follows
// it. A skin without a material file is lit plainly.

#include <optional>
#include <string>

#include "engine/math/Math.h"
#include "game/util/Settings.h"

namespace engine {
class MaterialPropertyBlock;
}

namespace game {

struct SkinMaterial {
    SkinMaterial();
    float rimPower{};
    float rimStrength{};
    float gloss{};     // highlight, 0..1
    float emission{};  // share of the colour shown unlit, 0..1
    engine::Color rimColor{0.0f};  // alpha 0: the theme's rim colour

    void Apply(engine::MaterialPropertyBlock& block) const;

    static std::string ResourceName(int skinId);
    // The skin's material; the plain one when the skin has none; nothing,
    // with "<file>: <key>: <reason>" in error, when its file is refused.
    static std::optional<SkinMaterial> Load(int skinId, std::string& error);
};

const settings::Table<SkinMaterial>& SettingsFields(settings::Tag<SkinMaterial>);

}  // namespace game
