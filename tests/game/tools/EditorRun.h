#pragma once
// The game scene in the in-game editor's mode (or the design tool's),
// headless, in a fresh data folder the test may fill first, with the editor
// panel drawn through a headless debug overlay so that tests press its real
// buttons with the overlay's mouse.

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/input/Pointer.h"
#include "engine/io/Paths.h"
#include "game/scene/GameScene.h"
#include "game/storage/GeneralSettings.h"
#include "game/tools/FloorEditorPanel.h"
#include "tests/engine/storage/TempPrefsDir.h"
#include "tests/game/core/TuningFixture.h"

namespace upsling_test {

inline std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class EditorRun {
public:
    // prepare: fills the data folder before the scene is built.
    explicit EditorRun(game::SceneOptions options, const std::function<void(const std::filesystem::path&)>& prepare = {},
                       std::uint64_t seed = 7) {
        engine::Time::Reset();
        engine::PointerInput::Clear();
        engine::Paths::SetAssetsPath(assets.string());
        engine::Paths::SetPersistentDataPath(dir.Dir().string());
        game::GeneralSettings::ResetCacheForTests();
        engine::Random::SeedGlobal(seed);
        if (prepare) prepare(dir.Dir());
        built = game.Build(options) == 0;
        if (!built) return;
        app = std::make_unique<engine::Application>(game.Scene());
        game.AttachOverlay(overlay);
        app->AddRenderer(&overlay);
    }
    ~EditorRun() {
        app.reset();
        engine::PointerInput::Clear();
        engine::Time::Reset();
        game::GeneralSettings::ResetCacheForTests();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame(engine::Application::HEADLESS_FRAME_TIME);
    }

    // A click on a panel widget, as a designer's mouse makes it: hover, press, release.
    bool Click(const std::string& label) {
        const game::FloorEditorPanel* panel = game.EditorPanel();
        const game::PanelRect* rect = panel ? panel->ItemRect(label) : nullptr;
        if (!rect) {
            ADD_FAILURE() << "no widget \"" << label << "\" on the panel";
            return false;
        }
        const engine::Vec2 at = rect->Center();
        overlay.SetHeadlessMouse(at.x, at.y, false);
        Frames(1);
        overlay.SetHeadlessMouse(at.x, at.y, true);
        Frames(1);
        overlay.SetHeadlessMouse(at.x, at.y, false);
        Frames(1);
        overlay.SetHeadlessMouse(-1.0f, -1.0f, false);
        return true;
    }

    std::filesystem::path Data() const { return dir.Dir(); }

    TuningStatics statics;
    TempPrefsDir dir{"editor"};
    std::filesystem::path assets = UPSLING_TEST_ASSETS;
    engine::DebugOverlay overlay;
    game::GameScene game;
    std::unique_ptr<engine::Application> app;
    bool built = false;
};

}  // namespace upsling_test
