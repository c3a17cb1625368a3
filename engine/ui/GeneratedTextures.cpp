#include "engine/ui/GeneratedTextures.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "engine/core/BackgroundWork.h"

namespace engine::GeneratedTextures {

namespace {
// Shared by the map and the worker, which may be drawing it while Find asks.
struct Drawing {
    std::mutex lock;
    std::function<PixelImage()> draw;  // empty once drawn
    PixelImage image;

    const PixelImage& Image() {
        const std::lock_guard<std::mutex> guard(lock);
        if (draw) {
            try {
                image = draw();
            } catch (...) {
                image = {};  // no picture rather than a crash on the screen that shows it
            }
            draw = nullptr;
        }
        return image;
    }
};

struct State {
    std::map<std::string, std::shared_ptr<Drawing>> pictures;
#ifndef __EMSCRIPTEN__
    std::thread worker;
#endif
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);

    void StopWorker() {
        stop->store(true);
#ifndef __EMSCRIPTEN__
        if (worker.joinable()) worker.join();
#endif
        stop = std::make_shared<std::atomic<bool>>(false);
    }
    // Before the map goes: the worker holds its own references, but stops first.
    ~State() { StopWorker(); }
};

State& Store() {
    static State state;
    return state;
}

void DrawAll(const std::vector<std::shared_ptr<Drawing>>& work, const std::atomic<bool>& stop) {
    for (const auto& d : work) {
        if (stop.load()) return;
        d->Image();
    }
}
}  // namespace

void Put(const std::string& name, PixelImage image) {
    auto d = std::make_shared<Drawing>();
    d->image = std::move(image);
    Store().pictures[name] = std::move(d);
}

void PutLater(const std::string& name, std::function<PixelImage()> draw) {
    auto d = std::make_shared<Drawing>();
    d->draw = std::move(draw);
    Store().pictures[name] = std::move(d);
}

const PixelImage* Find(const std::string& name) {
    const auto it = Store().pictures.find(name);
    if (it == Store().pictures.end()) return nullptr;
    return &it->second->Image();
}

void DrawLaterInBackground() {
    State& s = Store();
    std::vector<std::shared_ptr<Drawing>> work;
    for (const auto& [name, d] : s.pictures) {
        const std::lock_guard<std::mutex> guard(d->lock);
        if (d->draw) work.push_back(d);
    }
    if (work.empty()) return;
#ifdef __EMSCRIPTEN__
    detail::QueuedWork().push_back([work = std::move(work), stop = s.stop] { DrawAll(work, *stop); });
#else
    // One worker at a time: a second batch waits for the first.
    if (s.worker.joinable()) s.worker.join();
    s.worker = std::thread([work = std::move(work), stop = s.stop] { DrawAll(work, *stop); });
#endif
}

void StopDrawing() { Store().StopWorker(); }

int NotDrawnCount() {
    int count = 0;
    for (const auto& [name, d] : Store().pictures) {
        const std::lock_guard<std::mutex> guard(d->lock);
        if (d->draw) ++count;
    }
    return count;
}

void Clear() {
    State& s = Store();
    s.StopWorker();
    s.pictures.clear();
}

}  // namespace engine::GeneratedTextures
