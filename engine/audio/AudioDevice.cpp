/*
 * Plays clips on numbered effect channels and one music channel. Each channel's clip, volume, loop
 * and playing state is kept here whether or not a device is open, and is mirrored to a mixer voice
 * when one is. Opening tries the real device, then the dummy driver, then settles for silence, and
 * starts whatever was requested before. Playing converts a clip to the device's format once and
 * keeps the result until Close. Update must be called regularly: it releases finished clips, and
 * without a device it also measures how long they have played.
 */
#include "engine/audio/AudioDevice.h"

#include <cstdlib>
#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioOutput.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Voice 0 belongs to the music, so effect channel n is mixer voice n + 1 throughout: channel 0
// plays on voice 1.
constexpr int MUSIC_MIXER_CHANNEL = 0;

constexpr int DEVICE_CHANNELS = 2;
// NaN and infinities become silence, so they never reach the mixer's gain.
float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

// A voice reads these bytes from the audio thread, so a chunk must stay unchanged until its voices
// are stopped. Each is allocated on its own, which keeps the pointers ChunkFor returns valid when
// the list grows.
struct AudioDevice::Chunk {
    std::uint64_t clipId = 0;
    std::vector<std::uint8_t> pcm;  // stereo S16 at the device's rate; the mixer reads it in place
    std::size_t frames = 0;
};

// A negative count is treated as none; the extra voice is the music's.
AudioDevice::AudioDevice(int effectChannels)
    : effects(static_cast<std::size_t>(std::max(effectChannels, 0))), mixer(EffectChannelCount() + 1) {}

AudioDevice::~AudioDevice() { Close(); }

namespace {
// Null until a sound layer installs itself, and not owned. Each user checks for null, so the
// device also works in a program without that layer.
AudioOutput*& Installed() {
    static AudioOutput* output = nullptr;
    return output;
}
}  // namespace

void InstallAudioOutput(AudioOutput* output) { Installed() = output; }
AudioOutput* InstalledAudioOutput() { return Installed(); }

// Hands the mixer to the output, which pulls sound from it. An id of 0 means failure, with the
// reason left in error.
bool AudioDevice::DefaultAttempt(bool dummy, std::string& error) {
    AudioOutput* out = InstalledAudioOutput();
    if (!out) {
        error = "no sound layer is loaded";
        return false;
    }
    device = out->Open(dummy, mixer, error);
    return device != 0;
}

void AudioDevice::StopSoundSystem() {
    if (AudioOutput* out = InstalledAudioOutput()) out->Stop();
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

// Answers true only when no sign of sound is found: no chosen driver, no sound card folder, no
// server socket and no named server. One sign is enough to let the normal attempt go ahead.
bool NoSoundHardwareExpected() {
#ifdef __EMSCRIPTEN__
    return false;  // the browser's Web Audio, whatever the machine has
#endif
    if (std::getenv("SDL_AUDIODRIVER")) return false;  // the user chose a driver: let SDL try it
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return false;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        for (const char* socket : {"pulse/native", "pipewire-0"}) {
            if (std::filesystem::exists(std::filesystem::path(runtime) / socket, ec)) return false;
        }
    }
    // A server can be named by this variable alone, without a socket in the runtime folder.
    return !std::getenv("PULSE_SERVER");
}
}  // namespace

