#pragma once
// A CPU picture for charts and tool output: an RGBA buffer (top row first,
// pixel (0, 0) top-left) with filled rectangles, anti-aliased lines, text in
// the UI font, and PNG writing. No GL, so it works headless and in tests.
// Colours are engine::Color (0..1 per channel); drawing blends by alpha and
// clips at the edges. Main thread (the font cache).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class ImageCanvas {
public:
    ImageCanvas(int width, int height, Color background);

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<std::uint8_t>& Pixels() const { return rgba; }
    Color PixelAt(int x, int y) const;

    void FillRect(float x, float y, float w, float h, Color color);
    void StrokeRect(float x, float y, float w, float h, Color color, float thickness = 1.0f);
    // Thickness in pixels; anti-aliased by distance to the segment.
    void Line(Vec2 from, Vec2 to, Color color, float thickness = 1.0f);
    void Polyline(const std::vector<Vec2>& points, Color color, float thickness = 1.0f);
    // Text with its top-left corner at (x, y); size in pixels per em. Returns the width drawn.
    float Text(float x, float y, std::string_view utf8, float size, Color color, bool bold = false);
    float TextWidth(std::string_view utf8, float size, bool bold = false) const;

    // False with a reason when the file cannot be written.
    bool WritePng(const std::string& path, std::string& error) const;

private:
    void Blend(int x, int y, Color color, float coverage);

    int width;
    int height;
    std::vector<std::uint8_t> rgba;
};

}  // namespace engine
