/*
 * Sums the playing voices in blocks of up to 256 frames, using fixed-point gains and 64-bit
 * totals, then applies the master gain and clips to 16 bits. Start, Stop and the gain setters only
 * change voice state, which the next Mix picks up. Voices borrow their PCM and never free it.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Turns a gain into units of 1/4096, so 0.5 becomes 2048.
std::int32_t Mixer::Fixed(float gain) {
    if (!std::isfinite(gain)) return 0;
    return static_cast<std::int32_t>(std::lround(std::clamp(gain, 0.0f, 1.0f) * UNITY));
}

Mixer::Voice* Mixer::At(int voice) {
    if (voice < 0 || voice >= VoiceCount()) return nullptr;
    return &voices[static_cast<std::size_t>(voice)];
}

void Mixer::Start(int voice, const std::int16_t* stereo, std::size_t frames, bool loop) {
    Voice* v = At(voice);
    if (!v) return;
    v->pcm = stereo;
    v->frames = stereo ? frames : 0;
    v->position = 0;
    v->loop = loop;
    // An empty voice must not play: looping over zero frames would keep Mix's inner loop from ever
    // ending.
    v->playing = v->frames > 0;
}

void Mixer::Stop(int voice) {
    if (Voice* v = At(voice)) {
        v->playing = false;
        v->pcm = nullptr;
    }
}

bool Mixer::Playing(int voice) const {
    return voice >= 0 && voice < VoiceCount() && voices[static_cast<std::size_t>(voice)].playing;
}

void Mixer::SetGain(int voice, float gain) {
    if (Voice* v = At(voice)) v->gain = Fixed(gain);
}

void Mixer::SetMasterGain(float gain) { master = Fixed(gain); }

void Mixer::Mix(std::int16_t* out, std::size_t frames) {
    constexpr std::size_t BLOCK = 256;
    std::int64_t sum[BLOCK * 2];
    for (std::size_t done = 0; done < frames;) {
        const std::size_t count = std::min(BLOCK, frames - done);
        std::fill(sum, sum + count * 2, 0);
        for (Voice& v : voices) {
            std::size_t f = 0;
            // A looping voice of 100 frames fills a 256-frame block in runs of 100, 100 and 56,
            // and resumes at frame 56.
            while (v.playing && f < count) {
                const std::size_t run = std::min(count - f, v.frames - v.position);
                const std::int16_t* in = v.pcm + v.position * 2;
                for (std::size_t i = 0; i < run * 2; ++i) sum[f * 2 + i] += static_cast<std::int64_t>(in[i]) * v.gain;
                f += run;
                v.position += run;
                if (v.position == v.frames) {
                    v.position = 0;
                    if (!v.loop) v.playing = false;
                }
            }
        }
        // A sample of 10000 with both gains at 2048 goes to 5000, then 2500.
        for (std::size_t i = 0; i < count * 2; ++i) {
            // Voice gains and master are both in units of 1/UNITY.
            const std::int64_t s = sum[i] / UNITY * master / UNITY;
            out[done * 2 + i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(s, -32768, 32767));
        }
        done += count;
    }
}

}  // namespace engine
