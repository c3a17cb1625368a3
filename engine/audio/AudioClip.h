#pragma once
// A sound held in memory as interleaved signed 16-bit PCM, mono or stereo, at
// its own sample rate (the game synthesises at 44100 Hz). Made from samples we
// computed, or read from a WAV file. Immutable once made and shared: the
// AudioDevice keeps a reference while a channel plays it, so a clip can be
// dropped by its owner at any time. Any thread may build one; play on main.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int DEFAULT_RATE = 44100;

    // Samples interleaved by channel; float samples are clamped to -1..1.
    // Null when channels is not 1 or 2, the rate is not positive, or the
    // sample count is not a whole number of frames.
    static std::shared_ptr<AudioClip> FromFloat(std::string name, std::span<const float> samples, int channels,
                                                int sampleRate = DEFAULT_RATE);
    static std::shared_ptr<AudioClip> FromInt16(std::string name, std::span<const std::int16_t> samples, int channels,
                                                int sampleRate = DEFAULT_RATE);
    // Null (and an error logged naming the file) when the file cannot be read.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // A WAV resource by name ("sfx/click" finds resources/sfx/click.wav).
    static std::shared_ptr<AudioClip> Load(std::string_view resourceName);

    const std::string& Name() const { return name; }
    int Channels() const { return channels; }
    int SampleRate() const { return sampleRate; }
    std::size_t FrameCount() const { return samples.size() / static_cast<std::size_t>(channels); }
    float LengthSeconds() const { return static_cast<float>(FrameCount()) / static_cast<float>(sampleRate); }
    const std::vector<std::int16_t>& Samples() const { return samples; }
    std::uint64_t Id() const { return id; }  // unique per clip made in this process

    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);

private:
    std::string name;
    std::vector<std::int16_t> samples;
    int channels;
    int sampleRate;
    std::uint64_t id;
};

}  // namespace engine