// Does nothing unless closed, so a silent result stays until Close is called and Open is tried
// again.
AudioDevice::Output AudioDevice::Open() {
    if (output != Output::Closed) return output;
    if (!openAttempt && InPage()) {
        // The background job shares this small cell instead of holding the device itself. Close
        // writes null into it, so a job that runs after the device is destroyed finds null and
        // leaves.
        openLater = std::make_shared<AudioDevice*>(this);
        // Reported as open at once, which also makes a second Open return early instead of queuing
        // another job.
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
    // An injected openAttempt replaces the installed output for opening. It also skips the page
    // delay and the hardware check, so its answer alone decides the outcome.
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
        // The failed attempt may have left the sound system half started; it is stopped so that
        // the dummy driver begins from nothing.
        StopSoundSystem();
        opened = attempt(true, secondError);
        dummy = true;
    }
    if (!opened) {
        StopSoundSystem();
        output = Output::Silent;
        LogInfo("The dummy audio driver failed too ({}; first: {})", secondError, firstError);
        return output;
    }
    const AudioOutput* out = InstalledAudioOutput();
    const char* driver = out ? out->Driver() : nullptr;
    // The first attempt can succeed on the dummy driver too, for example when SDL_AUDIODRIVER asks
    // for it, so the driver's name is compared as well.
    output = dummy || (driver && std::strcmp(driver, "dummy") == 0) ? Output::Dummy : Output::Device;
    if (output == Output::Device) {
        LogInfo("Audio device open: {} driver, {} Hz, {} channels{}", driver ? driver : "unknown",
                AudioClip::DEFAULT_RATE, DEVICE_CHANNELS,
                BrowserHoldsSound() ? "; suspended until the player touches the page" : "");
    }
    // Whatever was asked for while closed starts now, as the state says.
    for (int i = 0; i < EffectChannelCount(); ++i) {
        Channel& ch = effects[static_cast<std::size_t>(i)];
        // Sounds begin from their first frame, not from the point they would have reached while
        // closed.
        if (ch.playing) Play(i + 1, ch, ch.clip, ch.volume, ch.loop);
    }
    if (music.playing) Play(MUSIC_MIXER_CHANNEL, music, music.clip, music.volume, music.loop);
    // Play sets the gain of its own voice; muting asked for before opening reaches the master gain
    // here.
    ApplyAllVolumes();
    return output;
}

// The order matters: cancel a pending open, end the audio callback, stop the voices, then free the
// chunks they point into. Channel states are left alone, so sounds still marked as playing start
// again at the next Open.
void AudioDevice::Close() {
    if (openLater) {
        *openLater = nullptr;
        openLater.reset();
    }
    if (device != 0) {
        if (AudioOutput* out = InstalledAudioOutput()) out->Close(device);  // the callback has returned for good
        device = 0;
        // No lock is needed here, since the callback no longer runs.
        for (int v = 0; v < mixer.VoiceCount(); ++v) mixer.Stop(v);
        chunks.clear();
    }
    output = Output::Closed;
}

// Looks the clip up by id and converts it on first use. The copy stays until Close, even if the
// clip itself is dropped. A failed conversion is not stored, so the next play tries again.
const AudioDevice::Chunk* AudioDevice::ChunkFor(const AudioClip& clip) {
    for (auto& c : chunks) {
        if (c->clipId == clip.Id()) return c.get();
    }
    auto c = std::make_unique<Chunk>();
    c->clipId = clip.Id();
    const std::size_t bytes = clip.Samples().size() * sizeof(std::int16_t);
    c->pcm.resize(bytes);
    if (bytes > 0) std::memcpy(c->pcm.data(), clip.Samples().data(), bytes);
    AudioOutput* out = InstalledAudioOutput();
    std::string error = "no sound layer is loaded";
    // The conversion rewrites the buffer in place and may change its length, so the size is read
    // again afterwards.
    if (!out || !out->ToDeviceFormat(c->pcm, clip.Channels(), clip.SampleRate(), error)) {
        LogError("Audio clip '{}' cannot be converted for the device: {}", clip.Name(), error);
        return nullptr;
    }
    const std::size_t outBytes = c->pcm.size();
    // A stereo 16-bit frame is 4 bytes: 176,400 bytes make 44,100 frames.
    c->frames = outBytes / (sizeof(std::int16_t) * DEVICE_CHANNELS);
    chunks.push_back(std::move(c));
    return chunks.back().get();
}

// The mixer is shared with the audio thread.
struct AudioDevice::Locked {
    // An id of 0 means no device and so no lock. The output is remembered, so the unlock goes to
    // the one that was locked.
    explicit Locked(std::uint32_t id) : id(id), out(id ? InstalledAudioOutput() : nullptr) {
        if (out) out->Lock(id);
    }
    ~Locked() {
        if (out) out->Unlock(id);
    }
    // A copy would unlock a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    std::uint32_t id;
    AudioOutput* out;
};

// Null for a channel outside the range; the public methods then do nothing or return an empty
// answer.
AudioDevice::Channel* AudioDevice::Effect(int channel) {
    if (channel < 0 || channel >= EffectChannelCount()) return nullptr;
    return &effects[static_cast<std::size_t>(channel)];
}
const AudioDevice::Channel* AudioDevice::Effect(int channel) const {
    if (channel < 0 || channel >= EffectChannelCount()) return nullptr;
    return &effects[static_cast<std::size_t>(channel)];
}

