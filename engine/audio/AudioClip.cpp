/*
 * Makes clips from samples in memory: the shape is checked, the samples are copied into a 16-bit
 * buffer the clip owns, and the constructor draws a new id. AudioDevice finds its converted copy
 * of a clip by that id.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Atomic because clips may be built on several threads. The increment comes first, so ids start at
// 1.
std::atomic<std::uint64_t> nextClipId{0};

// The channel test comes first, so the remainder never divides by zero. Five stereo samples are
// refused; an empty list passes.
bool ValidShape(std::size_t count, int channels, int rate) {
    return (channels == 1 || channels == 2) && rate > 0 && count % static_cast<std::size_t>(channels) == 0;
}
}  // namespace

AudioClip::AudioClip(std::string n, std::vector<std::int16_t> s, int ch, int rate)
    : name(std::move(n)), samples(std::move(s)), channels(ch), sampleRate(rate), id(++nextClipId) {}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::span<const float> in, int channels, int rate) {
    if (!ValidShape(in.size(), channels, rate)) return nullptr;
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // NaN would pass through the clamp and has no integer value, so it becomes silence.
        const float v = std::isfinite(in[i]) ? std::clamp(in[i], -1.0f, 1.0f) : 0.0f;
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(out), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, std::span<const std::int16_t> in, int channels,
                                                int rate) {
    if (!ValidShape(in.size(), channels, rate)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::vector<std::int16_t>(in.begin(), in.end()), channels, rate);
}

}  // namespace engine
