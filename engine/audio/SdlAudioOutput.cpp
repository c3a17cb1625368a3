// SDL's audio device behind AudioOutput: part of the window layer.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/Mixer.h"

namespace engine {

namespace {
constexpr int DEVICE_CHANNELS = 2;

class Sdl final : public AudioOutput {
public:
    std::uint32_t Open(bool dummy, Mixer& mixer, std::string& error) override {
        if (dummy) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        const bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        // SDL reads the driver at init only; the override would otherwise stay for
        // the process and send every later device to the dummy driver at once.
        if (dummy) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (!initialised) {
            error = SDL_GetError();
            return 0;
        }
        SDL_AudioSpec want{};
        want.freq = AudioClip::DEFAULT_RATE;
        want.format = AUDIO_S16SYS;
        want.channels = DEVICE_CHANNELS;
        want.samples = 1024;
        want.callback = [](void* self, Uint8* stream, int bytes) {
            static_cast<Mixer*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                           static_cast<std::size_t>(bytes) / (sizeof(std::int16_t) * DEVICE_CHANNELS));
        };
        want.userdata = &mixer;
        // No changes allowed: SDL converts to whatever the hardware takes, so the
        // mixer always adds up 16-bit stereo at our rate.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return 0;
        }
        SDL_PauseAudioDevice(device, 0);
        return device;
    }

    void Close(std::uint32_t device) override {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void Stop() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    const char* Driver() const override { return SDL_GetCurrentAudioDriver(); }

    bool ToDeviceFormat(std::vector<std::uint8_t>& pcm, int channels, int rate, std::string& error) override {
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, DEVICE_CHANNELS,
                              AudioClip::DEFAULT_RATE) < 0) {
            error = SDL_GetError();
            return false;
        }
        if (!cvt.needed) return true;
        const std::size_t bytes = pcm.size();
        pcm.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
        cvt.buf = pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
            error = SDL_GetError();
            return false;
        }
        pcm.resize(static_cast<std::size_t>(cvt.len_cvt));
        return true;
    }

    void Lock(std::uint32_t device) override { SDL_LockAudioDevice(device); }
    void Unlock(std::uint32_t device) override { SDL_UnlockAudioDevice(device); }
};
}  // namespace

AudioOutput& SdlAudioOutput() {
    static Sdl sdl;
    return sdl;
}

}  // namespace engine
