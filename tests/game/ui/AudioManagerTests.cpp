// The audio manager on a silent device: channels, the sound switch and its
// persistence, the music's single start, and the synthesised clip set.
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <set>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "game/storage/CustomPrefs.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ClipSynthesis.h"
#include "game/visuals/VisualPrefabs.h"
#include "game/visuals/VisualSettings.h"
#include "tests/engine/Probe.h"

namespace {

using engine::AudioClip;
using game::AudioManager;

// A mono clip holding one constant level. Only its length and name matter to the tests: 0.1 s at
// the default rate gives a tenth of DEFAULT_RATE samples, with any fraction cut off.
std::shared_ptr<const AudioClip> Beep(const char* name, float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * AudioClip::DEFAULT_RATE), 0.25f);
    return AudioClip::FromFloat(name, s, 1);
}

// Each test gets its own fixture, so the preferences start empty and no channel is left playing
// from the test before.
struct AudioTest : ::testing::Test {
    AudioTest() {
        // The hook has to be in place before Open, which then meets a failing attempt instead of
        // real hardware; the tests read the device's own playback state.
        device.SetOpenAttemptForTests([](bool, std::string& error) {
            error = "no device";
            return false;
        });
        device.Open();
    }

    // The manager as the prefab makes it, with short clips of its own.
    AudioManager& Make() {
        engine::Node& node = driver.scene.CreateNode("Audio");
        // The node stays inactive while the fields are filled, so activation finds the device and
        // clips already set. The music is running when Make returns, before any frame, which is
        // why a setting that must affect the start has to be written before this call.
        node.SetActive(false);
        AudioManager& audio = node.AddComponent<AudioManager>();
        audio.device = &device;
        audio.button = Beep("button", 0.1f);
        audio.riskyPlayBonus = Beep("risky", 0.3f);
        audio.highscore = Beep("highscore", 0.3f);
        audio.backgroundClip = Beep("music", 2.0f);
        node.SetActive(true);
        return audio;
    }

    // Order matters: the driver holds pointers to the store and the device, so both are declared
    // first and, as members are destroyed in reverse, outlive it.
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::AudioDevice device{3};
    enginetest::SceneDriver driver{{.prefs = &store, .audio = &device}};
};

TEST_F(AudioTest, SoundsOverlapAcrossChannelsAndRestartOnTheirOwn) {
    AudioManager& audio = Make();
    EXPECT_EQ(AudioManager::Instance(driver.scene), &audio);
    ASSERT_TRUE(device.IsMusicPlaying()) << "fresh install: sound on, music started";
    EXPECT_TRUE(device.ChannelLoops(0) || device.MusicClip() != nullptr);

    audio.Button();
    driver.Frames(3);
    audio.RiskyBonus();
    EXPECT_TRUE(device.IsPlaying(0));
    EXPECT_TRUE(device.IsPlaying(2));
    EXPECT_EQ(device.ChannelClip(0)->Name(), "button");
    EXPECT_EQ(device.ChannelClip(2)->Name(), "risky");

    // The click ends after 0.1 s unless a second one restarts it.
    driver.Frames(3);
    // Six frames after the first press, the second one starts the click over. It still plays three
    // frames later and is over after nine, so the time counts from the latest press.
    audio.Button();
    driver.Frames(3);
    EXPECT_TRUE(device.IsPlaying(0)) << "restarted from the start";
    driver.Frames(6);
    EXPECT_FALSE(device.IsPlaying(0));

    audio.HighScore();
    EXPECT_EQ(device.ChannelClip(1)->Name(), "highscore");
    audio.Shoot();  // no clip: silent, and channel 0 untouched
    // The click ran out above, and a finished channel reports no clip; a call without a clip
    // leaves it that way.
    EXPECT_EQ(device.ChannelClip(0), nullptr);
    audio.PlaySingle(audio.button, 3);  // beyond the channels
    audio.PlaySingle(audio.button, -1);
    EXPECT_FALSE(device.IsPlaying(0));
}

