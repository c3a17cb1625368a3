/*
 * Builds shared 16-bit clips from samples in memory or from WAV files, which SDL reads and
 * converts. Both sample factories pass the same shape check before they copy anything. Load turns
 * a resource name into a path, hands it to LoadWav and renames the result. Every route ends in the
 * one constructor, which draws the clip's id from a process-wide counter.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {
// Atomic because clips may be built on several threads at once. It is raised before use, so the
// first clip gets 1.
std::atomic<std::uint64_t> nextClipId{0};

// The channel test must come first, as it keeps zero out of the remainder. Seven stereo samples
// fail, eight pass, and an empty span passes as a clip of no frames.
bool ValidShape(std::size_t count, int channels, int rate) {
    return (channels == 1 || channels == 2) && rate > 0 && count % static_cast<std::size_t>(channels) == 0;
}
}  // namespace

// Checks nothing itself: callers must pass one or two channels, since FrameCount divides by the
// number.
AudioClip::AudioClip(std::string n, std::vector<std::int16_t> s, int ch, int rate)
    : name(std::move(n)), samples(std::move(s)), channels(ch), sampleRate(rate), id(++nextClipId) {}

std::shared_ptr<AudioClip> AudioClip::FromFloat(std::string name, std::span<const float> in, int channels, int rate) {
    if (!ValidShape(in.size(), channels, rate)) return nullptr;
    std::vector<std::int16_t> out(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // NaN would pass through clamp unchanged, so non-finite samples become silence first.
        const float v = std::isfinite(in[i]) ? std::clamp(in[i], -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5
        // rounds to 16384.
        out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(out), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::FromInt16(std::string name, std::span<const std::int16_t> in, int channels,
                                                int rate) {
    if (!ValidShape(in.size(), channels, rate)) return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::vector<std::int16_t>(in.begin(), in.end()), channels, rate);
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
        LogError("Audio clip {} cannot be read: {}", path, SDL_GetError());
        return nullptr;
    }
    const int channels = std::min<int>(wav.channels, 2);
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only the sample format and channel count can change.
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          wav.freq) < 0) {
        LogError("Audio clip {} has an unsupported format: {}", path, SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the growth: 1,000 bytes of 8-bit mono
    // become 2,000.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        LogError("Audio clip {} cannot be converted: {}", path, SDL_GetError());
        return nullptr;
    }
    // SDL sets len_cvt only when it converts.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    // Drops an incomplete last frame: seven stereo samples become six.
    samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(channels));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(std::int16_t));
    const auto slash = path.find_last_of('/');
    return std::make_shared<AudioClip>(slash == std::string::npos ? path : path.substr(slash + 1), std::move(samples),
                                       channels, wav.freq);
}

std::shared_ptr<AudioClip> AudioClip::Load(std::string_view resourceName) {
    const std::string file = Resources::Find(resourceName);
    if (file.empty()) {
        LogError("Audio clip '{}' not found in resources", resourceName);
        return nullptr;
    }
    auto clip = LoadWav(file);
    // Renamed before anyone else holds the clip, so it still looks immutable to its users.
    if (clip) clip->name = std::string(resourceName);
    return clip;
}

}  // namespace engine
