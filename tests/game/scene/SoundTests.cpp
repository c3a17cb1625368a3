// The sounds of play on the scene the game builds: the ball, the slings and
// the gems only raise events, and the scene's wiring must turn each into its
// own sound, in the frame it happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/floors/Crystal.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/visuals/Score.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

// "frame sound" lines, one per sound of play asked for.
struct SoundLog : AudioManager {
    explicit SoundLog(const long long& frame) : frame(&frame) {}
    void Shoot() override { Note("Shoot"); }
    void SlingLanding() override { Note("SlingLanding"); }
    void GemCollect() override { Note("GemCollect"); }
    void Gameover() override { Note("Gameover"); }
    void RiskyBonus() override { Note("RiskyBonus"); }
    void Note(const char* sound) { lines.push_back(std::to_string(*frame) + " " + sound); }
    const long long* frame;
    std::vector<std::string> lines;
};

constexpr int RISKY_POINTS = 5;  // a landing after a near miss scores this, with its bonus sound

std::vector<std::string> Sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST(SceneSounds, ShotsLandingsRiskyBonusGemsAndTheBallsDeathEachSoundOnceInTheirFrame) {
    upsling_test::GameRun run(3);
    ASSERT_TRUE(run.built);
    engine::Scene& scene = run.game.Scene();
    Tower& tower = *run.game.GetTower();

    // The built manager gives way to a recording one; the scene's handlers
    // find whichever is registered when they play.
    AudioManager* built = scene.FindComponent<AudioManager>();
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(AudioManager::Instance(scene), built);
    scene.Destroy(built->GetNode());
    run.Frame();
    SoundLog& sounds = scene.CreateNode("SoundLog").AddComponent<SoundLog>(run.frames);
    ASSERT_EQ(AudioManager::Instance(scene), &sounds);

    // What happened, told by the game's own counters and events: a seat in a
    // sling scores (the run's first one too), a risky one scores more, a gem pays.
    std::vector<std::string> happened;
    const auto note = [&](long long at, const char* sound) { happened.push_back(std::to_string(at) + " " + sound); };
    const auto shot = tower.floorManager->ShootBall.Subscribe([&] { note(run.frames, "Shoot"); });
    int deaths = 0;
    const auto died = tower.PlayerDied.Subscribe([&](int) {
        ++deaths;
        note(run.frames, "Gameover");
    });
    ASSERT_NE(Score::Instance(scene), nullptr);
    int landings = 0, gems = 0, risky = 0;
    int score = Score::Instance(scene)->ScoreValue();
    int balance = GeneralSettings::GemsCount(scene);
    const auto frame = [&] {
        run.Frame();
        const long long at = run.frames - 1;
        const int points = Score::Instance(scene)->ScoreValue();
        if (points > score) {
            note(at, "SlingLanding");
            ++landings;
        }
        if (points >= score + RISKY_POINTS) {
            note(at, "RiskyBonus");
            ++risky;
        }
        score = points;
        const int now = GeneralSettings::GemsCount(scene);
        for (; balance + Crystal::GEM_BONUS <= now; balance += Crystal::GEM_BONUS) {
            note(at, "GemCollect");
            ++gems;
        }
        balance = now;
    };

    AutoPlayer& bot = AddAutoPlayer(scene, tower);
    for (int i = 0; i < 60 * 60 * 10 && (landings < 5 || gems < 1 || risky < 1); ++i) frame();
    ASSERT_GE(landings, 5);
    ASSERT_GE(gems, 1) << "no gem met in " << landings << " landings";
    ASSERT_GE(risky, 1) << "no risky landing in " << landings << " landings";
    // Left alone in its sling the ball explodes: a death of the ball itself
    // (a fall into a side zone ends the run without one, and without its sound).
    bot.SetEnabled(false);
    for (int i = 0; i < 60 * 30 && deaths == 0; ++i) frame();
    ASSERT_EQ(deaths, 1);
    for (int i = 0; i < 30; ++i) frame();  // the death's aftermath sounds nothing of play

    tower.floorManager->ShootBall.Unsubscribe(shot);
    tower.PlayerDied.Unsubscribe(died);
    EXPECT_EQ(Sorted(sounds.lines), Sorted(happened));
}

}  // namespace
}  // namespace game
