#include "app/Cli.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/ExitCode.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/ProgressLine.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "upsling/Version.h"
#include "app/RunClock.h"
#include "app/VideoModule.h"
#include "app/Windowed.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/PointerRecorder.h"
#include "game/bot/PointerScript.h"
#include "game/scene/GameScene.h"
#include "game/services/ServicesSettings.h"
#include "game/tools/CustomGUI.h"
#include "game/tools/EaseCurves.h"
#include "game/scene/PlaytestScenes.h"
#include "game/tools/PackPlaytest.h"

namespace upsling {
namespace {

using engine::ExitCode;
constexpr int EXIT_OK = engine::ToInt(ExitCode::Ok);
constexpr int EXIT_USAGE = engine::ToInt(ExitCode::Usage);
constexpr int EXIT_DATA = engine::ToInt(ExitCode::Data);
// A headless run given no --frames, --seconds or --floors.
constexpr long long HEADLESS_DEFAULT_FRAMES = 600;

// What the parser fills in. The optional fields keep "not given" apart from 0: --frames 0 runs no
// frame at all, while leaving it out lets another limit or the headless default apply.
struct Options {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<int> floors;
    std::string dataDir;
    std::string assetsDir;
    std::optional<unsigned long long> seed;
    std::string logLevel = "info";
    std::vector<std::string> packFiles;
    std::string screenshot;
    bool debug = false;
    bool bot = false;
    bool fixedStep = false;
    bool botShop = false;
    std::string script;
    std::string record;
    std::string windowSize;
    bool offline = false;
    std::string remoteUrl;
    std::string adOptions;
};

// A count or a length of time: a finite number, 0 or more. CLI11's own range
// check prints the largest double in full.
const CLI::Validator NonNegative(
    [](std::string& text) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(text.c_str(), &end);
        if (text.empty() || end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0.0) {
            return "must be a finite number, 0 or more (got '" + text + "')";
        }
        return {};
    },
    "NUMBER >= 0");
// A whole number from 0 to max, digits only: CLI11 would take a larger one
// without a word (saturated or wrapped).
CLI::Validator WholeUpTo(unsigned long long max) {
    return CLI::Validator(
        [max](std::string& text) -> std::string {
            unsigned long long v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (text.empty() || ec != std::errc() || ptr != end || v > max)
                return "must be a whole number from 0 to " + std::to_string(max) + " (got '" + text + "')";
            return {};
        },
        "0.." + std::to_string(max));
}
// 10^12 frames of 1/60 s are over 500 years of play.
constexpr unsigned long long MAX_FRAMES = 1000000000000ULL;

// "540x960" -> 540, 960; false for anything else.
bool ParseWindowSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

// Two games on one data folder each save over the other's progress. The
// first takes an advisory lock on <data-dir>/upsling.lock (released by the
// system when the process ends, even when it is killed) and writes its pid
// there; a second says which process holds it. Held for the process's life.
bool LockDataDir(const std::string& dir, std::string& holder) {
    // The error code is not looked at: if the folder could not be made, the open below fails and
    // deals with it.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = (std::filesystem::path(dir) / "upsling.lock").string();
    // No O_TRUNC here: it would wipe the holder's pid before this process knows whether it has the
    // lock. O_CLOEXEC matters because a flock belongs to the open file, so a program started from
    // the game would inherit the descriptor and could keep the folder locked after the game has
    // ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;  // a read-only folder: the store reports that itself
    // LOCK_NB makes a taken lock fail at once instead of waiting for the other game to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        // The file can be empty for a moment, between the holder's truncation and its write, so a
        // read of 0 bytes is treated like a failed one. Otherwise "4321\n" becomes "4321" once the
        // loop below has trimmed it.
        holder = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string("another process");
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        ::close(fd);
        return false;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Truncating first keeps an older, longer pid from showing through: "123\n" written over
    // "98765\n" would leave "123\n5\n".
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The lock holds without the pid; a second process then names no process.
    }
    return true;  // fd stays open: the lock lasts as long as this process
}

