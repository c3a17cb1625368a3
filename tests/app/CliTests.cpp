// The upsling executable as a user runs it: exit codes, the summary line, the
// files it leaves in the data folder.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <set>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/ImageFile.h"
#include "engine/storage/PreferenceStore.h"
#include "upsling/Version.h"
#include "tests/app/RunUpsling.h"

namespace {

namespace fs = std::filesystem;

using upsling_test::LastLine;
using upsling_test::Outcome;

Outcome Upsling(const std::string& args, const std::string& wrapper = "") {
    return upsling_test::RunUpsling(args, wrapper);
}

using upsling_test::TempDir;

TEST(Cli, HeadlessRunPrintsTheSummaryAsItsLastLineAndKeepsItsFiles) {
    TempDir data;
    const Outcome r = Upsling("--headless --frames 600 --seed 3 --data-dir " + data.path.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto summary = nlohmann::json::parse(LastLine(r.out), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << LastLine(r.out);
    EXPECT_EQ(summary["frames"], 600);
    EXPECT_NEAR(summary["seconds"].get<double>(), 10.0, 1e-3);
    EXPECT_EQ(summary["exit"], "frames");
    for (const char* key : {"score", "best", "floors", "deaths", "stage", "gems"})
        EXPECT_TRUE(summary[key].is_number_integer()) << key;
    EXPECT_EQ(summary["stage"], 1) << "a fresh install starts at stage 1";
    EXPECT_TRUE(fs::exists(data.path / "prefs.sqlite"));
    EXPECT_TRUE(fs::exists(data.path / "upsling.log"));
}

TEST(Cli, SecondsLimitStopsOnSimulatedTime) {
    TempDir data;
    const Outcome r = Upsling("--headless --seconds 2 --data-dir " + data.path.string());
    ASSERT_EQ(r.exitCode, 0);
    const auto summary = nlohmann::json::parse(LastLine(r.out), nullptr, false);
    EXPECT_EQ(summary["frames"], 120);
    EXPECT_EQ(summary["exit"], "seconds");
}

// --seconds reads one clock in both modes, unscaled game time: a rewarded
// advert card left open from 6 s on holds the game clock still, and the run
// still ends on time, after the same frames headless and in a window stepped
// at the headless frame time.
TEST(Cli, SecondsCountUnscaledTimeInBothModesSoAnAdvertCannotHoldARunOpen) {
    // The revive is offered at once by default here, so no remote fetch on a
    // worker decides whether the card opens.
    TempDir assets;
    fs::copy(UPSLING_TEST_ASSETS, assets.path, fs::copy_options::recursive);
    {
        std::ifstream in(assets.path / "scene" / "services.json");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string from = R"({"key": "MinFloorsToRevivePercent", "type": "Int", "defaultValue": "30",)";
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << "services.json no longer lists the revive threshold";
        text.replace(at, from.size(), R"({"key": "MinFloorsToRevivePercent", "type": "Int", "defaultValue": "0",)");
        std::ofstream(assets.path / "scene" / "services.json", std::ios::trunc) << text;
    }
    TempDir files;
    const fs::path script = files.path / "card.txt";
    // A miss sideways, then the revive offer's video; nobody closes its card.
    std::ofstream(script) << "3.00 down 540 1000\n3.10 drag 700 900\n3.20 drag 900 750\n3.30 up 900 750\n"
                             "6.00 press revive\n";
    struct Mode {
        const char* name;
        std::string args, wrapper;
    };
    std::vector<Mode> modes{{"headless", "--headless", ""}};
    if (std::system("command -v xvfb-run >/dev/null 2>&1") == 0) {
        modes.push_back({"window", "--fixed-step --window-size 270x480", "xvfb-run -a env ASAN_OPTIONS=detect_leaks=0 "});
    }
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.name);
        TempDir data;
        const Outcome r = Upsling(m.args + " --seconds 9 --seed 11 --ads latency=0 --assets " + assets.path.string() +
                                      " --script " + script.string() + " --data-dir " + data.path.string(),
                                  m.wrapper);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find("Script: no button"), std::string::npos) << r.err;
        const auto summary = nlohmann::json::parse(LastLine(r.out), nullptr, false);
        ASSERT_FALSE(summary.is_discarded()) << r.out;
        EXPECT_EQ(summary["exit"], "seconds");
        EXPECT_EQ(summary["frames"], 540);
        EXPECT_LT(summary["seconds"].get<double>(), 7.0) << "the card held the game clock still";
    }
}

