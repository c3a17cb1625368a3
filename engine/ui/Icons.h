#pragma once
// The game's icon set as data: each icon is a short list of signed-distance
// primitives (capsules, discs, rings, arcs, rounded boxes, triangles) in a
// -1..1 square, y up, combined in order by union or subtraction. The UI shader
// evaluates the same list per pixel, so an icon is crisp at any scale; the
// CPU evaluator below gives the same distances for tests and hit checks.
//
// An Image shows an icon through Sprite::FromIcon; the icon fills the largest
// square centred in the image's rectangle. Main thread for nothing: the data
// is constant.

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {

enum class Icon : std::uint8_t {
    Play,
    Pause,
    Restart,
    Home,
    SoundOn,
    SoundOff,
    Vibration,
    Shop,
    Gift,
    Close,
    Lock,
    Gem,
    Video,
    Check,
    Star,
    Leaderboard,
    Count,
};

struct IconPrimitive {
    enum class Kind : std::uint8_t {
        Segment,   // capsule from a to b, half thickness r
        Disc,      // centre a, radius r
        Ring,      // centre a, radius r, half thickness b.x
        Arc,       // centre a, radius r, half thickness b.x, mid angle b.y, half aperture c.x (radians)
        Box,       // centre a, half size b, corner radius r
        Triangle,  // corners a, b, c, rounded outward by r
        Star,      // five points, centre a, outer radius r, inner radius b.x as a fraction of r
    };
    Kind kind = Kind::Disc;
    bool subtract = false;  // cut this shape out of what is drawn so far
    Vec2 a{0.0f}, b{0.0f}, c{0.0f};
    float r = 0.0f;
};

inline constexpr int MAX_ICON_PRIMITIVES = 12;

// The primitives of one icon, in evaluation order.
std::span<const IconPrimitive> IconShape(Icon icon);
std::string_view IconName(Icon icon);
// Signed distance from q (icon square units, -1..1) to the icon: negative inside.
float IconDistance(Icon icon, Vec2 q);

}  // namespace engine
