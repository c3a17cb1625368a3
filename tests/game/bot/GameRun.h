#pragma once
// The whole game scene, headless, in a fresh data folder with a fixed seed,
// driven frame by frame like `upsling --headless`. Puts back what the scene
// changes in the process (engine context, tuning statics), so runs do not
// leak into each other or into other tests.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/io/Paths.h"
#include "game/scene/GameScene.h"
#include "game/storage/GeneralSettings.h"
#include "tests/engine/storage/TempPrefsDir.h"
#include "tests/game/core/TuningFixture.h"

namespace upsling_test {

class GameRun {
public:
    // prepare: fills the data folder before the scene is built (a second launch, say).
    explicit GameRun(std::uint64_t seed, game::SceneOptions options = {},
                     const std::string& assets = UPSLING_TEST_ASSETS,
                     const std::function<void(const std::filesystem::path&)>& prepare = {}) {
        engine::Paths::SetAssetsPath(assets);
        engine::Paths::SetPersistentDataPath(dir.Dir().string());
        game::GeneralSettings::ResetCacheForTests();
        engine::Random::SeedGlobal(seed);
        if (prepare) prepare(dir.Dir());
        built = game.Build(options) == 0;
        app = std::make_unique<engine::Application>(game.Scene());
    }
    ~GameRun() {
        app.reset();
        game::GeneralSettings::ResetCacheForTests();
    }

    // Headless frames until `done` holds or the frame budget runs out; true when it held.
    bool RunUntil(const std::function<bool()>& done, long long maxFrames) {
        for (long long i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frame() {
        app->Frame(engine::Application::HEADLESS_FRAME_TIME);
        ++frames;
    }

    engine::EngineContext context;
    TuningStatics statics;
    TempPrefsDir dir{"bot"};
    game::GameScene game;
    std::unique_ptr<engine::Application> app;
    bool built = false;
    long long frames = 0;
};

}  // namespace upsling_test