// Decides from the environment alone and opens nothing, so a stale DISPLAY still counts as a
// display; WindowedRun::Open deals with that case later. A variable set to an empty value counts
// as unset.
bool HasDisplay() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return typeof document !== "undefined"; }) != 0;  // a page, not node
#endif
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// SIGINT, SIGTERM and SIGHUP (the terminal it was started from closed) end a
// headless run as an orderly stop: the handler only records the signal, and
// the frame loop ends at the next frame.
volatile std::sig_atomic_t stopSignal = 0;
// A later signal overwrites an earlier one, so the number logged at the end of the run is that of
// the latest.
extern "C" void RecordStopSignal(int signal) { stopSignal = signal; }

// A hang-up that was ignored when we started (nohup) stays ignored.
bool HangupIgnored() {
    struct sigaction current {};
    sigaction(SIGHUP, nullptr, &current);
    return current.sa_handler == SIG_IGN;
}

class StopSignals {
public:
    StopSignals() {
        stopSignal = 0;
        struct sigaction action {};
        action.sa_handler = RecordStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt);
        sigaction(SIGTERM, &action, &previousTerm);
        if (!HangupIgnored()) sigaction(SIGHUP, &action, &previousHup);
        else sigaction(SIGHUP, nullptr, &previousHup);
    }
    ~StopSignals() {
        sigaction(SIGINT, &previousInt, nullptr);
        sigaction(SIGTERM, &previousTerm, nullptr);
        sigaction(SIGHUP, &previousHup, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    bool Stopped() const { return stopSignal != 0; }

private:
    struct sigaction previousInt {}, previousTerm {}, previousHup {};
};

// A window quits on SIGINT and SIGTERM through SDL's own handlers (saving the
// run's best on the way out); a hang-up would kill it without that, so it is
// passed on as a SIGTERM.
extern "C" void HangupAsTerminate(int) { std::raise(SIGTERM); }
void ForwardHangupAsTerminate() {
    if (HangupIgnored()) return;
    struct sigaction action {};
    action.sa_handler = HangupAsTerminate;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
}

// signals: taken before the scene is built, so a stop asked during the build
// ends the run at its first frame instead of killing the process.
int RunHeadless(const Options& opt, game::GameScene& game, const StopSignals& signals,
                engine::IInputSource* input = nullptr) {
    engine::Application app(game.Scene());
    if (input) app.AddInputSource(input);
    const long long maxFrames = opt.frames.value_or(-1);
    const double maxSeconds = opt.seconds.value_or(-1.0);
    std::string exitReason = "frames";
    long long frames = 0;
    const bool byFloors = opt.floors.has_value();
    const long long frameLimit =
        maxFrames >= 0 ? maxFrames : (maxSeconds >= 0 || byFloors ? -1 : HEADLESS_DEFAULT_FRAMES);
    engine::ProgressLine progress = engine::ProgressLine::ForStderr();
    while (true) {
        if (frameLimit >= 0 && frames >= frameLimit) { exitReason = "frames"; break; }
        if (SecondsUsedUp(opt.seconds)) { exitReason = "seconds"; break; }
        if (signals.Stopped()) { exitReason = "signal"; break; }
        if (app.QuitRequested()) { exitReason = "quit"; break; }
        if (game.QuitRequested()) { exitReason = game.QuitAsked() ? "quit" : "floors"; break; }
        app.Frame(engine::Application::HEADLESS_FRAME_TIME);
        ++frames;
        if (progress.Due()) {
            const game::RunSummary s = game.Summary();
            const double wall = progress.Elapsed();
            progress.Show(fmt::format("landings {}, stage {}, {:.1f} s of game time, {:.0f} game s per wall s",
                                      s.floors, s.stage, engine::Time::time,
                                      wall > 0.0 ? engine::Time::time / wall : 0.0));
        }
    }
    progress.Finish();
    if (signals.Stopped()) engine::LogInfo("Stopped by signal {}; saving and ending the run", static_cast<int>(stopSignal));
    game.Shutdown();
    std::cout << game.SummaryLine(frames, exitReason) << std::endl;
    return game.ProgressLost() ? engine::ToInt(ExitCode::NotSaved) : EXIT_OK;
}

// The data folder for this run: --assets, else the first candidate that
// holds the game's resources. Empty, with the places tried, when none does.
std::string ResolveAssets(const Options& opt, const std::string& exe) {
    // A folder given by hand is taken as it is, with no search and no fallback to the candidates.
    // The parser has checked that it exists, not that it holds resources/.
    if (!opt.assetsDir.empty()) return opt.assetsDir;
    const std::string found = engine::Paths::FindAssetsDir(exe);
    // The message is printed here, so callers only have to turn the empty result into EXIT_DATA.
    if (found.empty()) {
        std::cerr << "upsling: no game data found (a folder with resources/); looked in:\n";
        for (const std::string& c : engine::Paths::AssetsCandidates(exe)) std::cerr << "  " << c << "\n";
        std::cerr << "Give the folder with --assets DIR.\n";
    }
    return found;
}

// Runs at each start, not only for --help, because the footer must be in place before parsing
// begins.
std::string AssetsHelp(const std::string& exe) {
    std::string text = "Game data (--assets): without it, the first of these that holds resources/:\n";
    const std::vector<std::string> candidates = engine::Paths::AssetsCandidates(exe);
    const std::string found = engine::Paths::FindAssetsDir(exe);
    for (const std::string& c : candidates) text += "  " + c + (c == found ? "  (found)" : "  (not there)") + "\n";
    return text;
}

}  // namespace

