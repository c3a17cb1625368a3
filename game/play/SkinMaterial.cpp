/*
 * Reads a skin's lighting values and writes them into a property block. The table in
 * SettingsFields ties each JSON key to its field, default and, for the numbers, allowed range, and
 * the constructor takes its defaults from the same table.
 */
#include "game/play/SkinMaterial.h"

#include "engine/io/Resources.h"
#include "engine/render/Render.h"

namespace game {

using namespace settings;

const Table<SkinMaterial>& SettingsFields(Tag<SkinMaterial>) {
    using S = SkinMaterial;
    static const Table<S> table{{
        Row("rimPower", &S::rimPower, 2.0f, AboveUpTo(0, 64)),
        Row("rimStrength", &S::rimStrength, 1.0f, Between(0, 4)),
        Row("gloss", &S::gloss, 0.0f, Between(0, 1)),
        Row("emission", &S::emission, 0.0f, Between(0, 1)),
        Row("rimColor", &S::rimColor, engine::Color(0.0f)),
    }};
    return table;
}

// The header only zeroes the numbers; the table then sets the real defaults, such as a rimPower of
// 2.
SkinMaterial::SkinMaterial() { SettingsFields(Tag<SkinMaterial>{}).Defaults(*this); }

std::string SkinMaterial::ResourceName(int skinId) { return "skins/" + std::to_string(skinId) + "-material"; }

std::optional<SkinMaterial> SkinMaterial::Load(int skinId, std::string& error) {
    const std::string name = ResourceName(skinId);
    const std::optional<std::string> text = engine::Resources::LoadText(name);
    // No material text is not an error: the defaults are returned and error is left untouched.
    if (!text) return SkinMaterial{};
    return ReadText<SkinMaterial>(*text, name + ".json", error);
}

void SkinMaterial::Apply(engine::MaterialPropertyBlock& block) const {
    // _RimColor is written only for a visible rim colour, so without clearing, the colour of a
    // previous skin would remain.
    block.Clear();
    block.SetFloat("_RimPower", rimPower);
    block.SetFloat("_RimStrength", rimStrength);
    block.SetFloat("_Gloss", gloss);
    block.SetFloat("_Emission", emission);
    if (rimColor.a > 0.0f) block.SetColor("_RimColor", rimColor);
}

}  // namespace game
