/*
 * Plays the floors of pack files with the auto-player and reports how often it gets through.
 * PlayFloor builds a throwaway scene, lets the bot play frame by frame, and lets a Referee turn
 * the scene's events into one outcome; PlayFloorAttempts and PlayPack sum those outcomes per floor
 * and per pack. RunPackPlaytest joins the sums with the static checks, then writes a chart if
 * asked, and JSON or text. Load has to succeed before anything is played, because PlayFloor
 * otherwise returns Setup at once. Attempts share process-wide state such as game time and tuning
 * values, so they run one after another.
 */
#include "game/tools/PackPlaytest.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/ExitCode.h"
#include "engine/core/ProgressLine.h"
#include "engine/core/Application.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/io/FileIO.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/DeathZone.h"
#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/core/TuningStatics.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/PackJson.h"
#include "game/play/Ball.h"
#include "game/play/Sling.h"
#include "game/storage/GeneralSettings.h"
#include "engine/io/ImageCanvas.h"
#include "game/tools/PackValidator.h"
#include "game/tools/PassRateChart.h"
#include "game/util/SingletonComponent.h"
#include "game/visuals/Score.h"

namespace game {

namespace {

// Relies on Timeout being the last enumerator: its value 6 gives 7 slots. An outcome added after
// it would index past the counts.
constexpr int OUTCOME_COUNT = static_cast<int>(AttemptOutcome::Timeout) + 1;
// The screen the game opens with; only its aspect matters (the frame is 8 units wide).
constexpr int SCREEN_WIDTH = 540;
constexpr int SCREEN_HEIGHT = 960;

// Puts back what an attempt changes in the process, whatever way it ends.
class ProcessState {
public:
    ProcessState() = default;
    // The body runs before the members are destroyed, so the tuning values are back before the
    // engine context goes.
    ~ProcessState() { tuning.Restore(); }
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

private:
    engine::EngineContext context;  // time, screen, pointer queue, paths
    TuningSnapshot tuning = TuningSnapshot::Capture();
};

// Watches one attempt: landings on the tested floor, deaths and their cause.
struct Referee {
    int landings = 0;  // on the injected floor; the first comes from the empty floor below
    // Set by the landing event and consumed by the next Judge, so that seating is checked after
    // the frame has finished and not in the middle of the event.
    bool landingToJudge = false;
    bool died = false;
    bool hit = false;
    bool side = false;
    std::optional<AttemptOutcome> outcome;

    double passAt = -1.0;  // game time at which a seated landing has lived long enough