int RunCli(int argc, char** argv) {
    Options opt;
    const std::string exe = engine::Paths::ExecutablePath(argc > 0 ? argv[0] : nullptr);
    NameHttpModule(exe);
    CLI::App cli{"Upsling: pull the sling, climb the tower."};
    cli.footer(AssetsHelp(exe));
    cli.set_help_flag("-h,--help", "Show this help and exit");
    cli.set_version_flag("--version", std::string("upsling ") + VERSION, "Print the version and exit");
    cli.add_flag("--headless", opt.headless, "Run without a window, as fast as the CPU allows");
    cli.add_flag("--debug", opt.debug, "Allow the debug overlay (right mouse button) in any build");
    auto* framesOpt = cli.add_option("--frames", opt.frames,
                                     "Stop after N frames (headless without --seconds or --floors: " +
                                         std::to_string(HEADLESS_DEFAULT_FRAMES) + ")")->check(WholeUpTo(MAX_FRAMES));
    auto* secondsOpt = cli.add_option("--seconds", opt.seconds, "Stop after S seconds of unscaled game time (it runs on while an advert card holds the game clock still)")->check(NonNegative);
    auto* floorsOpt = cli.add_option("--floors", opt.floors, "Stop after N landings")->check(NonNegative);
    framesOpt->excludes(secondsOpt);
    framesOpt->excludes(floorsOpt);
    secondsOpt->excludes(floorsOpt);
    cli.add_option("--screenshot", opt.screenshot, "Windowed: save the last frame as a PNG");
    cli.add_flag("--fixed-step", opt.fixedStep,
                 "Windowed: advance each frame by 1/60 s of game time, as a headless run does (repeatable runs)");
    cli.add_option("--window-size", opt.windowSize, "Windowed: open at WxH points instead of the remembered size")
        ->check([](const std::string& v) {
            int w = 0, h = 0;
            return ParseWindowSize(v, w, h) ? std::string() : std::string("expected WIDTHxHEIGHT, 64 to 16384 each");
        });
    auto* botOpt = cli.add_flag("--bot", opt.bot, "Let the auto-player play");
    auto* scriptOpt = cli.add_option("--script", opt.script, "Replay input from FILE: '<seconds> down|drag|up <x> <y>' or '<seconds> press <button>' a line");
    botOpt->excludes(scriptOpt);
    cli.add_flag("--bot-shop", opt.botShop,
                 "With --bot: at the menu, collect the daily gift and buy the cheapest affordable skins")
        ->needs(botOpt);
    cli.add_option("--record", opt.record, "Write the run's pointer events to FILE in the --script format");
    auto* dataDirOpt = cli.add_option("--data-dir", opt.dataDir, "Persistent data folder (prefs, log, analytics)");
    cli.add_option("--assets", opt.assetsDir, "Game data folder")->check(CLI::ExistingDirectory);
    cli.add_option("--seed", opt.seed, "Seed every random source (repeatable runs)")
        ->check(WholeUpTo(std::numeric_limits<unsigned long long>::max()));
    cli.add_option("--log-level", opt.logLevel, "debug, info, warning or error")
        ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
    cli.add_flag("--offline", opt.offline, "Play as if the internet were unreachable");
    cli.add_option("--remote", opt.remoteUrl, "Fetch remote values from URL (http://, https:// or file://)");
    cli.add_option("--ads", opt.adOptions, "Simulated advert network: fill=F,latency=S,fail=show|load|none")
        ->check([](const std::string& text) {
            game::SimulatedAdSettings ads;
            std::string error;
            return game::ParseAdOptions(text, ads, error) ? std::string() : error;
        });

    // Global options work before or after a subcommand: a subcommand hands
    // the options it does not know to the main command. Set before the
    // subcommands are made, which take it over when they are created.
    cli.fallthrough();

    auto* validate = cli.add_subcommand("validate-packs", "Check level pack files and list every problem");
    validate->add_option("files", opt.packFiles, "Pack files")->required()->check(CLI::ExistingFile);
    game::PackPlaytestOptions playtest;
    bool play = false;
    validate->add_flag("--play", play, "Also let the auto-player try every floor and report its pass rate");
    validate->add_flag("--json", playtest.json, "With --play: print the per-floor table as one JSON object");
    validate->add_option("--attempts", playtest.attempts, "With --play: attempts per floor")
        ->check(CLI::Range(1, 1000));
    validate->add_option("--threshold", playtest.threshold, "With --play: pass rates below this are problems (0-1)")
        ->check(CLI::Range(0.0, 1.0));
    validate->add_option("--stage", playtest.stage, "With --play: play at this stage's obstacle speed")
        ->check(CLI::Range(1, 1000000));
    validate->add_option("--png", playtest.png, "With --play: also draw the pass-rate table of every floor into FILE");

    auto* curves = cli.add_subcommand("curves", "Every easing curve: a picture (--png) or the values (--csv)");
    std::string curvesPng;
    bool curvesCsv = false;
    auto* curvesPngOpt = curves->add_option("--png", curvesPng, "Draw every curve, numbered and named, into FILE");
    auto* curvesCsvOpt = curves->add_flag("--csv", curvesCsv, "Print ease,name,t,value for t = 0, 0.01, ..., 1");
    curvesPngOpt->excludes(curvesCsvOpt);

    auto* edit = cli.add_subcommand("edit", "The floor editor: the game with an editor panel beside it");
    std::string editPack = "easy";
    bool design = false;
    edit->add_option("--pack", editPack, "Pack to edit (a working copy in the data folder)")
        ->check(CLI::IsMember({"easy", "medium", "hard"}));
    edit->add_flag("--design", design, "The design tool: one floor at a time from the packs in the assets folder");

    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.exit(e);
    } catch (const CLI::ExtrasError&) {
        // This CLI11 lists the unexpected arguments last to first; say them
        // in the order they were given.
        const std::vector<std::string> extras = cli.remaining(true);
        std::cerr << (extras.size() > 1 ? "The following arguments were not expected:"
                                        : "The following argument was not expected:");
        for (const std::string& a : extras) std::cerr << ' ' << a;
        std::cerr << "\nRun with --help for more information.\n";
        return EXIT_USAGE;
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return EXIT_USAGE;
    }

    // Combinations the parser cannot see: an empty folder name would put the
    // save in the working directory; a headless run has no frame to save.
    if (dataDirOpt->count() > 0 && opt.dataDir.empty()) {
        std::cerr << "upsling: --data-dir needs a folder name, not an empty one\n";
        return EXIT_USAGE;
    }
    if (opt.headless && !opt.screenshot.empty()) {
        std::cerr << "upsling: --screenshot needs a window; a headless run draws nothing (try xvfb-run -a)\n";
        return EXIT_USAGE;
    }

    engine::LogLevel level = engine::LogLevel::Info;
    engine::Log::ParseLevel(opt.logLevel, level);

    // A bad script is bad usage: nothing runs.
    std::vector<game::ScriptEvent> scriptEvents;
    if (!opt.script.empty()) {
        std::string error;
        if (!game::PointerScript::Load(opt.script, scriptEvents, error)) {
            std::cerr << "upsling: bad script " << error << "\n";
            return EXIT_USAGE;
        }
    }

    if (*curves) {
        engine::Log::Init("", level);
        return game::RunCurves(curvesPng, curvesCsv || curvesPng.empty(), std::cout, std::cerr);
    }

    if (*validate) {
        if (!playtest.png.empty() && !play) {
            std::cerr << "upsling: validate-packs --png needs --play\n";
            return EXIT_USAGE;
        }
        engine::Log::Init("", level);
        // The game's own data (transition height, the scene for --play) comes from the assets folder.
        const std::string assets = ResolveAssets(opt, exe);
        if (assets.empty()) return EXIT_DATA;
        engine::Paths::SetAssetsPath(assets);
        if (!play) return game::RunValidatePacks(opt.packFiles, std::cout);
        if (opt.seed) playtest.seed = *opt.seed;
        return game::RunPackPlaytest(game::MakePlaytestScenes(), opt.packFiles, playtest, std::cout);
    }

    const std::string dataDir = opt.dataDir.empty() ? engine::Paths::DefaultDataDir() : opt.dataDir;
    engine::Paths::SetPersistentDataPath(dataDir);
    const std::string assets = ResolveAssets(opt, exe);
    if (assets.empty()) return EXIT_DATA;
    engine::Paths::SetAssetsPath(assets);
    std::string holder;
    if (!LockDataDir(dataDir, holder)) {
        std::cerr << "upsling: the data folder " << dataDir << " is in use by process " << holder
                  << "; close that game first (or pass another --data-dir)\n";
        // A player who started it from a menu sees no terminal. A scripted
        // run (with a limit) must end by itself, so it gets the line only.
        if (!opt.headless && HasDisplay() && !opt.frames && !opt.seconds && !opt.floors) {
            std::string error;
            if (const VideoEntry* video = LoadVideo(exe, error)) {
                video->showMessage("Upsling", "Upsling is already running (process " + holder + ").\n\nClose that game first.");
            }
        }
        return EXIT_DATA;
    }
    engine::Log::Init(dataDir, level);