TEST(Cli, BadUsageExitsWithTwo) {
    TempDir data;
    const std::string d = " --data-dir " + data.path.string();
    for (const std::string args : {"--bogus", "--headless --frames -3", "--headless --frames ten",
                                   "--headless --frames 10 --seconds 2", "--log-level loud", "validate-packs",
                                   "validate-packs /no/such/pack.txt", "curves --csv --png x.png",
                                   "edit --pack tricky", "validate-packs --png x.png " UPSLING_TEST_ASSETS "/resources/easyPack.txt",
                                   // These ran on: a NaN limit for ever, a negative seed wrapped round, a
                                   // headless screenshot silently never written.
                                   "--headless --seconds nan", "--headless --seconds inf", "--headless --frames 1 --seed -1",
                                   "--headless --frames 1 --screenshot x.png",
                                   "--window-size 540", "--window-size 0x960", "--window-size 540x960x2",
                                   "--window-size 540by960",
                                   // These were taken silently, saturated or wrapped round.
                                   "--headless --frames 1 --seed 18446744073709551616",
                                   "--headless --frames 99999999999999999999", "--headless --frames 1000000000001",
                                   "--headless --frames 1e3"}) {
        EXPECT_EQ(Upsling(args + d).exitCode, 2) << args;
    }
    EXPECT_EQ(Upsling("--headless --frames 1 --data-dir ''").exitCode, 2) << "an empty data folder name";
    // The range message printed the largest double in full.
    const Outcome negative = Upsling("--headless --frames -1" + d);
    EXPECT_NE(negative.err.find("a whole number from 0 to 1000000000000"), std::string::npos) << negative.err;
    EXPECT_LT(negative.err.size(), 300u) << negative.err;
    const Outcome help = Upsling("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
}

// A run that never ends (once: `--seconds inf` went on for ten minutes) must
// not hold the suite: past its deadline it is killed and the test fails.
TEST(Cli, ASpawnedRunPastItsDeadlineIsKilledAndFailsTheTest) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NONFATAL_FAILURE(
        {
            TempDir data;
            const Outcome r = upsling_test::RunUpsling(
                "--headless --bot --seconds 100000 --data-dir " + data.path.string(), "", 2);
            EXPECT_EQ(r.exitCode, -1);
        },
        "still running after its deadline; killed");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

// Regressions: global options after a subcommand were refused, and the
// message listed the arguments it refused last to first.
TEST(Cli, GlobalOptionsGoBeforeOrAfterASubcommandAndRefusalsKeepTheirOrder) {
    TempDir data;
    const std::string d = " --data-dir " + data.path.string();
    const std::string pack = UPSLING_TEST_ASSETS "/resources/easyPack.txt";
    for (const std::string& args : std::vector<std::string> {"edit --headless --frames 5 --seed 2" + d, "--headless --frames 5" + d + " edit --seed 2",
                                   "edit --pack medium --headless --frames 5" + d}) {
        const Outcome r = Upsling(args);
        EXPECT_EQ(r.exitCode, 0) << args << "\n" << r.err;
        EXPECT_EQ(nlohmann::json::parse(LastLine(r.out), nullptr, false)["frames"], 5) << args;
    }
    const Outcome validate = Upsling("validate-packs " + pack + " --log-level warning --seed 4");
    EXPECT_EQ(validate.exitCode, 0) << validate.err;

    const Outcome extras = Upsling("--headless --frames 1" + d + " first second third");
    EXPECT_EQ(extras.exitCode, 2);
    EXPECT_NE(extras.err.find("not expected: first second third"), std::string::npos) << extras.err;
}

// Regression: a run bounded by --floors ended with the best not stored.
TEST(Cli, ARunEndedByItsFloorLimitStoresItsBest) {
    TempDir data;
    const Outcome r = Upsling("--headless --bot --floors 4 --seed 3 --data-dir " + data.path.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = nlohmann::json::parse(LastLine(r.out), nullptr, false);
    EXPECT_EQ(summary["exit"], "floors");
    EXPECT_GT(summary["score"].get<int>(), 0);
    EXPECT_GE(summary["best"].get<int>(), summary["score"].get<int>());
    engine::PreferenceStore store((data.path / "prefs.sqlite").string());
    EXPECT_EQ(store.GetInt("hsKey", -1), summary["best"].get<int>());
}

// Two games on one data folder silently lost gems: the last save won.
TEST(Cli, ASecondGameOnTheSameDataFolderNamesTheHolderAndExitsWithThree) {
    TempDir data;
    const std::string lockPath = (data.path / "upsling.lock").string();
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    const std::string pid = std::to_string(::getpid());
    ASSERT_EQ(::write(fd, pid.data(), pid.size()), static_cast<ssize_t>(pid.size()));
    const Outcome held = Upsling("--headless --frames 1 --data-dir " + data.path.string());
    EXPECT_EQ(held.exitCode, 3);
    EXPECT_NE(held.err.find("in use by process " + pid), std::string::npos) << held.err;
    ::close(fd);
    EXPECT_EQ(Upsling("--headless --frames 1 --data-dir " + data.path.string()).exitCode, 0)
        << "the lock goes with its process";
}

// A second game started from a menu had only its stderr line, which no one
// sees: it shows a message window of the system's own.
TEST(Cli, ASecondWindowedGameSaysSoInAMessageWindow) {
    if (std::system("command -v xvfb-run >/dev/null && command -v xwininfo >/dev/null") != 0)
        GTEST_SKIP() << "needs xvfb-run and xwininfo (x11-utils)";
    TempDir data;
    const int fd = ::open((data.path / "upsling.lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    // The game waits on the window; the script looks for it for up to 20 s, then ends the game.
    const fs::path script = data.path / "look.sh";
    std::ofstream(script) << UPSLING_BINARY << " --data-dir " << data.path.string() << " &\n"
                          << "p=$!\n"
                          << "for i in $(seq 200); do\n"
                          << "  if xwininfo -root -tree | grep -q '\"Upsling\"'; then echo shown; break; fi\n"
                          << "  kill -0 $p 2>/dev/null || break\n"
                          << "  sleep 0.1\n"
                          << "done\n"
                          << "kill -9 $p 2>/dev/null\n"
                          << "wait $p\n";
    const Outcome r = upsling_test::RunUpslingShell("sh " + script.string(), "xvfb-run -a ");
    ::close(fd);
    EXPECT_NE(r.out.find("shown"), std::string::npos) << r.out << r.err;
    EXPECT_NE(r.err.find("in use by process"), std::string::npos) << r.err;
}

// A stale DISPLAY let SDL fall back to an invisible driver: the game "ran"
// with nothing on screen, for ever, and exited 0.
TEST(Cli, AStaleDisplayIsNoDisplayAndExitsWithThree) {
    TempDir data;
    const Outcome r = Upsling("--seconds 2 --data-dir " + data.path.string(), "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:987 ");
    EXPECT_EQ(r.exitCode, 3) << r.out;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
}

TEST(Cli, VersionComesFromTheProjectVersion) {
    const Outcome r = Upsling("--version");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(LastLine(r.out), std::string("upsling ") + upsling::VERSION);
    EXPECT_EQ(std::to_string(upsling::VERSION_MAJOR) + "." + std::to_string(upsling::VERSION_MINOR) + "." +
                  std::to_string(upsling::VERSION_PATCH),
              upsling::VERSION);
}

TEST(Cli, ValidatePacksAcceptsTheShippedPacksAndRejectsABrokenOne) {
    const std::string res = std::string(UPSLING_TEST_ASSETS) + "/resources/";
    const Outcome ok = Upsling("validate-packs " + res + "easyPack.txt " + res + "mediumPack.txt " + res + "hardPack.txt");
    EXPECT_EQ(ok.exitCode, 0) << ok.out;

    TempDir dir;
    const fs::path broken = dir.path / "broken.txt";
    std::ofstream(broken) << "{\"id\": 0, \"floors\": [ {\"height\": -1} ";
    const Outcome bad = Upsling("validate-packs " + broken.string());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.out.find("broken.txt"), std::string::npos) << bad.out;
}

TEST(Cli, AMissingOrDamagedShippedPackRefusesToStartAndNamesTheFile) {
    struct Case { const char* pack; const char* text; };  // text null: the file is removed
    for (const Case c : {Case{"mediumPack.txt", nullptr}, Case{"hardPack.txt", "{\"floors\": [ {"}}) {
        TempDir assets;
        fs::copy(UPSLING_TEST_ASSETS, assets.path, fs::copy_options::recursive);
        const fs::path pack = assets.path / "resources" / c.pack;
        if (c.text) std::ofstream(pack, std::ios::trunc) << c.text;
        else fs::remove(pack);
        TempDir data;
        const Outcome r =
            Upsling("--headless --frames 10 --assets " + assets.path.string() + " --data-dir " + data.path.string());
        EXPECT_EQ(r.exitCode, 3) << c.pack;
        EXPECT_NE(r.err.find(c.pack), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("\"frames\""), std::string::npos) << "no run, no summary";
    }
}

// Data the game used to play through silently: a pack that breaks a pack
// rule, a tuning value out of range, two roles on one physics layer. The game
// refuses to start (exit 3, headless or windowed) and the message names the
// file, the place and the reason.
TEST(Cli, DataOutsideTheRulesRefusesToStartNamingFileFieldAndReason) {
    struct Case {
        const char* file;     // under the assets folder
        const char* text;
        const char* message;  // a line of stderr contains it
    };
    const Case cases[] = {
        {"resources/easyPack.txt", R"({"id": 0, "floors": [{"height": 20}]})",
         "easyPack.txt: floor 0: height: height 20 is taller than 15"},
        {"scene/game_config.json", R"({"AimRadius": 0})",
         "game_config.json: AimRadius: expected a number in (0, 100], got 0"},
        {"scene/play.json", R"({"ballLayer": 13})",
         "play.json: deathZoneLayer: expected a layer of its own, got 13 (also ballLayer)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir assets;
        fs::copy(UPSLING_TEST_ASSETS, assets.path, fs::copy_options::recursive);
        std::ofstream(assets.path / c.file, std::ios::trunc) << c.text;
        TempDir data;
        const std::string args = "--assets " + assets.path.string() + " --data-dir " + data.path.string();
        const Outcome r = Upsling("--headless --frames 10 " + args);
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out.find("\"frames\""), std::string::npos) << "no run, no summary";
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) continue;
        const Outcome w = Upsling("--seconds 2 " + args, "xvfb-run -a env ASAN_OPTIONS=detect_leaks=0 ");
        EXPECT_EQ(w.exitCode, 3) << "a window does not open on data the game refuses\n" << w.err;
        EXPECT_NE(w.err.find(c.message), std::string::npos) << w.err;
    }
}

// The game in a real window under a virtual display: a scripted shot lands,
// and the screenshot is a real picture of the expected size. The PNG stays in
// the build folder for people to look at.
TEST(Cli, WindowedScriptedShotLandsAndTheScreenshotIsARealPicture) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir data;
    const fs::path shot = fs::path(UPSLING_BINARY).parent_path().parent_path() / "smoke.png";
    fs::remove(shot);
    // The GL driver and the X client libraries keep caches to the end of the
    // process; they are not ours to free.
    const Outcome r = Upsling("--script " + std::string(UPSLING_TEST_DATA) + "/scripts/first-shot.txt --seconds 6 "
                              "--screenshot " + shot.string() + " --window-size 540x960 --seed 5 --data-dir " + data.path.string(),
                              "xvfb-run -a env ASAN_OPTIONS=detect_leaks=0 ");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const auto summary = nlohmann::json::parse(LastLine(r.out), nullptr, false);
    ASSERT_FALSE(summary.is_discarded()) << r.out;
    EXPECT_GE(summary["floors"].get<int>(), 1) << "the scripted shot lands on the floor above";
    EXPECT_EQ(summary["deaths"], 0);

    engine::ImageData image;
    std::string error;
    ASSERT_TRUE(engine::ReadImageFile(shot.string(), image, error)) << error;
    EXPECT_EQ(image.width, 540);
    EXPECT_EQ(image.height, 960);
    // Not blank: the picture holds many distinct colours (gradient, ball, lines, labels).
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4 * 37) {
        colours.insert(static_cast<std::uint32_t>(image.rgba[i]) << 16 | static_cast<std::uint32_t>(image.rgba[i + 1]) << 8 |
                       image.rgba[i + 2]);
    }
    EXPECT_GT(colours.size(), 50u);
}

