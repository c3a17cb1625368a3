#include "game/ui/ClipSynthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"

namespace game {

// Everything is additive: notes are mixed into a float buffer, which is then
// scaled to a common peak. Envelopes have a short attack and end on a short
// fade, so no clip clicks at its edges.

namespace {

constexpr int RATE = engine::AudioClip::DEFAULT_RATE;

enum class Wave { Sine, Triangle, SoftSquare, Bell };

// sin(2π·cycles) from a table with linear interpolation: synthesis runs at
// start-up, and std::sin per sample was most of its cost. The error (~1e-6)
// is far below the 16-bit output step.
float TableSin(float cycles) {
    constexpr int N = 4096;
    static const std::array<float, N + 1> table = [] {
        std::array<float, N + 1> t{};
        for (int i = 0; i <= N; ++i) t[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * i / N));
        return t;
    }();
    const float c = (cycles - std::floor(cycles)) * static_cast<float>(N);
    const int i = std::min(static_cast<int>(c), N - 1);
    const float f = c - static_cast<float>(i);
    return table[static_cast<std::size_t>(i)] + (table[static_cast<std::size_t>(i) + 1] - table[static_cast<std::size_t>(i)]) * f;
}

float Oscillator(Wave wave, float phase) {  // phase in cycles
    switch (wave) {
        case Wave::Sine: return TableSin(phase);
        case Wave::Triangle: {
            const float p = phase - std::floor(phase);
            return 4.0f * std::fabs(p - 0.5f) - 1.0f;
        }
        case Wave::SoftSquare:  // a few odd harmonics: square-ish without harsh edges
            return (TableSin(phase) + TableSin(3.0f * phase) / 3.0f + TableSin(5.0f * phase) / 5.0f) * 0.8f;
        case Wave::Bell:  // an inharmonic partial gives the chime its glassy colour
            return TableSin(phase) * 0.75f + TableSin(2.76f * phase) * 0.25f;
    }
    return 0.0f;
}

struct Note {
    float start = 0.0f;        // seconds
    float length = 0.2f;       // seconds
    float freqFrom = 440.0f;   // Hz
    float freqTo = 0.0f;       // Hz at the end (exponential glide); 0: no glide
    float gain = 1.0f;
    Wave wave = Wave::Sine;
    float attack = 0.005f;     // seconds
    float decay = 6.0f;        // exponential decay per second (times length gives the fall)
};

class Mix {
public:
    // wrap: samples past the end fold back to the start (a seamless loop).
    Mix(float seconds, bool wrapAround)
        : buffer(static_cast<std::size_t>(seconds * RATE), 0.0f), wrap(wrapAround) {}

    void Add(const Note& n) {
        const int first = static_cast<int>(n.start * RATE);
        const int count = static_cast<int>(n.length * RATE);
        const int fade = std::min(count, RATE / 200);  // 5 ms out
        const float glide = n.freqTo > 0.0f ? std::log(n.freqTo / n.freqFrom) : 0.0f;
        // The glide and the decay are exponentials of time: stepped as constant
        // ratios per sample instead of an exp() per sample (start-up cost).
        const double glideStep = std::exp(static_cast<double>(glide) / std::max(count, 1));
        const double decayStep = std::exp(-static_cast<double>(n.decay) / RATE);
        double f = n.freqFrom;
        double decayEnv = 1.0;
        double phase = 0.0;
        for (int i = 0; i < count; ++i, f *= glideStep, decayEnv *= decayStep) {
            const float t = static_cast<float>(i) / RATE;
            phase += f / RATE;
            float env = std::min(1.0f, t / std::max(n.attack, 1e-4f)) * static_cast<float>(decayEnv);
            if (i >= count - fade) env *= static_cast<float>(count - i) / static_cast<float>(fade);
            Put(first + i, n.gain * env * Oscillator(n.wave, static_cast<float>(phase - std::floor(phase))));
        }
    }

    // Noise through a one-pole low-pass (cutoff 0..1: 1 passes everything);
    // highPass keeps what the low-pass removes instead.
    void Noise(float start, float length, float gain, float cutoff, bool highPass, std::uint32_t seed) {
        const int first = static_cast<int>(start * RATE);
        const int count = static_cast<int>(length * RATE);
        std::uint32_t s = seed | 1u;
        float low = 0.0f;
        for (int i = 0; i < count; ++i) {
            s ^= s << 13;
            s ^= s >> 17;
            s ^= s << 5;
            const float white = static_cast<float>(s) / 2147483648.0f - 1.0f;
            low += cutoff * (white - low);
            const float u = static_cast<float>(i) / static_cast<float>(count);
            const float env = std::min(1.0f, u * 20.0f) * (1.0f - u) * (1.0f - u);
            Put(first + i, gain * env * (highPass ? white - low : low));
        }
    }