#ifndef __EMSCRIPTEN__
    // Last to go: the game and its store log as they close. (The page's game
    // outlives this function.)
    struct LogCloser {
        ~LogCloser() { engine::Log::Shutdown(); }
    } logCloser;
#endif
    if (opt.seed) engine::Random::SeedGlobal(*opt.seed);
    else engine::Random::SeedGlobalFromClock();

    if (!opt.headless && !HasDisplay()) {
        std::cerr << "upsling: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                     "Watch a headless run instead:\n"
                     "  upsling --headless --seconds 30\n"
                     "or start a virtual display: xvfb-run -a upsling\n";
        return EXIT_DATA;
    }

    // The window layer before the scene, whose sound it brings.
    const VideoEntry* video = nullptr;
    if (!opt.headless) {
        std::string error;
        video = LoadVideo(exe, error);
        if (!video) {
            std::cerr << "upsling: cannot open a window: " << error
                      << "\nWatch a headless run instead: upsling --headless --seconds 30\n";
            return EXIT_DATA;
        }
    }

    if (opt.debug) game::CustomDebug::Enable = true;
    std::optional<StopSignals> signals;
    if (opt.headless) signals.emplace();
    else ForwardHangupAsTerminate();
#ifdef __EMSCRIPTEN__
    // The page's frame callback runs on after this function has returned: the
    // game lives as long as the page.
    game::GameScene& game = *new game::GameScene;