TEST(Cli, CurvesPrintTheGamesValuesAndDrawTheSheet) {
    const Outcome csv = Upsling("curves --csv");
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "ease,name,t,value");
    EXPECT_NE(csv.out.find("\n22,Spring,0.50,1.051016\n"), std::string::npos);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 1 + 32 * 101);

    TempDir dir;
    const fs::path png = dir.path / "curves.png";
    const Outcome r = Upsling("curves --png " + png.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    engine::ImageData image;
    std::string error;
    ASSERT_TRUE(engine::ReadImageFile(png.string(), image, error)) << error;
    EXPECT_GT(image.width, 1000);
    EXPECT_EQ(Upsling("curves --png /no/such/folder/c.png").exitCode, 1);
}

TEST(Cli, TheEditorOpensBesideTheGameView) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir data;
    const fs::path shot = data.path / "editor.png";
    const Outcome r = Upsling("--frames 20 --screenshot " + shot.string() + " --seed 5 --data-dir " + data.path.string() +
                                  " edit --pack medium",
                              "xvfb-run -a -s '-screen 0 1280x1024x24' env ASAN_OPTIONS=detect_leaks=0 ");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(data.path / "mediumPack.txt")) << "the working copy is made on first use";
    engine::ImageData image;
    std::string error;
    ASSERT_TRUE(engine::ReadImageFile(shot.string(), image, error)) << error;
    EXPECT_EQ(image.width, 540 + 420) << "the panel sits beside the game view";
    EXPECT_EQ(image.height, 960);
    // The panel's strip is the overlay's dark window background, the game view is not.
    const auto at = [&](int x, int y) { return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 2]; };
    EXPECT_LT(at(900, 900), 40);
    EXPECT_GT(at(270, 900), 40);
}

}  // namespace