    std::shared_ptr<const engine::AudioClip> Clip(const std::string& name, float peak) {
        float top = 0.0f;
        for (float v : buffer) top = std::max(top, std::fabs(v));
        if (top > 0.0f)
            for (float& v : buffer) v *= peak / top;
        return engine::AudioClip::FromFloat(name, buffer, 1, RATE);
    }

private:
    void Put(int i, float v) {
        const int n = static_cast<int>(buffer.size());
        if (wrap) i %= n;
        if (i >= 0 && i < n) buffer[static_cast<std::size_t>(i)] += v;
    }
    std::vector<float> buffer;
    bool wrap;
};

// Equal temperament: semitones from A4.
float Pitch(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }
// Some named notes (semitones from A4).
constexpr int C4 = -9, F4 = -4, G4 = -2, A4 = 0, C5 = 3, E5 = 7, G5 = 10, A5 = 12,
              B5 = 14, C6 = 15, D6 = 17, E6 = 19, G6 = 22, GS6 = 23, A6 = 24, B6 = 26, C7 = 27;

std::shared_ptr<const engine::AudioClip> Arpeggio(const std::string& name, std::initializer_list<int> notes,
                                                  float step, float ring, Wave wave, float peak) {
    Mix m(step * static_cast<float>(notes.size()) + ring, false);
    float at = 0.0f;
    for (int n : notes) {
        m.Add({.start = at, .length = ring, .freqFrom = Pitch(n), .gain = 1.0f, .wave = wave, .attack = 0.004f,
               .decay = 5.0f / ring});
        m.Add({.start = at, .length = ring * 0.6f, .freqFrom = Pitch(n + 12), .gain = 0.2f, .wave = Wave::Sine,
               .attack = 0.004f, .decay = 8.0f / ring});
        at += step;
    }
    return m.Clip(name, peak);
}

std::shared_ptr<const engine::AudioClip> Music(float bpm, float peak) {
    const float beat = 60.0f / std::clamp(bpm, 40.0f, 240.0f);
    const float bar = beat * 4.0f;
    // I - vi - IV - V in C, twice; the second pass lifts the arpeggio an octave.
    const int roots[4] = {C4, A4 - 12, F4, G4};
    const int chords[4][3] = {{C5, E5, G5}, {A4, C5, E5}, {F4 + 12, A5 - 12, C6 - 12}, {G4 + 12, B5 - 12, D6 - 12}};
    const int bars = 8;
    Mix m(bar * bars, true);
    for (int b = 0; b < bars; ++b) {
        const int c = b % 4;
        const float t0 = bar * static_cast<float>(b);
        // Bass on beats 1 and 3, a fifth on beat 3.
        m.Add({.start = t0, .length = beat * 1.8f, .freqFrom = Pitch(roots[c] - 12), .gain = 0.55f,
               .wave = Wave::Triangle, .attack = 0.01f, .decay = 1.2f});
        m.Add({.start = t0 + 2.0f * beat, .length = beat * 1.8f, .freqFrom = Pitch(roots[c] - 5), .gain = 0.4f,
               .wave = Wave::Triangle, .attack = 0.01f, .decay = 1.4f});
        // A soft pad holding the chord through the bar.
        for (int k = 0; k < 3; ++k)
            m.Add({.start = t0, .length = bar * 1.05f, .freqFrom = Pitch(chords[c][k]), .gain = 0.09f,
                   .wave = Wave::Triangle, .attack = 0.35f, .decay = 0.5f});
        // Eighth-note arpeggio up and down the chord.
        const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        const int lift = b >= 4 ? 12 : 0;
        for (int e = 0; e < 8; ++e) {
            const int note = chords[c][order[e]] + lift + (e == 6 ? 12 : 0);
            m.Add({.start = t0 + beat * 0.5f * static_cast<float>(e), .length = beat * 0.9f, .freqFrom = Pitch(note),
                   .gain = 0.16f, .wave = Wave::Bell, .attack = 0.003f, .decay = 5.0f});
        }
        // A quiet hat on the off-beats.
        for (int h = 0; h < 4; ++h)
            m.Noise(t0 + beat * (static_cast<float>(h) + 0.5f), 0.035f, 0.05f, 0.3f, true,
                    static_cast<std::uint32_t>(1000 + b * 8 + h));
    }
    return m.Clip("music", peak);
}

}  // namespace