TEST_F(AudioTest, ClipsMadeOnAWorkerArriveAtTheNextFrameAndStartTheMusic) {
    engine::Node& node = driver.scene.CreateNode("Audio");
    AudioManager& audio = node.AddComponent<AudioManager>();
    audio.device = &device;
    std::promise<game::GameClips> made;
    // The promise is fulfilled further down on this same thread, so the manager must poll the
    // future; waiting on it in a frame or in Button would hang the test.
    audio.SetClips(made.get_future().share());
    driver.Frames(2);
    audio.Button();
    EXPECT_FALSE(device.IsMusicPlaying()) << "nothing to play yet";
    EXPECT_FALSE(device.IsPlaying(0));

    game::GameClips clips;
    clips.button = Beep("button", 0.1f);
    clips.backgroundClip = Beep("music", 2.0f);
    // The set is copied into the promise but its clips are shared pointers, so the local copy
    // still names the same objects and the checks below can compare addresses.
    made.set_value(clips);
    driver.Frames(1);
    EXPECT_TRUE(device.IsMusicPlaying());
    EXPECT_EQ(device.MusicClip(), clips.backgroundClip.get());
    audio.Button();
    EXPECT_EQ(device.ChannelClip(0), clips.button.get());
}

TEST_F(AudioTest, SwitchingSoundOffMutesTheMusicAndSilencesEffects) {
    AudioManager& audio = Make();
    audio.SetSoundEnabled(false);
    EXPECT_TRUE(device.MusicMuted());
    EXPECT_TRUE(device.IsMusicPlaying()) << "muted, not stopped";
    // The fallback passed here is true, so reading false proves that the switch was really written
    // to the store.
    EXPECT_FALSE(game::CustomPrefs::GetBool(driver.scene, AudioManager::soundKey, true));
    EXPECT_FALSE(AudioManager::SoundIsOnSetting(driver.scene));
    audio.Button();
    EXPECT_FALSE(device.IsPlaying(0));

    audio.SetSoundEnabled(true);
    EXPECT_FALSE(device.MusicMuted());
    audio.Button();
    EXPECT_TRUE(device.IsPlaying(0));
}

// Hidden, minimised or without focus the game is silent; back, it sounds as
// its switch says, and the switch itself never changes on the way.
TEST_F(AudioTest, TheBackgroundSilencesEverythingWithoutTouchingTheSwitch) {
    AudioManager& audio = Make();
    driver.Frames(1);  // started: the application's notifications reach it
    driver.scene.BroadcastPause(true);
    EXPECT_TRUE(device.Muted());
    EXPECT_TRUE(device.IsMusicPlaying()) << "the track goes on where it was";
    EXPECT_TRUE(AudioManager::SoundIsOnSetting(driver.scene));
    // Pause and focus are tracked apart, and sound returns only when both allow it: ending the
    // pause leaves the device muted until focus is back too.
    driver.scene.BroadcastFocus(false);
    driver.scene.BroadcastPause(false);
    EXPECT_TRUE(device.Muted()) << "shown again but still without focus";
    driver.scene.BroadcastFocus(true);
    EXPECT_FALSE(device.Muted());
    EXPECT_TRUE(audio.SoundEnabled());

    audio.SetSoundEnabled(false);
    driver.scene.BroadcastPause(true);
    driver.scene.BroadcastPause(false);
    // Two separate mutes: the device-wide one follows the background and is lifted here, while the
    // music's own follows the switch and stays on.
    EXPECT_FALSE(device.Muted());
    EXPECT_TRUE(device.MusicMuted()) << "the switch still silences the music";
}

