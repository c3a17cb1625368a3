#pragma once
// Adds up voices of interleaved stereo signed 16-bit PCM into the device's
// buffer: each voice has its own gain and may loop; a master gain over all;
// the sum is clipped once, at the end. Mix runs on the audio thread and
// neither allocates nor locks; the caller serialises everything else with it
// (SDL_LockAudioDevice). The PCM a voice points at must outlive its playing.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Mixer {
public:
    explicit Mixer(int voices = 0) : voices(static_cast<std::size_t>(voices > 0 ? voices : 0)) {}

    int VoiceCount() const { return static_cast<int>(voices.size()); }
    // Starts over from the first frame; nothing happens for a voice out of range.
    void Start(int voice, const std::int16_t* stereo, std::size_t frames, bool loop);
    void Stop(int voice);
    bool Playing(int voice) const;
    void SetGain(int voice, float gain);  // 0..1; anything else is clamped, NaN is 0
    void SetMasterGain(float gain);

    // Fills `frames` stereo frames; voices that reach their end stop there.
    void Mix(std::int16_t* out, std::size_t frames);

private:
    struct Voice {
        const std::int16_t* pcm = nullptr;
        std::size_t frames = 0;
        std::size_t position = 0;
        std::int32_t gain = UNITY;
        bool loop = false;
        bool playing = false;
    };
    static constexpr std::int32_t UNITY = 1 << 12;
    static std::int32_t Fixed(float gain);
    Voice* At(int voice);

    std::vector<Voice> voices;
    std::int32_t master = UNITY;
};

}  // namespace engine