GameClips SynthesizeGameClips(const AudioSettings& settings) {
    GameClips c;
    const float peak = 0.85f;

    {  // A short, bright tick.
        Mix m(0.08f, false);
        m.Add({.length = 0.07f, .freqFrom = Pitch(E6), .gain = 0.8f, .wave = Wave::Bell, .attack = 0.001f, .decay = 60.0f});
        m.Add({.length = 0.05f, .freqFrom = Pitch(E5), .gain = 0.4f, .wave = Wave::Sine, .attack = 0.001f, .decay = 50.0f});
        c.button = m.Clip("button", peak * 0.7f);
    }
    {  // Release of the sling: an upward swish.
        Mix m(0.2f, false);
        m.Noise(0.0f, 0.18f, 0.6f, 0.25f, false, 7);
        m.Add({.length = 0.16f, .freqFrom = 260.0f, .freqTo = 820.0f, .gain = 0.7f, .wave = Wave::Sine,
               .attack = 0.01f, .decay = 10.0f});
        c.shoot = m.Clip("shoot", peak * 0.8f);
    }
    {  // Caught by the next sling: a rounded, falling boing.
        Mix m(0.25f, false);
        m.Add({.length = 0.24f, .freqFrom = 392.0f, .freqTo = 262.0f, .gain = 0.9f, .wave = Wave::Sine,
               .attack = 0.003f, .decay = 14.0f});
        m.Add({.length = 0.1f, .freqFrom = 784.0f, .gain = 0.25f, .wave = Wave::Triangle, .attack = 0.002f,
               .decay = 30.0f});
        c.slingLanding = m.Clip("slingLanding", peak);
    }
    c.riskyPlayBonus = Arpeggio("riskyPlayBonus", {E6, GS6, B6}, 0.06f, 0.22f, Wave::Bell, peak);
    c.highscore = Arpeggio("highscore", {C5, E5, G5, C6, E6}, 0.09f, 0.5f, Wave::Triangle, peak);
    c.bestDistance = Arpeggio("bestDistance", {G5, B5, D6}, 0.08f, 0.4f, Wave::Triangle, peak);
    {  // A new stage: a rising sweep that opens into a chime chord.
        Mix m(1.1f, false);
        m.Add({.length = 0.5f, .freqFrom = 220.0f, .freqTo = 880.0f, .gain = 0.5f, .wave = Wave::Triangle,
               .attack = 0.05f, .decay = 1.0f});
        m.Noise(0.0f, 0.5f, 0.25f, 0.08f, false, 11);
        for (int n : {C6, G5, E6, C7})
            m.Add({.start = 0.42f, .length = 0.65f, .freqFrom = Pitch(n), .gain = 0.35f, .wave = Wave::Bell,
                   .attack = 0.004f, .decay = 5.0f});
        c.nextStageStarted = m.Clip("nextStageStarted", peak);
    }
    c.gemCollect = Arpeggio("gemCollect", {G6, C7}, 0.06f, 0.3f, Wave::Bell, peak * 0.8f);
    c.rewardGemsAppear = Arpeggio("rewardGemsAppear", {C6, D6, E6, G6, A6, C7}, 0.045f, 0.3f, Wave::Bell, peak * 0.8f);
    {  // A soft pop.
        Mix m(0.14f, false);
        m.Add({.length = 0.12f, .freqFrom = 700.0f, .freqTo = 350.0f, .gain = 0.9f, .wave = Wave::Sine,
               .attack = 0.002f, .decay = 25.0f});
        m.Noise(0.0f, 0.03f, 0.2f, 0.5f, true, 5);
        c.rewardTextAppear = m.Clip("rewardTextAppear", peak * 0.8f);
    }
    {  // The ball bursts: a falling, hollow tone over a dull thud.
        Mix m(0.65f, false);
        m.Add({.length = 0.6f, .freqFrom = 392.0f, .freqTo = 98.0f, .gain = 0.6f, .wave = Wave::SoftSquare,
               .attack = 0.003f, .decay = 4.0f});
        m.Noise(0.0f, 0.28f, 0.8f, 0.06f, false, 3);
        c.death = m.Clip("death", peak);
    }
    {  // Not enough gems: two low, muted bonks.
        Mix m(0.32f, false);
        m.Add({.length = 0.12f, .freqFrom = Pitch(A4 - 24), .gain = 0.8f, .wave = Wave::SoftSquare, .attack = 0.003f,
               .decay = 18.0f});
        m.Add({.start = 0.16f, .length = 0.14f, .freqFrom = Pitch(G4 - 24), .gain = 0.8f, .wave = Wave::SoftSquare,
               .attack = 0.003f, .decay = 16.0f});
        c.needMoreCoins = m.Clip("needMoreCoins", peak * 0.8f);
    }
    c.backgroundClip = Music(settings.musicBpm, 0.7f);
    return c;
}

}  // namespace game
