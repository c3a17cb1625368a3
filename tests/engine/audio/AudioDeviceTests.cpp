/*
 * Checks audio clips and the device that plays them, from sample conversion through to the samples
 * SDL writes out. Clips come from float samples or from a small WAV file written on the spot. The
 * playback rules are checked with every open attempt made to fail, so that Update alone moves the
 * clock by known steps. The SDL tests then choose a driver through the environment, which must be
 * set before Open; each ScopedEnv is therefore declared ahead of its device and restored after the
 * device is gone. They skip where SDL cannot open the driver they need.
 */
#include <gtest/gtest.h>


#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

using engine::AudioClip;
using engine::AudioDevice;

namespace {

// Sets an environment variable for one scope and puts back what was there,
// so a skipped or failed test leaves later ones SDL's usual driver choice.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        // Copied into a string before setenv runs, because the pointer getenv returns may not
        // survive a change to the variable.
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        // A variable that was unset is removed again, not set to an empty string, since getenv
        // tells the two apart.
        if (previous) setenv(name, previous->c_str(), 1);
        else unsetenv(name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // here do.
    const char* name;
    std::optional<std::string> previous;
};

// A sine at half scale. The samples are interleaved and the phase advances per sample, not per
// frame, so with two channels the right side runs 0.05 radians ahead of the left.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds, int channels = 1) {
    const auto frames = static_cast<std::size_t>(seconds * AudioClip::DEFAULT_RATE);
    std::vector<float> s(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
    return AudioClip::FromFloat(name, s, channels);
}

// Every open attempt fails: the machine has no sound at all.
void NoSound(AudioDevice& d, int* attempts = nullptr) {
    // The counter is captured by pointer, so it must outlive every Open on this device; null means
    // the caller does not count.
    d.SetOpenAttemptForTests([attempts](bool, std::string& error) {
        if (attempts) ++*attempts;
        error = "no device";
        return false;
    });
}

TEST(AudioClip, BuildsFromSamplesAndRejectsBadShapes) {
    const float stereo[] = {0.0f, 1.0f, -2.0f, NAN};
    auto clip = AudioClip::FromFloat("s", stereo, 2);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->FrameCount(), 2u);
    // Full scale is 32767 both ways: -2.0 is clamped to -1.0 and becomes -32767, not -32768.
    EXPECT_EQ(clip->Samples(), (std::vector<std::int16_t>{0, 32767, -32767, 0})) << "clamped, NaN silent";
    EXPECT_NEAR(Tone("t", 0.5f)->LengthSeconds(), 0.5f, 1e-4f);
    EXPECT_FALSE(AudioClip::FromFloat("odd", std::span<const float>(stereo, 3), 2)) << "half a frame";
    // Four samples would fill one whole frame of four channels, so it is the channel count itself
    // that is refused.
    EXPECT_FALSE(AudioClip::FromFloat("surround", stereo, 4));
    EXPECT_FALSE(AudioClip::FromFloat("rate", stereo, 1, 0));
}

TEST(AudioClip, ReadsAWavFileAndReportsAMissingOne) {
    const std::string path = testing::TempDir() + "/upsling_tone.wav";
    {
        // 8-bit mono WAV of 100 frames at 22050 Hz: converted to 16-bit on load.
        std::ofstream f(path, std::ios::binary);
        const auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // The RIFF size counts everything after itself: 4 bytes for WAVE, 24 for the fmt chunk and
        // 8 for the data header make 36, plus 100 bytes of samples.
        f.write("RIFF", 4); u32(36 + 100); f.write("WAVE", 4);
        // In order: chunk size 16, format 1 (PCM), one channel, the rate, bytes per second (22050
        // x 1 byte), bytes per frame, and bits per sample.
        f.write("fmt ", 4); u32(16); u16(1); u16(1); u32(22050); u32(22050); u16(1); u16(8);
        f.write("data", 4); u32(100);
        // 8-bit WAV samples are unsigned with silence at 128, so the first 50 frames are at full
        // positive scale and the last 50 are silent.
        for (int i = 0; i < 100; ++i) f.put(static_cast<char>(i < 50 ? 255 : 128));
    }
    // The writing stream went out of scope above, so the whole file is on disk before it is read.
    auto clip = AudioClip::LoadWav(path);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 22050);
    EXPECT_EQ(clip->FrameCount(), 100u);
    EXPECT_GT(clip->Samples()[0], 30000) << "full-scale 8-bit sample";
    EXPECT_EQ(clip->Samples()[99], 0) << "8-bit midpoint is silence";

    engine::LogCapture log;
    EXPECT_FALSE(AudioClip::LoadWav(testing::TempDir() + "/no_such.wav"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no_such.wav"));
}

TEST(AudioDeviceSilent, NoOutputWarnsOnceAndKeepsTheState) {
    engine::LogCapture log;
    AudioDevice audio(3);
    int attempts = 0;
    NoSound(audio, &attempts);
    EXPECT_EQ(audio.Open(), AudioDevice::Output::Silent);
    EXPECT_EQ(attempts, 2) << "default device, then the dummy driver";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(audio.Open(), AudioDevice::Output::Silent);
    EXPECT_EQ(attempts, 2) << "already open: no new attempt, no new warning";
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);

    auto click = Tone("click", 0.1f), coin = Tone("coin", 0.3f), music = Tone("music", 1.0f, 2);
    EXPECT_TRUE(audio.PlayOnChannel(0, click, 0.8f));
    EXPECT_TRUE(audio.PlayOnChannel(2, coin));
    EXPECT_FALSE(audio.PlayOnChannel(3, click)) << "beyond the channels";
    EXPECT_FALSE(audio.PlayOnChannel(-1, click));
    EXPECT_FALSE(audio.PlayOnChannel(1, nullptr));
    EXPECT_EQ(audio.ChannelClip(0), click.get());
    EXPECT_FLOAT_EQ(audio.ChannelVolume(0), 0.8f);
    EXPECT_TRUE(audio.IsPlaying(2));
    EXPECT_FALSE(audio.IsPlaying(1));

    EXPECT_TRUE(audio.PlayOnChannel(0, coin));
    EXPECT_EQ(audio.ChannelClip(0), coin.get()) << "a new clip cuts the old one";
    EXPECT_TRUE(audio.PlayMusic(music, 0.4f, true));
    audio.SetMusicMuted(true);
    audio.SetMuted(true);
    EXPECT_TRUE(audio.IsMusicPlaying()) << "muted music keeps playing";
    EXPECT_TRUE(audio.MusicMuted());
    EXPECT_TRUE(audio.Muted());
    EXPECT_FLOAT_EQ(audio.MusicVolume(), 0.4f) << "mute keeps the volume";

    // Channel 0 now holds the 0.3 s coin, not the 0.1 s click: after 0.2 s it has 0.1 s left, and
    // the next 0.2 s runs past its end and frees the channel. The device is muted throughout, so
    // muting does not stop the clock.
    audio.Update(0.2f);
    EXPECT_TRUE(audio.IsPlaying(0)) << "0.3 s clip after 0.2 s";
    audio.Update(0.2f);
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_EQ(audio.ChannelClip(0), nullptr);
    audio.Update(5.0f);
    EXPECT_TRUE(audio.IsMusicPlaying()) << "looping music never ends";
    audio.StopMusic();
    EXPECT_FALSE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.MusicClip(), nullptr);
}

