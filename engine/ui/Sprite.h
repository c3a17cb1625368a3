#pragma once
// What an Image shows: a procedural shape drawn by the UI shader, or a
// texture loaded by name from the resources folder (PNG etc. through
// stb_image), or an icon of the game's icon set. Shapes fill the image rectangle; icons are drawn in the largest
// square centred in it. A default Sprite is a plain rectangle.

#include <cstdint>
#include <string>

#include "engine/ui/Icons.h"

namespace engine {

enum class SpriteShape : std::uint8_t {
    Rectangle = 0,
    RoundedRectangle,  // cornerRadius
    Circle,            // ellipse filling the rect
    Ring,              // circle outline, thickness
    Play,
    Pause,
    Cross,
    Check,
    Gem,
    Star,
    Plus,
    Triangle,  // pointing up
    Texture,   // textureName
    Icon,      // icon, from the icon set (engine/ui/Icons.h)
};

struct Sprite {
    SpriteShape shape = SpriteShape::Rectangle;
    float cornerRadius = 0.0f;  // canvas units, RoundedRectangle
    float thickness = 0.1f;     // Ring: fraction of the radius
    std::string textureName;    // resource name, Texture
    Icon icon = Icon::Play;     // SpriteShape::Icon

    static Sprite Shape(SpriteShape s) { Sprite sp; sp.shape = s; return sp; }
    static Sprite Rounded(float radius) { Sprite sp; sp.shape = SpriteShape::RoundedRectangle; sp.cornerRadius = radius; return sp; }
    static Sprite Ring(float thicknessFraction) { Sprite sp; sp.shape = SpriteShape::Ring; sp.thickness = thicknessFraction; return sp; }
    static Sprite FromIcon(Icon i) { Sprite sp; sp.shape = SpriteShape::Icon; sp.icon = i; return sp; }
    static Sprite FromTexture(std::string name) { Sprite sp; sp.shape = SpriteShape::Texture; sp.textureName = std::move(name); return sp; }

    bool operator==(const Sprite&) const = default;
};

}  // namespace engine

// The UI shader knows the icon shape by this number.
static_assert(static_cast<int>(engine::SpriteShape::Icon) == 13);
