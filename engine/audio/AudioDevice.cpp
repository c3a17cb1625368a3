#include "engine/audio/AudioDevice.h"

#include <cstdlib>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int MUSIC_MIXER_CHANNEL = 0;

int MixVolume(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

struct AudioDevice::Chunk {
    std::uint64_t clipId = 0;
    std::vector<Uint8> pcm;  // in the device's format; the Mix_Chunk points into it
    Mix_Chunk* chunk = nullptr;
};

AudioDevice::AudioDevice(int effectChannels) : effects(static_cast<std::size_t>(std::max(effectChannels, 0))) {}

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::DefaultAttempt(bool dummy, std::string& error) {
    if (dummy) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(AudioClip::DEFAULT_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

namespace {
#ifdef __EMSCRIPTEN__
// Browsers keep a page's sound suspended until the player touches the page.
EM_JS(int, BrowserHoldsSound, (), {
    const sdl = Module["SDL2"];
    return sdl && sdl.audioContext && sdl.audioContext.state === "suspended" ? 1 : 0;
});
// A page, not node: there the first frame comes from the page's frame callback.
EM_JS(int, InPageScript, (), { return typeof document !== "undefined" ? 1 : 0; });
bool InPage() { return InPageScript() != 0; }
#else
int BrowserHoldsSound() { return 0; }
bool InPage() { return false; }
#endif

bool NoSoundHardwareExpected() {
#ifdef __EMSCRIPTEN__
    return false;  // the browser's Web Audio, whatever the machine has
#endif
    if (std::getenv("SDL_AUDIODRIVER")) return false;  // the user chose a driver: let SDL try it
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (std::filesystem::exists(std::filesystem::path(runtime) / socket, ec)) return false;
        }
    }
    return !std::getenv("PULSE_SERVER");
}
}  // namespace

AudioDevice::Output AudioDevice::Open() {
    if (output != Output::Closed) return output;
    if (!openAttempt && InPage()) {
        openLater = std::make_shared<AudioDevice*>(this);
        output = Output::Device;
        StartBackground(
            [later = openLater] {
                AudioDevice* device = *later;
                if (!device || device->openLater != later) return;  // closed or gone meanwhile
                device->openLater.reset();
                device->output = Output::Closed;
                device->OpenNow();
            },
            WithoutThreads::AfterFirstFrame);
        return output;
    }
    return OpenNow();
}

AudioDevice::Output AudioDevice::OpenNow() {
    const auto attempt = [this](bool dummy, std::string& error) {
        return openAttempt ? openAttempt(dummy, error) : DefaultAttempt(dummy, error);
    };
    std::string firstError, secondError;
    // Without a sound card or a sound server ALSA prints a page of errors of
    // its own before failing, and the dummy driver would only mix into nothing
    // (and take some 60 ms to close at exit): run silent at once.
    if (!openAttempt && NoSoundHardwareExpected()) {
        LogWarning("No audio device (no sound card and no sound server): running silent");
        output = Output::Silent;
        return output;
    }
    bool opened = attempt(false, firstError);
    bool dummy = false;
    if (!opened) {
        LogWarning("No audio device ({}): running silent", firstError);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened = attempt(true, secondError);
        dummy = true;
    }
    if (!opened) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        output = Output::Silent;
        LogInfo("The dummy audio driver failed too ({}; first: {})", secondError, firstError);
        return output;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    output = dummy || (driver && std::strcmp(driver, "dummy") == 0) ? Output::Dummy : Output::Device;
    int freq = 0, chans = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &chans);
    deviceRate = freq;
    deviceFormat = format;
    deviceChannels = chans;
    Mix_AllocateChannels(EffectChannelCount() + 1);
    if (output == Output::Device) {
        LogInfo("Audio device open: {} driver, {} Hz, {} channels{}", driver ? driver : "unknown", freq, chans,
                BrowserHoldsSound() ? "; suspended until the player touches the page" : "");
    }
    // Whatever was asked for while closed starts now, as the state says.
    for (int i = 0; i < EffectChannelCount(); ++i) {
        Channel& ch = effects[static_cast<std::size_t>(i)];
        if (ch.playing) Play(i + 1, ch, ch.clip, ch.volume, ch.loop);
    }
    if (music.playing) Play(MUSIC_MIXER_CHANNEL, music, music.clip, music.volume, music.loop);
    ApplyAllVolumes();
    return output;
}

void AudioDevice::Close() {
    if (openLater) {
        *openLater = nullptr;
        openLater.reset();
    }
    if (Real()) {
        Mix_HaltChannel(-1);
        for (auto& c : chunks) Mix_FreeChunk(c->chunk);
        chunks.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    output = Output::Closed;
}

void* AudioDevice::ChunkFor(const AudioClip& clip) {
    for (auto& c : chunks) {
        if (c->clipId == clip.Id()) return c->chunk;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip.Channels()), clip.SampleRate(), deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceRate) < 0) {
        LogError("Audio clip '{}' cannot be converted for the device: {}", clip.Name(), SDL_GetError());
        return nullptr;
    }
    auto c = std::make_unique<Chunk>();
    c->clipId = clip.Id();
    const std::size_t bytes = clip.Samples().size() * sizeof(std::int16_t);
    c->pcm.resize(bytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    if (bytes > 0) std::memcpy(c->pcm.data(), clip.Samples().data(), bytes);
    std::size_t outBytes = bytes;
    if (cvt.needed) {
        cvt.buf = c->pcm.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) < 0) {
            LogError("Audio clip '{}' cannot be converted for the device: {}", clip.Name(), SDL_GetError());
            return nullptr;
        }
        outBytes = static_cast<std::size_t>(cvt.len_cvt);
    }
    c->chunk = Mix_QuickLoad_RAW(c->pcm.data(), static_cast<Uint32>(outBytes));
    if (!c->chunk) {
        LogError("Audio clip '{}' cannot be loaded into the mixer: {}", clip.Name(), Mix_GetError());
        return nullptr;
    }
    chunks.push_back(std::move(c));
    return chunks.back()->chunk;
}