TEST(AudioDeviceSilent, ClipOutlivesItsOwnerWhilePlaying) {
    AudioDevice audio(1);
    NoSound(audio);
    audio.Open();
    auto clip = Tone("short", 0.05f);
    const AudioClip* raw = clip.get();
    // The test gives up its only reference here, so the Name() read below works only if the device
    // holds its own. No Update runs, so the 0.05 s clip cannot end first.
    audio.PlayOnChannel(0, std::move(clip));
    EXPECT_EQ(audio.ChannelClip(0), raw);
    EXPECT_EQ(audio.ChannelClip(0)->Name(), "short");
}

// The real SDL path: a driver that does not exist fails, the forced dummy
// driver opens, and playback runs through our mixer on its audio thread.
TEST(AudioDeviceSdl, FallsBackToTheDummyDriver) {
    const ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    engine::LogCapture log;
    {
        AudioDevice audio(2);
        const AudioDevice::Output out = audio.Open();
        if (out == AudioDevice::Output::Silent) GTEST_SKIP() << "SDL cannot open even the dummy driver here";
        EXPECT_EQ(out, AudioDevice::Output::Dummy);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1) << "no real device: one warning, then silence";
        auto loop = Tone("loop", 0.2f, 2);
        // Looping, so the 0.2 s clip cannot run out on the audio thread before the checks, and
        // StopChannel is what ends it.
        EXPECT_TRUE(audio.PlayOnChannel(1, loop, 0.5f, true));
        EXPECT_TRUE(audio.IsPlaying(1));
        EXPECT_TRUE(audio.ChannelLoops(1));
        audio.StopChannel(1);
        EXPECT_FALSE(audio.IsPlaying(1));
        EXPECT_TRUE(audio.PlayMusic(Tone("m", 0.2f), 1.0f, true));
        EXPECT_TRUE(audio.IsMusicPlaying());
    }
}

// The whole path to the ears: SDL's disk driver writes what our mixer hands
// the device, so a short clip must come out at its level and then end.
TEST(AudioDeviceSdl, APlayedClipReachesTheDeviceAndEnds) {
    const std::string file = testing::TempDir() + "/upsling_disk_audio.raw";
    // Samples left by an earlier run must not be counted as this one's.
    std::remove(file.c_str());
    {
        const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
        const ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
        AudioDevice audio(1);
        if (audio.Open() != AudioDevice::Output::Device) GTEST_SKIP() << "SDL's disk driver is not available here";
        std::vector<float> level(AudioClip::DEFAULT_RATE / 20, 0.5f);  // 50 ms at half scale
        ASSERT_TRUE(audio.PlayOnChannel(0, AudioClip::FromFloat("level", level, 1), 0.5f));
        // Waits for real playback, at most 200 x 10 ms, about 2 s for a 50 ms clip, so a clip that
        // never ends fails the test instead of hanging it.
        for (int i = 0; i < 200 && audio.IsPlaying(0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            audio.Update(0.01f);
        }
        EXPECT_FALSE(audio.IsPlaying(0)) << "the clip never ended";
        EXPECT_EQ(audio.ChannelClip(0), nullptr);
    }
    // Read only after the device's scope has closed, when no more samples are being written.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::int16_t> pcm;
    for (std::int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) pcm.push_back(s);
    // 0.5 x 32767 x 0.5 = 8191.75, rounded to 8192; the tolerance of 2 below leaves room for
    // rounding in both the clip conversion and the mix.
    const std::int16_t expected = static_cast<std::int16_t>(std::lround(0.5f * 32767 * 0.5f));
    std::size_t heard = 0;
    for (std::int16_t s : pcm) {
        // Zeros are the silence around the clip. The clip itself has no zero samples, so a dropped
        // or repeated frame shows up in the count.
        if (s == 0) continue;
        EXPECT_NEAR(s, expected, 2) << "clip at half scale, channel at half volume";
        ++heard;
    }
    // The mono clip goes to both sides, so each of its frames gives two samples.
    EXPECT_EQ(heard, AudioClip::DEFAULT_RATE / 20 * 2) << "every frame of the clip, on both sides, once";
}

}  // namespace