namespace {

engine::ImageData WindowedShot(const fs::path& data, const std::string& extra = "") {
    const fs::path shot = data / "shot.png";
    const Outcome r = Upsling("--frames 3 --screenshot " + shot.string() + " --seed 5 --data-dir " + data.string() + extra,
                              "xvfb-run -a env ASAN_OPTIONS=detect_leaks=0 ");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    engine::ImageData image;
    std::string error;
    EXPECT_TRUE(engine::ReadImageFile(shot.string(), image, error)) << error;
    return image;
}

}  // namespace

// xvfb-run's screen is 1280×1024 with no panel: the largest portrait window
// is 576×1024. The size is kept and a remembered one comes back; one that no
// longer fits the screen is dropped.
TEST(Cli, WindowOpensAtTheLargestPortraitSizeAndComesBackAsLeft) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir data;
    const engine::ImageData first = WindowedShot(data.path);
    EXPECT_EQ(first.width, 576);
    EXPECT_EQ(first.height, 1024);
    {
        engine::PreferenceStore prefs((data.path / "prefs.sqlite").string());
        EXPECT_EQ(prefs.GetInt("WindowWidth", 0), 576);
        EXPECT_EQ(prefs.GetInt("WindowHeight", 0), 1024);
        EXPECT_EQ(prefs.GetInt("WindowFullscreen", -1), 0);
        // As if the player had made it wider and moved it.
        prefs.SetInt("WindowWidth", 700);
        prefs.SetInt("WindowHeight", 600);
        prefs.SetInt("WindowX", 100);
        prefs.SetInt("WindowY", 50);
        ASSERT_TRUE(prefs.Save());
    }
    const engine::ImageData second = WindowedShot(data.path);
    EXPECT_EQ(second.width, 700);
    EXPECT_EQ(second.height, 600);
    {
        engine::PreferenceStore prefs((data.path / "prefs.sqlite").string());
        prefs.SetInt("WindowWidth", 3000);  // bigger than the screen now
        ASSERT_TRUE(prefs.Save());
    }
    const engine::ImageData third = WindowedShot(data.path);
    EXPECT_EQ(third.width, 576);
    EXPECT_EQ(third.height, 1024);
}

// The bars of a wide window continue the background's gradient: the same
// colour as the play area's edge at the same height, and a gradient from
// top to bottom, not one flat colour.
TEST(Cli, WideWindowKeepsThePortraitPlayAreaWithTheBackdropBeside) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    TempDir data;
    const engine::ImageData image = WindowedShot(data.path, " --window-size 1280x720");
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    const auto pixel = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return std::array<int, 3>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    };
    const auto close = [](std::array<int, 3> a, std::array<int, 3> b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 12;
    };
    const int playLeft = (1280 - 405) / 2;
    for (int y : {40, 360, 680}) {
        EXPECT_TRUE(close(pixel(20, y), pixel(playLeft + 2, y))) << "left bar matches the play area's edge at y " << y;
        EXPECT_TRUE(close(pixel(1260, y), pixel(playLeft + 402, y))) << "right bar at y " << y;
    }
    EXPECT_FALSE(close(pixel(20, 10), pixel(20, 710))) << "the bars carry the gradient";
}
