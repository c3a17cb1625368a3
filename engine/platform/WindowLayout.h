#pragma once
// Where the window opens and where the game draws inside it. Pure integer
// geometry, no SDL, so every case is testable headless.
//
// The game is portrait (9:16). The window opens at the largest such size that
// fits the display's usable area, or where the player last left it if that
// still fits a display. Inside a window of any shape the play area is the
// largest 9:16 rectangle, centred; the rest is backdrop (bars above and below
// a tall window, beside a wide one). Nothing is ever stretched.

#include <optional>
#include <vector>

namespace engine {

struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Contains(float px, float py) const {
        return px >= static_cast<float>(x) && py >= static_cast<float>(y) && px < static_cast<float>(x + width) &&
               py < static_cast<float>(y + height);
    }
    friend bool operator==(const IntRect&, const IntRect&) = default;
};

inline constexpr int PORTRAIT_WIDTH = 9;  // the play area's aspect, width:height
inline constexpr int PORTRAIT_HEIGHT = 16;
// The smallest client area a window may have: a thumbnail of the 9:16 play area still readable.
inline constexpr int MIN_WINDOW_WIDTH = 180;
inline constexpr int MIN_WINDOW_HEIGHT = 320;

// The largest rectangle of aspect aw:ah inside width × height, centred
// (x, y from the outer rectangle's corner). Empty when the outer one is.
inline IntRect FitAspect(int width, int height, int aw = PORTRAIT_WIDTH, int ah = PORTRAIT_HEIGHT) {
    if (width <= 0 || height <= 0 || aw <= 0 || ah <= 0) return {};
    // Integer arithmetic, so a 540×960 window gives exactly 540×960.
    const long long w = width, h = height;
    IntRect r;
    if (w * ah <= h * aw) {  // narrower than the aspect: full width, bars above and below
        r.width = width;
        r.height = static_cast<int>((w * ah + aw / 2) / aw);
    } else {  // wider: full height, bars at the sides
        r.height = height;
        r.width = static_cast<int>((h * aw + ah / 2) / ah);
    }
    if (r.width > width) r.width = width;
    if (r.height > height) r.height = height;
    r.x = (width - r.width) / 2;
    r.y = (height - r.height) / 2;
    return r;
}

// A window's place on the desktop, in screen coordinates (SDL's global
// space, points). fullscreen: it was fullscreen; the rectangle is then the
// size and place it returns to.
struct WindowPlacement {
    IntRect rect;
    bool fullscreen = false;
};

// Frame sizes the window manager adds around the client area.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// The largest portrait client rectangle that, with its borders, fits the
// usable area, centred in it. Never smaller than minimum on either side.
inline IntRect LargestPortraitWindow(const IntRect& usable, const WindowBorders& borders,
                                     int minimumWidth = MIN_WINDOW_WIDTH) {
    const int innerWidth = usable.width - borders.left - borders.right;
    const int innerHeight = usable.height - borders.top - borders.bottom;
    IntRect r = FitAspect(innerWidth, innerHeight);
    if (r.width < minimumWidth) {
        r.width = minimumWidth;
        r.height = minimumWidth * PORTRAIT_HEIGHT / PORTRAIT_WIDTH;
    }
    r.x = usable.x + borders.left + (innerWidth - r.width) / 2;
    r.y = usable.y + borders.top + (innerHeight - r.height) / 2;
    return r;
}

// A client rectangle moved (not resized) so that it and its frame lie inside
// the usable area, where it fits.
inline IntRect InsideUsable(IntRect r, const IntRect& u, const WindowBorders& b) {
    const int minX = u.x + b.left, maxX = u.x + u.width - b.right - r.width;
    const int minY = u.y + b.top, maxY = u.y + u.height - b.bottom - r.height;
    if (maxX >= minX) r.x = r.x < minX ? minX : (r.x > maxX ? maxX : r.x);
    if (maxY >= minY) r.y = r.y < minY ? minY : (r.y > maxY ? maxY : r.y);
    return r;
}

// Where to open: the saved placement (a client area) when its size fits one
// display's usable area and its title bar lies on it (a monitor unplugged or
// a resolution lowered since the last start would otherwise leave the window
// out of reach), moved inside that area with its frame; else the largest
// portrait window on the first display. A saved size under the minimum is
// not kept.
inline IntRect OpeningRect(const std::vector<IntRect>& usableAreas, const WindowBorders& borders,
                           const std::optional<WindowPlacement>& saved) {
    if (usableAreas.empty()) return saved ? saved->rect : IntRect{0, 0, 540, 960};
    if (saved && saved->rect.width >= MIN_WINDOW_WIDTH && saved->rect.height >= MIN_WINDOW_HEIGHT) {
        const IntRect& s = saved->rect;
        for (const IntRect& u : usableAreas) {
            const bool fits = s.width + borders.left + borders.right <= u.width &&
                              s.height + borders.top + borders.bottom <= u.height;
            // The middle of the window's top edge must be on this display.
            const bool reachable = u.Contains(static_cast<float>(s.x) + static_cast<float>(s.width) / 2.0f, static_cast<float>(s.y));
            if (fits && reachable) return InsideUsable(s, u, borders);
        }
    }
    return LargestPortraitWindow(usableAreas.front(), borders);
}

}  // namespace engine
