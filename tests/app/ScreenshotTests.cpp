// The screenshot suite: every screen of the game, played in a real window
// under a virtual display at three window shapes with a fixed step and seed,
// compared with the reference pictures in tests/data/screenshots. The
// software renderer's noise (a few levels on antialiased edges) is tolerated;
// a moved or missing element is not. To take new references after a change
// of look (and look at them before committing):
//
//     UPSLING_UPDATE_SCREENSHOTS=1 ctest --test-dir build/release -R Screenshots
//
// A failing picture is left beside the temporary folder's name in the
// failure message, with the reference's path, to compare by eye.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/ImageFile.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/app/RunUpsling.h"

namespace {

namespace fs = std::filesystem;
using upsling_test::Outcome;

struct Screen {
    const char* name;
    const char* script;  // pointer script lines; empty: none
    double seconds;
    const char* extra;   // more options (the auto-player, the editor, broken data)
    const char* records = "";  // best runs stored before the start (fixed dates: the picture shows them)
};

struct WindowShape {
    const char* name;
    const char* size;
};

constexpr WindowShape SHAPES[] = {{"9x16", "270x480"}, {"9x19.5", "270x585"}, {"3x4", "360x480"}};

constexpr const char* FIRST_SHOT =
    "1.00 down 540 1000\n1.05 drag 540 950\n1.10 drag 540 880\n1.15 drag 540 800\n1.20 drag 540 700\n1.30 up 540 700\n";

// A pixel differs when a channel is off by more than this; a picture fails when
// more than MAX_DIFFERENT of its pixels differ.
constexpr int CHANNEL_TOLERANCE = 48;
constexpr double MAX_DIFFERENT = 0.004;

std::string ScriptOf(const Screen& s) {
    std::string script = s.script;
    const std::string first = "FIRST_SHOT\n";
    if (script.rfind(first, 0) == 0) script = FIRST_SHOT + script.substr(first.size());
    return script;
}

class Screenshots : public ::testing::TestWithParam<Screen> {};

TEST_P(Screenshots, MatchItsReferenceAtEveryWindowShape) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const Screen& screen = GetParam();
    const bool update = std::getenv("UPSLING_UPDATE_SCREENSHOTS") != nullptr;
    const fs::path references = fs::path(UPSLING_TEST_DATA) / "screenshots";
    // A fixed folder name: the error screen shows where its log is.
    const fs::path work = fs::temp_directory_path() / (std::string("upsling-shots-") + screen.name);
    fs::remove_all(work);
    fs::create_directories(work);
    for (const WindowShape& shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        const std::string stem = std::string(screen.name) + "-" + shape.name;
        const fs::path data = work / "data";
        fs::remove_all(data);
        fs::create_directories(data);
        if (*screen.records) {
            engine::PreferenceStore prefs((data / "prefs.sqlite").string());
            prefs.SetString("BestRuns", screen.records);
            ASSERT_TRUE(prefs.Save());
        }
        const fs::path shot = work / (stem + ".png");
        std::string args = "--window-size " + std::string(shape.size) + " --seed 1 --fixed-step --seconds " +
                           std::to_string(screen.seconds) + " --screenshot " + shot.string() + " --data-dir " +
                           data.string();
        const std::string script = ScriptOf(screen);
        if (!script.empty()) {
            const fs::path file = work / "script.txt";
            std::ofstream(file) << script;
            args += " --script " + file.string();
        }
        std::string extra = screen.extra;
        // Broken game data: an empty folder of its own.
        if (const std::size_t at = extra.find("EMPTY_ASSETS"); at != std::string::npos) {
            fs::create_directories(work / "assets");
            extra.replace(at, std::string("EMPTY_ASSETS").size(), (work / "assets").string());
        }
        args += " " + extra;
        const Outcome r = upsling_test::RunUpsling(args, "xvfb-run -a env ASAN_OPTIONS=detect_leaks=0 ");
        ASSERT_TRUE(fs::exists(shot)) << "no picture (exit " << r.exitCode << "): " << r.err;
        const fs::path reference = references / (stem + ".png");
        if (update) {
            fs::create_directories(references);
            fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        engine::ImageData actual, expected;
        std::string error;
        ASSERT_TRUE(engine::ReadImageFile(shot.string(), actual, error)) << error;
        ASSERT_TRUE(engine::ReadImageFile(reference.string(), expected, error))
            << error << " (take the references: UPSLING_UPDATE_SCREENSHOTS=1 ctest -R Screenshots)";
        ASSERT_EQ(actual.width, expected.width) << shot;
        ASSERT_EQ(actual.height, expected.height) << shot;
        std::size_t different = 0;
        for (std::size_t i = 0; i + 3 < actual.rgba.size(); i += 4) {
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(actual.rgba[i + c]) - int(expected.rgba[i + c])) > CHANNEL_TOLERANCE) {
                    ++different;
                    break;
                }
            }
        }
        const double share = static_cast<double>(different) / static_cast<double>(actual.width * actual.height);
        EXPECT_LE(share, MAX_DIFFERENT) << shot << " differs from " << reference << " in " << different << " pixels";
        if (share <= MAX_DIFFERENT) fs::remove(shot);
    }
    if (!HasFailure()) fs::remove_all(work);
}

// Every screen a player meets, at the moment it shows what it is for.
INSTANTIATE_TEST_SUITE_P(
    Game, Screenshots,
    ::testing::Values(Screen{"menu", "", 1.5, ""},
                      Screen{"aiming", "1.0 down 540 1000\n1.05 drag 520 950\n1.1 drag 480 880\n1.2 drag 430 800\n", 1.5, ""},
                      Screen{"landing", "FIRST_SHOT\n", 2.3, ""},
                      Screen{"tutorial", "FIRST_SHOT\n", 4.0, ""},
                      Screen{"hurry", "FIRST_SHOT\n", 6.0, ""},
                      Screen{"explosion", "FIRST_SHOT\n", 7.6, ""},
                      Screen{"result", "FIRST_SHOT\n", 9.5, ""},
                      Screen{"side_miss", "1.00 down 540 1000\n1.10 drag 700 900\n1.20 drag 900 750\n1.30 up 900 750\n", 2.2, ""},
                      Screen{"pause", "1.0 down 540 1000\n1.05 drag 540 990\n1.1 up 540 990\n1.6 press pause\n", 2.5, ""},
                      Screen{"shop_skins", "0.5 press shop\n", 2.0, ""},
                      Screen{"shop_themes", "0.5 press shop\n1.2 press shop_themes_tab\n", 2.5, ""},
                      Screen{"advert", "0.5 press shop\n3.0 press shop_rewarded\n", 4.5, "--ads fill=1,latency=0.1"},
                      Screen{"records", "0.8 press leaderboard\n", 1.8, "",
                             "[[412,5,58,1767225600,1],[230,3,31,1767312000,2],[96,2,14,1767398400,3],[12,1,3,1767484800,4]]"},
                      Screen{"gem_and_stage", "", 20.0, "--bot"},
                      Screen{"editor", "", 1.5, "edit --pack easy"},
                      Screen{"error", "", 1.0, "--assets EMPTY_ASSETS"}),
    [](const ::testing::TestParamInfo<Screen>& i) { return std::string(i.param.name); });

}  // namespace
