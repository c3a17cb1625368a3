/*
 * Rasterises rectangles, lines and text on the CPU into one RGBA byte buffer, which can be saved
 * as a PNG. Each shape works out the pixels it touches and how strongly, then hands them to Blend,
 * which clips and mixes. StrokeRect is made of FillRect calls and Polyline of Line calls. Text
 * gets glyph bitmaps from stb_truetype and their spacing from the font's metrics.
 */
#include "engine/io/ImageCanvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>
#include <stb_truetype.h>

#include "engine/ui/Font.h"

namespace engine {

namespace {
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Decodes one UTF-8 code point, advancing i; a broken byte reads as '?'.
std::uint32_t NextCodepoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    // The lead byte tells how many continuation bytes follow; 0x80 to 0xBF cannot start a
    // character and give -1.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return '?';
    // The mask drops the length bits of the lead byte. For C3 A9, extra is 1, C3 & 1F gives 3, and
    // 3 << 6 | 29 gives E9, which is é.
    std::uint32_t cp = c & (0x3F >> extra);
    for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    // A string that ends in the middle of a character leaves extra above zero and reads as '?'.
    return extra == 0 ? cp : '?';
}
}  // namespace

// Sizes below 1 become 1, so there is at least one pixel. The buffer size uses the clamped
// members, which works because width and height are declared before rgba.
ImageCanvas::ImageCanvas(int w, int h, Color background)
    : width(std::max(1, w)), height(std::max(1, h)), rgba(static_cast<std::size_t>(width) * height * 4) {
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = ToByte(background.r);
        rgba[i + 1] = ToByte(background.g);
        rgba[i + 2] = ToByte(background.b);
        rgba[i + 3] = ToByte(background.a);
    }
}

Color ImageCanvas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color(0.0f);
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return Color(rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f);
}

// Coverage scales the colour's alpha, and each channel moves that fraction of the way from the
// stored value to the new one. White at alpha 0.5 over black gives 127.5, stored as 128. Alpha
// moves towards 1 by the same fraction, so drawing never makes a pixel more transparent.
void ImageCanvas::Blend(int x, int y, Color color, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    const float src[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c) {
        const float dst = rgba[i + c] / 255.0f;
        rgba[i + c] = ToByte(dst + (src[c] - dst) * a);
    }
    rgba[i + 3] = ToByte(rgba[i + 3] / 255.0f + (1.0f - rgba[i + 3] / 255.0f) * a);
}

void ImageCanvas::FillRect(float x, float y, float w, float h, Color color) {
    // Edges round outwards to whole pixels at full coverage: x 1.2 with w 2 fills columns 1 to 3.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const int x1 = static_cast<int>(std::ceil(x + w)), y1 = static_cast<int>(std::ceil(y + h));
    for (int py = std::max(0, y0); py < std::min(height, y1); ++py) {
        for (int px = std::max(0, x0); px < std::min(width, x1); ++px) Blend(px, py, color, 1.0f);
    }
}

void ImageCanvas::StrokeRect(float x, float y, float w, float h, Color color, float t) {
    FillRect(x, y, w, t, color);
    FillRect(x, y + h - t, w, t, color);
    // The sides run between the top and bottom strips, so at whole-pixel coordinates a translucent
    // colour is not blended twice in the corners.
    FillRect(x, y + t, t, h - 2.0f * t, color);
    FillRect(x + w - t, y + t, t, h - 2.0f * t, color);
}

void ImageCanvas::Line(Vec2 a, Vec2 b, Color color, float thickness) {
    // Converting NaN or infinity to int below would be undefined.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    // Lines thinner than one pixel are drawn one pixel wide.
    const float half = std::max(0.5f, thickness * 0.5f);
    // The box is widened by half the thickness plus a pixel, to hold the soft edge.
    const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1.0f));
    const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1.0f));
    const int y0 = static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1.0f));
    const int y1 = static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1.0f));
    const Vec2 d = b - a;
    const float len2 = d.x * d.x + d.y * d.y;
    for (int py = std::max(0, y0); py <= std::min(height - 1, y1); ++py) {
        for (int px = std::max(0, x0); px <= std::min(width - 1, x1); ++px) {
            const Vec2 p(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
            // Projects the pixel's centre onto the segment. Clamping t to the ends gives round
            // caps, and a segment of zero length becomes a dot.
            const float t = len2 > 0.0f ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / len2, 0.0f, 1.0f) : 0.0f;
            const Vec2 q = a + d * t;
            const float dist = std::hypot(p.x - q.x, p.y - q.y);
            // Coverage fades over one pixel around the edge. With thickness 2, half is 1: a centre
            // 0.5 away is fully covered, 1.0 away half, 1.5 away not at all.
            const float coverage = std::clamp(half + 0.5f - dist, 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(px, py, color, coverage);
        }
    }
}

void ImageCanvas::Polyline(const std::vector<Vec2>& points, Color color, float thickness) {
    // Starting at 1 means that an empty list or a single point draws nothing.
    for (std::size_t i = 1; i < points.size(); ++i) Line(points[i - 1], points[i], color, thickness);
}

float ImageCanvas::TextWidth(std::string_view utf8, float size, bool bold) const {
    return Fonts::Get(bold).LineWidth(utf8, size);
}

float ImageCanvas::Text(float x, float y, std::string_view utf8, float size, Color color, bool bold) {
    const Font& font = Fonts::Get(bold);
    const auto* info = static_cast<const stbtt_fontinfo*>(font.Info());
    if (!info) return 0.0f;
    const float scale = font.ScaleForSize(size);
    // The caller gives the top of the line, but glyph offsets count from the baseline.
    const float baseline = y + font.Ascent(size);
    float pen = x;
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = NextCodepoint(utf8, i);
        if (previous) pen += font.Kerning(previous, cp, size);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // A character without a bitmap draws nothing but still advances the pen below.
        unsigned char* bitmap =
            font.Drawable(cp, size)
                ? stbtt_GetCodepointBitmap(info, scale, scale, static_cast<int>(cp), &w, &h, &xoff, &yoff)
                : nullptr;
        if (bitmap) {
            // Only the glyph's position is rounded; pen keeps its fraction, so rounding errors do
            // not add up along the line.
            const int ox = static_cast<int>(std::lround(pen)) + xoff;
            const int oy = static_cast<int>(std::lround(baseline)) + yoff;
            for (int gy = 0; gy < h; ++gy) {
                for (int gx = 0; gx < w; ++gx) {
                    const unsigned char v = bitmap[gy * w + gx];
                    if (v) Blend(ox + gx, oy + gy, color, v / 255.0f);
                }
            }
            stbtt_FreeBitmap(bitmap, nullptr);
        }
        pen += font.Advance(cp, size);
        previous = cp;
    }
    return pen - x;
}

bool ImageCanvas::WritePng(const std::string& path, std::string& error) const {
    // The last argument is the row stride in bytes: rows are packed without padding.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