// The request is recorded before the device is considered, and the result is true even when
// nothing can be heard. OpenNow relies on that record to start the sound later, and Update to time
// it.
bool AudioDevice::Play(int mixerChannel, Channel& ch, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return false;
    ch.clip = std::move(clip);
    ch.volume = SafeVolume(volume);
    ch.loop = loop;
    ch.playing = true;
    ch.elapsed = 0.0f;
    if (Real()) {
        // Conversion can be slow, so it happens before the lock is taken and does not hold up the
        // audio thread.
        if (const Chunk* chunk = ChunkFor(*ch.clip)) {
            // The gain is set before the voice starts, so the first frames are not mixed at the
            // previous sound's volume.
            ApplyVolume(mixerChannel, ch, mixerChannel == MUSIC_MIXER_CHANNEL && musicMuted);
            Locked lock(device);
            mixer.Start(mixerChannel, reinterpret_cast<const std::int16_t*>(chunk->pcm.data()), chunk->frames, loop);
        }
    }
    return true;
}

// The voice is stopped before the clip is let go; the channel's volume and loop setting remain.
void AudioDevice::Stop(int mixerChannel, Channel& ch) {
    if (Real()) {
        Locked lock(device);
        mixer.Stop(mixerChannel);
    }
    ch.clip.reset();
    ch.playing = false;
    ch.elapsed = 0.0f;
}

// With an open device the mixer knows when a sound has run out, so its answer is used. Without one
// the flag has to do, and Update clears it.
bool AudioDevice::Playing(int mixerChannel, const Channel& ch) const {
    if (!ch.playing) return false;
    if (!Real()) return true;
    Locked lock(device);
    return mixer.Playing(mixerChannel);
}

// Muting sends a gain of 0 but leaves the stored volume: music at 0.6 returns to 0.6 when unmuted.
void AudioDevice::ApplyVolume(int mixerChannel, const Channel& ch, bool extraMute) {
    if (!Real()) return;
    Locked lock(device);
    mixer.SetGain(mixerChannel, extraMute ? 0.0f : ch.volume);
}

void AudioDevice::ApplyAllVolumes() {
    if (!Real()) return;
    for (int i = 0; i < EffectChannelCount(); ++i) ApplyVolume(i + 1, effects[static_cast<std::size_t>(i)], false);
    ApplyVolume(MUSIC_MIXER_CHANNEL, music, musicMuted);
    // Taken after the loop because each ApplyVolume call locks for itself.
    Locked lock(device);
    mixer.SetMasterGain(muted ? 0.0f : 1.0f);
}

// A bad channel or a null clip returns false and leaves the current sound playing.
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

// The volume is stored without a device too, and OpenNow applies it.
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

// Silences the music alone, which keeps running underneath, so unmuting resumes it further on.
void AudioDevice::SetMusicMuted(bool value) {
    musicMuted = value;
    ApplyVolume(MUSIC_MIXER_CHANNEL, music, musicMuted);
}

// Works through the master gain, so no channel's volume is changed and effects and music fall
// silent together.
void AudioDevice::SetMuted(bool value) {
    muted = value;
    if (Real()) {
        Locked lock(device);
        mixer.SetMasterGain(muted ? 0.0f : 1.0f);
    }
}

// With a device the mixer decides when a sound has ended; without one, elapsed time is compared
// with the clip's length. Either way the clip reference is released at the end, so its memory can
// be freed.
void AudioDevice::Update(float seconds) {
    const auto step = [&](int mixerChannel, Channel& ch) {
        if (!ch.playing) return;
        if (Real()) {
            if (!Playing(mixerChannel, ch)) {
                ch.playing = false;
                ch.clip.reset();
            }
            return;
        }
        // Loops never end by time. Written as a negation, the test also rejects NaN along with
        // zero and negative steps.
        if (ch.loop || !(seconds > 0.0f)) return;
        ch.elapsed += seconds;
        // A one-second clip updated in steps of 0.25 ends on the fourth.
        if (ch.elapsed >= ch.clip->LengthSeconds()) {
            ch.playing = false;
            ch.clip.reset();
        }
    };
    for (int i = 0; i < EffectChannelCount(); ++i) step(i + 1, effects[static_cast<std::size_t>(i)]);
    step(MUSIC_MIXER_CHANNEL, music);
}

}  // namespace engine
