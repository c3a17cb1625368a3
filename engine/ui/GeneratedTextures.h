#pragma once
// Pictures made by code at run time (tile pictures rendered from meshes,
// swatches) that UI images show by name like textures from the resources
// folder: Sprite::FromTexture(name) finds a picture put here before it looks
// for a file. A picture put again under the same name replaces the old one
// for textures not yet uploaded.
//
// A picture may be put as the work that draws it (PutLater): nothing is drawn
// until someone shows it, so a run without a window draws none. A window
// calls DrawLaterInBackground once it is open, and one worker draws them
// ahead of the first screen that shows them; a Find before the worker got
// there draws that picture at once (or waits for the worker, if it is on it).
// At exit the worker stops after the picture in hand: nobody will show the
// rest. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // 4 bytes a pixel, top row first

    bool Valid() const {
        return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

namespace GeneratedTextures {

void Put(const std::string& name, PixelImage image);
// An exception from draw gives an empty picture.
void PutLater(const std::string& name, std::function<PixelImage()> draw);
// Null when nothing of that name was put.
const PixelImage* Find(const std::string& name);
// Starts drawing every picture put as work and not drawn yet: on one worker
// thread where there are threads, else once the first frame is on screen.
void DrawLaterInBackground();
// Stops the worker after the picture in hand, keeping what was drawn. A
// window calls it at its end: the worker's drawing reads files through the
// program's statics, which must outlive it.
void StopDrawing();
// Pictures put as work and not drawn yet (tests).
int NotDrawnCount();
// Stops the worker (after the picture in hand) and drops every picture.
void Clear();

}  // namespace GeneratedTextures
}  // namespace engine