TEST_F(AudioTest, StartingWithSoundOffNeverStartsTheMusic) {
    // Written before Make because the manager decides on activation whether to start the music;
    // switching the sound on later does not make up for it.
    AudioManager::SetSoundIsOnSetting(driver.scene, false);
    AudioManager& audio = Make();
    EXPECT_FALSE(audio.SoundEnabled());
    EXPECT_EQ(device.MusicClip(), nullptr);
    audio.SetSoundEnabled(true);
    audio.Button();
    EXPECT_TRUE(device.IsPlaying(0)) << "effects play";
    EXPECT_EQ(device.MusicClip(), nullptr) << "the music waits for the next launch";
    EXPECT_TRUE(AudioManager::SoundIsOnSetting(driver.scene));
}

TEST_F(AudioTest, ASecondManagerRemovesItself) {
    AudioManager& first = Make();
    AudioManager& second = Make();
    // The surplus manager gets a frame to go away, so the second reference must not be used after
    // this.
    driver.Frames(1);
    EXPECT_EQ(AudioManager::Instance(driver.scene), &first);
    EXPECT_EQ(driver.scene.FindComponent<AudioManager>(), &first);
    (void)second;
}

TEST(AudioClips, TheSynthesisedSetIsCompleteShortAndUnclipped) {
    const game::GameClips c = game::SynthesizeGameClips(game::AudioSettings{});
    const std::shared_ptr<const AudioClip> effects[] = {
        c.button, c.shoot, c.slingLanding, c.riskyPlayBonus, c.highscore, c.bestDistance,
        c.nextStageStarted, c.gemCollect, c.rewardGemsAppear, c.rewardTextAppear, c.death, c.needMoreCoins};
    std::set<std::size_t> lengths;
    for (const auto& clip : effects) {
        ASSERT_TRUE(clip);
        EXPECT_GT(clip->LengthSeconds(), 0.03f) << clip->Name();
        EXPECT_LT(clip->LengthSeconds(), 1.5f) << clip->Name();
        int peak = 0;
        // Samples are 16 bit and widened to int first, so even -32768 has a valid absolute value.
        // The limits of 8000 and 32000 are about 24% and 98% of full scale.
        for (std::int16_t v : clip->Samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << clip->Name() << " is audible";
        EXPECT_LT(peak, 32000) << clip->Name() << " does not clip";
        EXPECT_LT(std::abs(static_cast<int>(clip->Samples().back())), 200) << clip->Name() << " ends without a click";
        lengths.insert(clip->FrameCount());
    }
    // Length in frames stands in for distinctness: of the twelve effects, at least ten lengths
    // must differ, so a couple may coincide.
    EXPECT_GE(lengths.size(), 10u) << "sounds are told apart";
    ASSERT_TRUE(c.backgroundClip);
    EXPECT_GT(c.backgroundClip->LengthSeconds(), 10.0f);
    // A seamless loop: the end runs into the start without a jump.
    const auto& m = c.backgroundClip->Samples();
    EXPECT_LT(std::abs(static_cast<int>(m.front()) - static_cast<int>(m.back())), 1500);
}

TEST(AudioSettingsFile, ShippedFileLoadsAndBadValuesNameTheirField) {
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto s = game::LoadAudioSettings(error);
    ASSERT_TRUE(s) << error;
    // Risky bonus plays on channel 2, so fewer than three channels would leave it without one; the
    // reader rejects 2 below for the same field.
    EXPECT_GE(s->effectChannels, 3);
    struct Case {
        const char* text;
        const char* field;
    };
    // Each text breaks one thing, such as a number out of range, a wrong type or a top level that
    // is no object, and the message must name it in the form "audio.json: musicVolume:".
    const Case cases[] = {
        {R"({"musicVolume": 1.5})", "musicVolume"},
        {R"({"effectVolume": "loud"})", "effectVolume"},
        {R"({"effectChannels": 2})", "effectChannels"},
        {R"({"autoPlayMusic": 1})", "autoPlayMusic"},
        {R"({"musicBpm": 1e39})", "musicBpm"},  // beyond float range
        {R"([1])", "(top level)"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by the previous case cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(game::ReadAudioSettings(c.text, "audio.json", error)) << c.text;
        EXPECT_NE(error.find(std::string("audio.json: ") + c.field + ":"), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