    // Called after every frame, when the contact callbacks of the frame have run.
    void Judge(const FloorManager& stack, const Ball& ball, double now, float holdSeconds) {
        // Clearing the flag first means a landing is judged once. Seated means the ball's node
        // hangs directly under the current floor's sling node; a missing floor or sling counts as
        // not seated.
        if (landingToJudge) {
            landingToJudge = false;
            const Floor* current = stack.Current();
            const Sling* sling = current ? current->GetSling() : nullptr;
            const bool seated = sling && ball.GetNode().Parent() == &sling->GetNode();
            if (!seated) {
                outcome = landings >= 2 ? AttemptOutcome::Missed : AttemptOutcome::Setup;
                return;
            }
            // Starts the hold clock once. A landing at 6.0 s with a hold of 0.5 s passes on the
            // first frame at or after 6.5 s, and later landings do not push that back.
            if (landings >= 2 && passAt < 0.0) passAt = now + holdSeconds;
        }
        // Tested before the hold, so a ball that dies on the very frame its hold would end still
        // fails. Hit and side stay set for the whole attempt; hit wins when both are set, and a
        // death with neither counts as Idle.
        if (died) {
            if (landings == 0) outcome = AttemptOutcome::Setup;
            else if (hit) outcome = AttemptOutcome::Hit;
            else if (side) outcome = AttemptOutcome::Side;
            else outcome = AttemptOutcome::Idle;
            return;
        }
        if (passAt >= 0.0 && now >= passAt) outcome = AttemptOutcome::Passed;
    }
};

// Takes a copy because it sorts. For {0.25, 1.0, 0.5, 0.75} the two middle values are 0.5 and
// 0.75, giving 0.625. The empty check also keeps n / 2 - 1 from wrapping around.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Rounded for display: 7 of 8 shows as 88%. Threshold comparisons use the unrounded rate.
std::string Percent(double rate) { return fmt::format("{:.0f}%", rate * 100.0); }

// Starts at 1 to skip Passed, which must stay the first enumerator. Counts of {5, 2, 0, 0, 0, 0,
// 1} give "2 hit, 1 timeout". Needs outcomes to hold OUTCOME_COUNT entries.
std::string FailureList(const FloorPlayResult& r) {
    std::string text;
    for (int i = 1; i < OUTCOME_COUNT; ++i) {
        const int n = r.outcomes[static_cast<std::size_t>(i)];
        if (n == 0) continue;
        if (!text.empty()) text += ", ";
        text += fmt::format("{} {}", n, ToString(static_cast<AttemptOutcome>(i)));
    }
    return text;
}

// Play problems are kept apart from the static ones because the text report prints them after the
// floor lines; both count towards the verdict.
struct FileResult {
    std::string file;
    PackValidator::FileReport report;
    std::vector<FloorPlayResult> floors;
    std::vector<std::string> playProblems;
};

}  // namespace

// These words are also the keys of the JSON "failures" object, so changing one changes the output
// format.
const char* ToString(AttemptOutcome outcome) {
    switch (outcome) {
        case AttemptOutcome::Passed: return "passed";
        case AttemptOutcome::Hit: return "hit";
        case AttemptOutcome::Side: return "side";
        case AttemptOutcome::Idle: return "idle";
        case AttemptOutcome::Missed: return "missed";
        case AttemptOutcome::Setup: return "setup";
        case AttemptOutcome::Timeout: return "timeout";
    }
    return "unknown";
}

// The height is taken over only after a successful load, since the builder's value is not valid
// before; until then the default stays.
bool PackPlaytest::Load(std::string& error) {
    loaded = scenes->Load(error);
    if (loaded) transitFloorHeight = scenes->TransitFloorHeight();
    return loaded;
}

AttemptResult PackPlaytest::PlayFloor(const FloorData& floor, unsigned long long seed,
                                      const PackPlaytestOptions& options) {
    AttemptResult result;
    if (!loaded) {
        result.outcome = AttemptOutcome::Setup;
        return result;
    }
    // Declared first so that it is destroyed last, after the scene, the physics world and the
    // store, on the early return as well.
    ProcessState restore;
    // The game's info and warning lines of every attempt would bury the report.
    engine::LogCapture quiet;
    engine::Random::SeedGlobal(seed);
    engine::Screen::width = SCREEN_WIDTH;
    engine::Screen::height = SCREEN_HEIGHT;

    // The store and the world are declared outside the scene's block because the scene keeps
    // pointers to both and must be gone before them.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::PhysicsWorld world;
    scenes->ConfigurePhysics(world);

    // What the scene's events write to outlives the scene.
    Referee referee;
    // Filled in before the first frame. The shot handler captures this variable by reference, so
    // it can be subscribed before the bot exists.
    AutoPlayer* bot = nullptr;
    double seatedAt = -1.0;  // the setup landing's time
    int unsafeBefore = 0;
    {
        engine::Scene scene({.physics = &world, .prefs = &store});
        engine::Application app(scene);
        // Set before Build, so the stage is already in place while the scene is assembled. Values
        // below 1 become 1.
        GeneralSettings::SetCurrentStage(scene, std::max(1, options.stage));
        const PlaytestScene parts = scenes->Build(scene, world);
        Tower* tower = parts.tower;
        FloorManager* stack = parts.floorManager;
        Ball* ball = parts.ball;
        if (!tower || !stack || !ball || !parts.provider) {
            result.outcome = AttemptOutcome::Setup;
            return result;
        }

        FloorsPack pack;
        // The Unknown id marks the injected pack; the landing handler uses it to tell floors under
        // test from the empty first floor.
        pack.id = LevelPackType::Unknown;
        pack.AddLevel(floor);
        parts.provider->InjectPack(std::move(pack));
        parts.provider->SetLoopFloor(0);
        // The tower is rebuilt after the injection, so the run starts on floors taken from the
        // one-floor pack.
        tower->DeleteTower();
        if (parts.score) parts.score->NewGame();
        tower->CreateTower(false, true);

        // Subscribed after CreateTower, so events raised while the tower is built are not counted
        // as landings. The handler only notes the landing; Judge decides on it once the frame is
        // over.
        stack->MovedToNext.Subscribe([&](float) {
            const Floor* current = stack->Current();
            if (current && current->CurrentPackType() == LevelPackType::Unknown) {
                ++referee.landings;
                referee.landingToJudge = true;
            }
        });
        // Records the first shot off the tested floor only: the setup shot has landings 0, and
        // once waitSeconds is set later shots are ignored. Seated at 4.2 s and shot at 5.7 s gives
        // a wait of 1.5 s. The shot is unsafe if the bot's counter has grown since that landing.
        stack->ShootBall.Subscribe([&] {
            if (referee.landings == 1 && seatedAt >= 0.0 && result.waitSeconds < 0.0f) {
                result.waitSeconds = static_cast<float>(engine::Time::time - seatedAt);
                result.unsafeShot = bot->GetStats().unsafeShots > unsafeBefore;
            }
        });
        tower->PlayerDied.Subscribe([&](int) { referee.died = true; });
        ball->ObstacleHit.Subscribe([&](const engine::Collision*) { referee.hit = true; });
        for (DeathZone* zone : tower->deathZones) {
            if (zone) zone->Enter.Subscribe([&] { referee.side = true; });
        }

        bot = &AddAutoPlayer(scene, *tower);
        // The seed sets when the bot first looks, and so the phase of the
        // obstacles it meets. The empty first floor has no idle countdown.
        engine::Random delay(seed);
        // With a maximum of 10 s and a drawn value of 0.37, the bot wakes at 3.7 s. A negative
        // maximum counts as no delay.
        const float startDelay = std::max(0.0f, options.maxStartDelaySeconds) * delay.Value();
        bot->GetNode().SetActive(startDelay <= 0.0f);

        // The delay is added to the limit so that a late start does not eat into the bot's time:
        // 3.7 s plus a timeout of 20 s ends at 23.7 s. If the loop ends without an outcome, the
        // result keeps its default, Timeout.
        while (!referee.outcome && engine::Time::time < startDelay + options.timeoutSeconds) {
            app.Frame(engine::Application::HEADLESS_FRAME_TIME);
            // The landings test keeps this from waking the bot again after it has been switched
            // off for the hold.
            if (!bot->GetNode().ActiveSelf() && referee.landings == 0 && engine::Time::time >= startDelay) {
                bot->GetNode().SetActive(true);
            }
            // Copied before Judge clears the flag; the step below needs to know that a landing was
            // judged on this frame.
            const bool toJudge = referee.landingToJudge;
            referee.Judge(*stack, *ball, engine::Time::time, options.holdSeconds);
            // The tested landing made: no further shot while it is held.
            if (referee.passAt >= 0.0 && bot->GetNode().ActiveSelf()) bot->GetNode().SetActive(false);
            // The setup landing held, so the wait for the tested shot starts here. An unseated one
            // has already set an outcome and is skipped.
            if (toJudge && referee.landings == 1 && !referee.outcome) {
                seatedAt = engine::Time::time;
                unsafeBefore = bot->GetStats().unsafeShots;
            }
        }
        if (referee.outcome) result.outcome = *referee.outcome;
        // Added inside the block, while game time still belongs to this attempt. Attempts that
        // returned early are not counted.
        ++totals.attempts;
        totals.landings += referee.landings;
        totals.gameSeconds += engine::Time::time;
    }
    return result;
}

FloorPlayResult PackPlaytest::PlayFloorAttempts(int index, const FloorData& floor,
                                                const PackPlaytestOptions& options) {
    FloorPlayResult r;
    r.index = index;
    r.name = floor.name;
    r.outcomes.assign(OUTCOME_COUNT, 0);
    int waits = 0;
    float waitSum = 0.0f;
    // At least one attempt is played, so Rate has a count to divide by.
    for (int i = 0; i < std::max(1, options.attempts); ++i) {
        const AttemptResult a = PlayFloor(floor, options.seed + static_cast<unsigned long long>(i), options);
        // Runs after PlayFloor has updated the totals, so a display reads current figures.
        // floorCount is set by PlayPack.
        if (onAttempt) onAttempt(index, floorCount);
        ++r.attempts;
        ++r.outcomes[static_cast<std::size_t>(a.outcome)];
        if (a.outcome == AttemptOutcome::Passed) ++r.passes;
        if (a.unsafeShot) ++r.unsafeShots;
        // Negative means the bot never shot from the tested floor; such attempts stay out of the
        // mean. Waits of 1.0 s, 2.0 s and none average 1.5 s.
        if (a.waitSeconds >= 0.0f) {
            ++waits;
            waitSum += a.waitSeconds;
            r.maxWaitSeconds = std::max(r.maxWaitSeconds, a.waitSeconds);
        }
    }
    if (waits > 0) r.meanWaitSeconds = waitSum / static_cast<float>(waits);
    return r;
}

std::vector<FloorPlayResult> PackPlaytest::PlayPack(const FloorsPack& pack, const PackPlaytestOptions& options) {
    std::vector<FloorPlayResult> results;
    if (!pack.floors) return results;
    floorCount = static_cast<int>(pack.floors->size());
    for (std::size_t i = 0; i < pack.floors->size(); ++i) {
        const auto& floor = (*pack.floors)[i];
        // An empty slot is played as a default floor and not skipped, so that result indices still
        // match the pack's.
        results.push_back(PlayFloorAttempts(static_cast<int>(i), floor ? *floor : FloorData{}, options));
    }
    return results;
}

// Results for every file are gathered before anything is written to out. The clean flag starts
// true and can only drop to false; it decides both the JSON "ok" and the exit code.
int RunPackPlaytest(std::shared_ptr<PlaytestSceneBuilder> scenes, const std::vector<std::string>& files,
                    const PackPlaytestOptions& options, std::ostream& out) {
    PackPlaytest playtest(std::move(scenes));
    std::string error;
    if (!playtest.Load(error)) {
        engine::LogError("The playtest cannot start: {}", error);
        return engine::ToInt(engine::ExitCode::Data);
    }

    // One updating line on a terminal: which floor, and how fast the attempts run.
    engine::ProgressLine progress = engine::ProgressLine::ForStderr();
    std::string playing;
    playtest.onAttempt = [&](int floorIndex, int floorCount) {
        if (!progress.Due()) return;
        const PackPlaytest::Totals& t = playtest.Played();
        const double wall = progress.Elapsed();
        // The speed is game time over wall time: 600 game seconds in 4 real ones shows 150. It
        // shows 0 while no wall time has passed, to avoid dividing by zero.
        progress.Show(fmt::format("{}: floor {}/{}, {} attempts, landings {}, stage {}, {:.0f} game s per wall s",
                                  playing, floorIndex + 1, floorCount, t.attempts, t.landings,
                                  std::max(1, options.stage), wall > 0.0 ? t.gameSeconds / wall : 0.0));
    };

    std::vector<FileResult> results;
    bool clean = true;
    for (const std::string& file : files) {
        playing = file;
        FileResult fr;
        fr.file = file;
        // A missing file and one that cannot be read end in the same problem line, and the
        // remaining files are still processed.
        const auto text = engine::FileIO::Exists(file) ? engine::FileIO::ReadText(file) : std::nullopt;
        if (!text) {
            fr.report.problems.push_back(file + ": cannot open the file");
            clean = false;
            results.push_back(std::move(fr));
            continue;
        }
        const PackReadResult read = PackJson::Read(*text);
        // A pack that could be read is played even if the static checks found problems, so one run
        // reports both kinds.
        if (read.pack) {
            fr.report = PackValidator::CheckPack(file, *read.pack, read.problems, playtest.TransitFloorHeight());
            fr.floors = playtest.PlayPack(*read.pack, options);
        } else {
            for (const auto& p : read.problems) fr.report.problems.push_back(FormatProblem(file, p));
        }
        for (const FloorPlayResult& f : fr.floors) {
            // The small slack keeps a rate equal to the threshold from failing through rounding.
            // At a threshold of 0.5, 4 of 8 (0.5) is accepted, while 3 of 8 (0.375) is reported as
            // 38% below 50%.
            if (f.Rate() + 1e-9 >= options.threshold) continue;
            fr.playProblems.push_back(fmt::format("{}: floor {} \"{}\": pass rate {} is below {} ({} of {} failed: {})",
                                                  file, f.index, f.name, Percent(f.Rate()),
                                                  Percent(options.threshold), f.attempts - f.passes, f.attempts,
                                                  FailureList(f)));
        }
        if (!fr.report.readable || !fr.report.problems.empty() || !fr.playProblems.empty()) clean = false;
        results.push_back(std::move(fr));
    }
    progress.Finish();
    playtest.onAttempt = nullptr;

    // Done before the report, because a chart that cannot be written clears the clean flag that
    // the report and the exit code use.
    if (!options.png.empty()) {
        std::vector<PackPlayTable> tables;
        for (const FileResult& fr : results) tables.push_back({fr.file, fr.floors});
        std::string error;
        if (!DrawPassRates(tables, options.threshold).WritePng(options.png, error)) {
            engine::LogError("The pass-rate table cannot be written: {}", error);
            clean = false;
        }
    }

    if (options.json) {
        nlohmann::ordered_json root;
        root["attempts"] = options.attempts;
        root["threshold"] = options.threshold;
        root["stage"] = options.stage;
        root["seed"] = options.seed;
        root["packs"] = nlohmann::ordered_json::array();
        for (const FileResult& fr : results) {
            nlohmann::ordered_json pack;
            pack["file"] = fr.file;
            pack["readable"] = fr.report.readable;
            pack["problems"] = fr.report.problems;
            // Static and play problems share one list here, static ones first.
            for (const auto& line : fr.playProblems) pack["problems"].push_back(line);
            pack["floors"] = nlohmann::ordered_json::array();
            std::vector<double> rates;
            for (const FloorPlayResult& f : fr.floors) {
                nlohmann::ordered_json floor;
                floor["index"] = f.index;
                floor["name"] = f.name;
                floor["attempts"] = f.attempts;
                floor["passes"] = f.passes;
                floor["rate"] = f.Rate();
                floor["unsafeShots"] = f.unsafeShots;
                floor["meanWaitSeconds"] = f.meanWaitSeconds;
                floor["maxWaitSeconds"] = f.maxWaitSeconds;
                nlohmann::ordered_json failures = nlohmann::ordered_json::object();
                // Lists every failure kind, zeros included, so the keys are the same for each
                // floor; the text report leaves zeros out.
                for (int i = 1; i < OUTCOME_COUNT; ++i)
                    failures[ToString(static_cast<AttemptOutcome>(i))] = f.outcomes[static_cast<std::size_t>(i)];
                floor["failures"] = failures;
                pack["floors"].push_back(floor);
                rates.push_back(f.Rate());
            }
            // Without played floors the keys min, median and max are absent, since there is no
            // smallest or largest rate to take.
            if (!rates.empty()) {
                pack["min"] = *std::min_element(rates.begin(), rates.end());
                pack["median"] = Median(rates);
                pack["max"] = *std::max_element(rates.begin(), rates.end());
            }
            root["packs"].push_back(pack);
        }
        root["ok"] = clean;
        out << root.dump() << '\n';
        return engine::ToInt(clean ? engine::ExitCode::Ok : engine::ExitCode::Problems);
    }

    for (const FileResult& fr : results) {
        for (const auto& line : fr.report.problems) out << line << '\n';
        for (const FloorPlayResult& f : fr.floors) {
            out << fmt::format("{}: floor {} \"{}\": {}/{} passed ({}), wait {:.2f} s (max {:.2f})", fr.file,
                               f.index, f.name, f.passes, f.attempts, Percent(f.Rate()), f.meanWaitSeconds,
                               f.maxWaitSeconds);
            // "Forced" counts the tested shots the bot released without a safe pull.
            if (f.unsafeShots > 0) out << fmt::format(", {} forced", f.unsafeShots);
            if (f.passes < f.attempts) out << fmt::format("; {}", FailureList(f));
            out << '\n';
        }
        for (const auto& line : fr.playProblems) out << line << '\n';
        const int count = static_cast<int>(fr.report.problems.size() + fr.playProblems.size());
        const std::string verdict = count == 0 ? "ok" : fmt::format("{} {}", count, count == 1 ? "problem" : "problems");
        // Leaves before the summary below, which dereferences min_element and max_element and so
        // needs at least one rate.
        if (fr.floors.empty()) {
            out << fmt::format("{}: no floors played: {}\n", fr.file, verdict);
            continue;
        }
        std::vector<double> rates;
        for (const FloorPlayResult& f : fr.floors) rates.push_back(f.Rate());
        out << fmt::format("{}: {} floors played, {} attempts each: pass rate min {}, median {}, max {}: {}\n",
                           fr.file, fr.floors.size(), std::max(1, options.attempts),
                           Percent(*std::min_element(rates.begin(), rates.end())), Percent(Median(rates)),
                           Percent(*std::max_element(rates.begin(), rates.end())), verdict);
    }
    return engine::ToInt(clean ? engine::ExitCode::Ok : engine::ExitCode::Problems);
}

}  // namespace game
