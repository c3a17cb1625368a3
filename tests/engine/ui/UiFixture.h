#pragma once
// A scene with a screen-space canvas, an EventSystem and helpers to lay out
// rectangles and push pointer events, for the UI tests.

#include <string>

#include "engine/input/Pointer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/engine/Probe.h"

namespace enginetest {

// A screen size for one test; the context puts the old one back.
struct ScreenSize {
    ScreenSize(int w, int h) {
        engine::Screen::width = w;
        engine::Screen::height = h;
        engine::Screen::x = 0;
        engine::Screen::y = 0;
    }
    engine::EngineContext context;
};

struct UiScene {
    // A 1080x1920 reference canvas on a screen of the given size.
    explicit UiScene(int screenW = 1080, int screenH = 1920, const engine::SceneServices& services = {})
        : screen(screenW, screenH), driver(services) {
        canvasNode = &driver.scene.CreateNode("canvas");
        canvas = &canvasNode->AddComponent<engine::Canvas>();
        scaler = &canvasNode->AddComponent<engine::CanvasScaler>();
        canvasNode->AddComponent<engine::RectTransform>();
        events = &driver.scene.CreateNode("events").AddComponent<engine::EventSystem>();
    }

    // A node with a RectTransform placed by its bottom-left corner in its parent (canvas units).
    engine::Node& Box(const std::string& name, engine::Node* parent, engine::Vec2 min, engine::Vec2 size) {
        engine::Node& n = driver.scene.CreateNode(name, parent ? parent : canvasNode);
        auto& rt = n.AddComponent<engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = engine::Vec2(0.0f);
        rt.pivot = engine::Vec2(0.0f);
        rt.anchoredPosition = min;
        rt.sizeDelta = size;
        return n;
    }
    engine::Image& ImageBox(const std::string& name, engine::Node* parent, engine::Vec2 min, engine::Vec2 size) {
        return Box(name, parent, min, size).AddComponent<engine::Image>();
    }

    void Send(engine::PointerPhase phase, engine::Vec2 screenPos, int id = 0) {
        events->HandlePointer(engine::PointerEvent{phase, screenPos, id});
    }

    ScreenSize screen;
    SceneDriver driver;
    engine::Node* canvasNode;
    engine::Canvas* canvas;
    engine::CanvasScaler* scaler;
    engine::EventSystem* events;
};

}  // namespace enginetest