AudioDevice::Channel* AudioDevice::Effect(int channel) {
    if (channel < 0 || channel >= EffectChannelCount()) return nullptr;
    return &effects[static_cast<std::size_t>(channel)];
}
const AudioDevice::Channel* AudioDevice::Effect(int channel) const {
    if (channel < 0 || channel >= EffectChannelCount()) return nullptr;
    return &effects[static_cast<std::size_t>(channel)];
}

bool AudioDevice::Play(int mixerChannel, Channel& ch, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return false;
    ch.clip = std::move(clip);
    ch.volume = SafeVolume(volume);
    ch.loop = loop;
    ch.playing = true;
    ch.elapsed = 0.0f;
    if (Real()) {
        auto* chunk = static_cast<Mix_Chunk*>(ChunkFor(*ch.clip));
        if (chunk) {
            ApplyVolume(mixerChannel, ch, mixerChannel == MUSIC_MIXER_CHANNEL && musicMuted);
            if (Mix_PlayChannel(mixerChannel, chunk, loop ? -1 : 0) < 0) {
                LogWarning("Audio clip '{}' cannot play: {}", ch.clip->Name(), Mix_GetError());
            }
        }
    }
    return true;
}

void AudioDevice::Stop(int mixerChannel, Channel& ch) {
    if (Real()) Mix_HaltChannel(mixerChannel);
    ch.clip.reset();
    ch.playing = false;
    ch.elapsed = 0.0f;
}

bool AudioDevice::Playing(int mixerChannel, const Channel& ch) const {
    if (!ch.playing) return false;
    return Real() ? Mix_Playing(mixerChannel) != 0 : true;
}

void AudioDevice::ApplyVolume(int mixerChannel, const Channel& ch, bool extraMute) const {
    if (Real()) Mix_Volume(mixerChannel, extraMute ? 0 : MixVolume(ch.volume));
}

void AudioDevice::ApplyAllVolumes() const {
    if (!Real()) return;
    for (int i = 0; i < EffectChannelCount(); ++i) ApplyVolume(i + 1, effects[static_cast<std::size_t>(i)], false);
    ApplyVolume(MUSIC_MIXER_CHANNEL, music, musicMuted);
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

bool AudioDevice::PlayOnChannel(int channel, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    Channel* ch = Effect(channel);
    if (!ch || !clip) return false;
    return Play(channel + 1, *ch, std::move(clip), volume, loop);
}

void AudioDevice::StopChannel(int channel) {
    if (Channel* ch = Effect(channel)) Stop(channel + 1, *ch);
}

bool AudioDevice::IsPlaying(int channel) const {
    const Channel* ch = Effect(channel);
    return ch && Playing(channel + 1, *ch);
}

void AudioDevice::SetChannelVolume(int channel, float volume) {
    if (Channel* ch = Effect(channel)) {
        ch->volume = SafeVolume(volume);
        ApplyVolume(channel + 1, *ch, false);
    }
}

float AudioDevice::ChannelVolume(int channel) const {
    const Channel* ch = Effect(channel);
    return ch ? ch->volume : 0.0f;
}

const AudioClip* AudioDevice::ChannelClip(int channel) const {
    const Channel* ch = Effect(channel);
    return ch ? ch->clip.get() : nullptr;
}

bool AudioDevice::ChannelLoops(int channel) const {
    const Channel* ch = Effect(channel);
    return ch && ch->loop;
}

bool AudioDevice::PlayMusic(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    return Play(MUSIC_MIXER_CHANNEL, music, std::move(clip), volume, loop);
}

void AudioDevice::StopMusic() { Stop(MUSIC_MIXER_CHANNEL, music); }

bool AudioDevice::IsMusicPlaying() const { return Playing(MUSIC_MIXER_CHANNEL, music); }

const AudioClip* AudioDevice::MusicClip() const { return music.clip.get(); }

void AudioDevice::SetMusicVolume(float volume) {
    music.volume = SafeVolume(volume);
    ApplyVolume(MUSIC_MIXER_CHANNEL, music, musicMuted);
}

void AudioDevice::SetMusicMuted(bool value) {
    musicMuted = value;
    ApplyVolume(MUSIC_MIXER_CHANNEL, music, musicMuted);
}

void AudioDevice::SetMuted(bool value) {
    muted = value;
    if (Real()) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

void AudioDevice::Update(float seconds) {
    const auto step = [&](int mixerChannel, Channel& ch) {
        if (!ch.playing) return;
        if (Real()) {
            if (!Mix_Playing(mixerChannel)) {
                ch.playing = false;
                ch.clip.reset();
            }
            return;
        }
        if (ch.loop || !(seconds > 0.0f)) return;
        ch.elapsed += seconds;
        if (ch.elapsed >= ch.clip->LengthSeconds()) {
            ch.playing = false;
            ch.clip.reset();
        }
    };
    for (int i = 0; i < EffectChannelCount(); ++i) step(i + 1, effects[static_cast<std::size_t>(i)]);
    step(MUSIC_MIXER_CHANNEL, music);
}

}  // namespace engine
