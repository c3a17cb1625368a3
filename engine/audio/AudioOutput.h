#pragma once
// The sound hardware's side of AudioDevice: SDL's audio device, supplied by
// the window layer when it loads (SdlAudioOutput.cpp), so a run without a
// window never loads SDL. With none installed a device runs silent.
// Install before opening a device; main thread.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Mixer;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Starts the sound system and a device (16-bit stereo at the clips' default
    // rate) that pulls its samples from mixer on the audio thread; the
    // device's id, or 0 with the reason (and the system stopped again).
    virtual std::uint32_t Open(bool dummyDriver, Mixer& mixer, std::string& error) = 0;
    // Closes the device (its callback has returned for good) and stops the system.
    virtual void Close(std::uint32_t device) = 0;
    // Stops the sound system after an attempt that failed.
    virtual void Stop() = 0;
    // The driver in use; null when none.
    virtual const char* Driver() const = 0;
    // 16-bit samples of channels at rate, in pcm, become 16-bit stereo at the
    // device's rate in place (pcm grows as needed); false with the reason.
    virtual bool ToDeviceFormat(std::vector<std::uint8_t>& pcm, int channels, int rate, std::string& error) = 0;
    // The mixer is shared with the audio thread of the device.
    virtual void Lock(std::uint32_t device) = 0;
    virtual void Unlock(std::uint32_t device) = 0;
};

void InstallAudioOutput(AudioOutput* output);
AudioOutput* InstalledAudioOutput();
// SDL's: defined with the window layer.
AudioOutput& SdlAudioOutput();

}  // namespace engine