#else
    game::GameScene game;
#endif
    game::SceneOptions sceneOptions;
    if (opt.floors) sceneOptions.floorsLimit = *opt.floors;
    sceneOptions.audio = !opt.headless;
    if (*edit) {
        sceneOptions.design = design;
        sceneOptions.editPack = design ? -1 : (editPack == "hard" ? 2 : editPack == "medium" ? 1 : 0);
        sceneOptions.playtestProgram = exe;
    }
    sceneOptions.offline = opt.offline;
    sceneOptions.remoteUrl = opt.remoteUrl;
    sceneOptions.adOptions = opt.adOptions;
    sceneOptions.settleRemoteFetch = opt.headless;
    const int status = game.Build(sceneOptions);
    if (status != EXIT_OK) {
        // The window tells the player what is wrong instead of closing at once.
        if (!opt.headless) {
            WindowedOptions windowed;
            windowed.frames = opt.frames;
            windowed.seconds = opt.seconds;
            windowed.screenshot = opt.screenshot;
    windowed.fixedStep = opt.fixedStep;
            const std::string logPath = (std::filesystem::path(dataDir) / "upsling.log").string();
            video->runErrorWindow(windowed, game.ErrorFile(), game.ErrorReason(), logPath);
        }
        return status;
    }
    game::AutoPlayer* bot = opt.bot && game.GetTower() ? &game::AddAutoPlayer(game.Scene(), *game.GetTower()) : nullptr;
    if (bot) bot->visitShop = opt.botShop;
    std::optional<game::PointerRecorder> recorder;
    if (!opt.record.empty()) recorder.emplace(opt.record);
    // A recording that cannot be written fails the run: the player asked for it.
    auto finish = [&](int code) {
        if (!recorder) return code;
        std::string error;
        if (recorder->Save(error)) return code;
        std::cerr << "upsling: --record: " << error << "\n";
        return code == EXIT_OK ? EXIT_DATA : code;
    };
    if (opt.headless) {
        game::ScriptedInput script(std::move(scriptEvents), &game.Scene());
        const int code = RunHeadless(opt, game, *signals, opt.script.empty() ? nullptr : &script);
        if (bot) {
            const game::AutoPlayer::Stats& st = bot->GetStats();
            engine::LogInfo("Auto-player: {} shots, {} with no safe pull, {} cancelled, {} gifts, {} purchases",
                            st.shots, st.unsafeShots, st.cancelled, st.gifts, st.purchases);
        }
        return finish(code);
    }
    // The window's loop has its own input source; the script plays from inside the scene.
    if (!opt.script.empty()) {
        game.Scene().CreateNode("Script").AddComponent<game::ScriptedInputPlayer>(std::move(scriptEvents));
    }
    WindowedOptions windowed;
    windowed.frames = opt.frames;
    windowed.seconds = opt.seconds;
    windowed.screenshot = opt.screenshot;
    windowed.fixedStep = opt.fixedStep;
    if (*edit) {
        windowed.sidePanelWidth = 420;
        windowed.title = design ? "Upsling floor designer" : "Upsling floor editor";
    }
    if (!opt.windowSize.empty()) ParseWindowSize(opt.windowSize, windowed.width, windowed.height);
    return finish(video->runWindowed(windowed, game));
}

}  // namespace upsling
