#pragma once
// Sound output over SDL's audio device and our own mixer: numbered effect channels, each playing one
// clip at a time (a new clip cuts off the old one), and one music channel.
//
//   AudioDevice audio(3);           // effect channels 0..2
//   audio.Open();                   // never fails: see below
//   audio.PlayOnChannel(0, click);  // cut and restart channel 0
//   audio.PlayMusic(track, 0.5f, true);
//   audio.Update(Time::unscaledDeltaTime);  // once per frame
//
// Open tries the default device; if that fails it quits SDL's audio, forces
// the "dummy" driver (override priority, so it beats SDL_AUDIODRIVER) and
// tries again; if that fails too the device runs silent and logs exactly one
// warning. A machine with no sound card and no sound server (and no driver
// asked for) runs silent at once. Silent or not, the device keeps the same
// state (which clip is on which channel, volumes, loops, mute), so the game
// and its tests see one behaviour; silently, a clip that does not loop ends
// once Update has counted its length.
//
// Music is a reserved mixer voice (voice 0; effect channel k is voice k + 1).
// Volumes are 0..1. Master mute silences everything without losing volumes.
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace engine {

class AudioDevice {
public:
    enum class Output { Closed, Device, Dummy, Silent };

    explicit AudioDevice(int effectChannels = 8);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens (once); the output it ended with. Calling again while open does nothing.
    Output Open();
    void Close();
    Output GetOutput() const { return output; }
    bool IsSilent() const { return output == Output::Silent || output == Output::Closed; }
    int EffectChannelCount() const { return static_cast<int>(effects.size()); }

    // False (and nothing changes) for a channel out of range or no clip.
    bool PlayOnChannel(int channel, std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false);
    void StopChannel(int channel);
    bool IsPlaying(int channel) const;
    void SetChannelVolume(int channel, float volume);
    float ChannelVolume(int channel) const;
    // The clip the channel was last given, until stopped or ended; null if none.
    const AudioClip* ChannelClip(int channel) const;
    bool ChannelLoops(int channel) const;

    bool PlayMusic(std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void StopMusic();
    bool IsMusicPlaying() const;
    const AudioClip* MusicClip() const;
    void SetMusicVolume(float volume);
    float MusicVolume() const { return music.volume; }
    // Mutes the music channel only (keeps it playing).
    void SetMusicMuted(bool value);
    bool MusicMuted() const { return musicMuted; }

    void SetMuted(bool value);  // master mute
    bool Muted() const { return muted; }

    // Once a frame: lets the silent path end clips that do not loop, and drops
    // finished clips from the channel state.
    void Update(float seconds);

    // Replaces the two open attempts (default device, then dummy driver) in
    // tests; return false with a reason to make an attempt fail.
    using OpenAttempt = std::function<bool(bool dummyDriver, std::string& error)>;
    void SetOpenAttemptForTests(OpenAttempt attempt) { openAttempt = std::move(attempt); }

private:
    struct Channel {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        bool loop = false;
        bool playing = false;
        float elapsed = 0.0f;  // silent path only
    };
    struct Chunk;

    bool Play(int mixerChannel, Channel& ch, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(int mixerChannel, Channel& ch);
    bool Playing(int mixerChannel, const Channel& ch) const;
    void ApplyVolume(int mixerChannel, const Channel& ch, bool extraMute);
    void ApplyAllVolumes();
    const Chunk* ChunkFor(const AudioClip& clip);
    struct Locked;
    bool Real() const { return (output == Output::Device || output == Output::Dummy) && !openLater; }
    Output OpenNow();
    bool DefaultAttempt(bool dummy, std::string& error);
    static void StopSoundSystem();
    Channel* Effect(int channel);
    const Channel* Effect(int channel) const;

    Output output = Output::Closed;
    // In a page the device opens once the first frame is on screen (the page
    // holds its sound until the player's first touch anyway); until then it
    // keeps the state as a closed one does. Cleared when it opens or closes.
    std::shared_ptr<AudioDevice*> openLater;
    std::vector<Channel> effects;
    Channel music;
    bool muted = false;
    bool musicMuted = false;
    OpenAttempt openAttempt;
    std::vector<std::unique_ptr<Chunk>> chunks;
    std::uint32_t device = 0;  // the AudioOutput's device; 0 when none is open
    Mixer mixer;
};

}  // namespace engine
