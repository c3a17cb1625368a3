/*
 * Feeds the mixer hand-made 16-bit stereo buffers and compares exact output samples, with no audio
 * device or thread involved. Voices are started from raw pointers and frame counts, so the source
 * vectors stay alive while they are mixed. Buffers are interleaved: frame n has its left sample at
 * index 2n and its right one after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/Mixer.h"

using engine::Mixer;

namespace {

// Stereo frames of one constant value on both sides.
std::vector<std::int16_t> Constant(std::int16_t value, std::size_t frames) {
    return std::vector<std::int16_t>(frames * 2, value);
}

std::vector<std::int16_t> Mix(Mixer& mixer, std::size_t frames) {
    std::vector<std::int16_t> out(frames * 2, 12345);  // garbage the mixer must overwrite
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(Mixer, AddsVoicesWithTheirGainsAndClipsTheSumOnce) {
    struct Case {
        const char* what;
        std::int16_t a, b;
        float gainA, gainB, master;
        std::int16_t expected;
    };
    // The worked sums: voice gains give 1000 * 0.5 + 2000 * 0.25 = 1000. Clipping after the master
    // gives 60000 * 0.5 = 30000, where clipping first would give about 16383. In the last case a
    // gain of 2.0 becomes 1 and NaN becomes 0, leaving 1000.
    const Case cases[] = {
        {"silence", 0, 0, 1.0f, 1.0f, 1.0f, 0},
        {"sum", 1000, 2000, 1.0f, 1.0f, 1.0f, 3000},
        {"voice gains", 1000, 2000, 0.5f, 0.25f, 1.0f, 1000},
        {"master", 1000, 2000, 1.0f, 1.0f, 0.5f, 1500},
        {"muted", 1000, 2000, 1.0f, 1.0f, 0.0f, 0},
        {"clipped high", 30000, 30000, 1.0f, 1.0f, 1.0f, 32767},
        {"clipped low", -30000, -30000, 1.0f, 1.0f, 1.0f, -32768},
        {"clipped after the master, not before", 30000, 30000, 1.0f, 1.0f, 0.5f, 30000},
        {"out of range gains clamp", 1000, 1000, 2.0f, NAN, 1.0f, 1000},
    };
    for (const Case& c : cases) {
        const auto a = Constant(c.a, 100), b = Constant(c.b, 100);
        Mixer mixer(2);
        mixer.Start(0, a.data(), 100, false);
        mixer.Start(1, b.data(), 100, false);
        mixer.SetGain(0, c.gainA);
        mixer.SetGain(1, c.gainB);
        mixer.SetMasterGain(c.master);
        const auto out = Mix(mixer, 100);
        // The first left and the last right sample, so a block mixed only in part or on one side
        // fails.
        EXPECT_EQ(out.front(), c.expected) << c.what;
        EXPECT_EQ(out.back(), c.expected) << c.what;
    }
}

TEST(Mixer, AVoiceEndsAtItsLastFrameUnlessItLoops) {
    std::vector<std::int16_t> ramp;
    // Frame n holds n + 1 on the left and its negative on the right, so an output value tells
    // which frame was played.
    for (std::int16_t i = 1; i <= 300; ++i) ramp.insert(ramp.end(), {i, static_cast<std::int16_t>(-i)});
    Mixer mixer(2);
    mixer.Start(0, ramp.data(), 300, false);
    mixer.Start(1, ramp.data(), 300, true);
    mixer.SetGain(1, 0.0f);  // heard nowhere, but it keeps its place
    // Longer than one internal block, and not a multiple of the clip.
    const auto out = Mix(mixer, 700);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], -1) << "left and right stay apart";
    EXPECT_EQ(out[299 * 2], 300);
    EXPECT_EQ(out[300 * 2], 0) << "silence after the end";
    EXPECT_EQ(out[699 * 2], 0);
    EXPECT_FALSE(mixer.Playing(0));
    EXPECT_TRUE(mixer.Playing(1));

    mixer.SetGain(1, 1.0f);
    const auto next = Mix(mixer, 2);
    // Voice 0 has ended, so the loop is heard alone: 700 frames are two passes and 100 more, and
    // frame 100 holds 101.
    EXPECT_EQ(next[0], 101) << "the loop went on from frame 700 % 300";
    mixer.Stop(1);
    EXPECT_FALSE(mixer.Playing(1));
    EXPECT_EQ(Mix(mixer, 4), std::vector<std::int16_t>(8, 0));
}

TEST(Mixer, RestartingAVoiceStartsItsNewClipFromTheTop) {
    const auto a = Constant(500, 10), b = Constant(700, 10);
    Mixer mixer(1);
    mixer.Start(0, a.data(), 10, false);
    // Uses up six of the ten frames. If the position survived the restart, the new clip would end
    // after four frames and the check on frame 9 would fail.
    Mix(mixer, 6);
    mixer.Start(0, b.data(), 10, false);
    const auto out = Mix(mixer, 12);
    EXPECT_EQ(out[0], 700);
    EXPECT_EQ(out[9 * 2], 700);
    EXPECT_EQ(out[10 * 2], 0) << "ten frames of the new clip, none of the old";

    mixer.Start(0, nullptr, 10, false);
    EXPECT_FALSE(mixer.Playing(0)) << "no samples: nothing plays";
    mixer.Start(5, a.data(), 10, false);  // out of range: ignored
    EXPECT_FALSE(mixer.Playing(5));
}

}  // namespace
