// Clips from WAV files, read and converted by SDL: part of the window layer,
// as only a run with sound (a windowed one) plays them.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace engine {

// The file's sample rate is kept, as both sides of the conversion name the same frequency;
// AudioDevice adapts the rate when the clip is first played on an open device.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &buffer, &length)) {
        LogError("Audio clip {} cannot be read: {}", path, SDL_GetError());
        return nullptr;
    }
    // Mono stays mono; a file with more than two channels is mixed down to stereo.
    const int channels = std::min<int>(wav.channels, 2);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, static_cast<Uint8>(channels),
                          wav.freq) < 0) {
        LogError("Audio clip {} has an unsupported format: {}", path, SDL_GetError());
        SDL_FreeWAV(buffer);
        return nullptr;
    }
    // SDL converts in place and the data may grow on the way, as 8-bit samples do when they become
    // 16-bit. The buffer therefore needs the source length times SDL's multiplier.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(work.data(), buffer, length);
    // Released right after the copy, so the later error returns have nothing to free.
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        LogError("Audio clip {} cannot be converted: {}", path, SDL_GetError());
        return nullptr;
    }
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    // Drops an incomplete last frame: 7 stereo samples become 6. The constructor is called
    // directly below and does not check this.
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
    // Replaces the file name set by LoadWav, so "click.wav" becomes "sfx/click".
    if (clip) clip->name = std::string(resourceName);
    return clip;
}

}  // namespace engine
