#pragma once
// Test fixtures for the engine: a component that records its hooks, and a
// scene driven frame by frame with the headless frame time.

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace enginetest {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& s) { lines.push_back(s); }
    int Count(const std::string& s) const {
        int n = 0;
        for (const auto& l : lines) n += l == s ? 1 : 0;
        return n;
    }
    // Index of the first line equal to s, or -1.
    int IndexOf(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public engine::Component {
public:
    Recorder(Journal& j, std::string n, bool perFrame = false) : journal(&j), name(std::move(n)), frames(perFrame) {}
    void OnCreate() override { journal->Add(name + ".OnCreate"); }
    void OnEnable() override { journal->Add(name + ".OnEnable"); }
    void Start() override { journal->Add(name + ".Start"); }
    void FixedUpdate() override { if (frames) journal->Add(name + ".FixedUpdate"); }
    void Update() override { if (frames) journal->Add(name + ".Update"); }
    void LateUpdate() override { if (frames) journal->Add(name + ".LateUpdate"); }
    void OnDisable() override { journal->Add(name + ".OnDisable"); }
    void OnDestroy() override { journal->Add(name + ".OnDestroy"); }

    Journal* journal;
    std::string name;
    bool frames;
};

// A scene with the loop around it, inside its own engine context: time
// starts from zero for every test and what the test changes in the process
// (time, screen, pointer queue, paths) is put back afterwards. Services the
// scene carries are the fixture's, declared before the driver.
struct SceneDriver {
    explicit SceneDriver(const engine::SceneServices& services = {}) : scene(services) {}
    void Frames(int n, float dt = engine::Application::HEADLESS_FRAME_TIME) {
        for (int i = 0; i < n; ++i) app.Frame(dt);
    }
    engine::EngineContext context;
    engine::Scene scene;
    engine::Application app{scene};
};

}  // namespace enginetest
