// The test program links the window layer in: its devices sound through SDL,
// as a windowed game's do once the layer has loaded.
#include "engine/audio/AudioOutput.h"

namespace {
const bool installed = (engine::InstallAudioOutput(&engine::SdlAudioOutput()), true);
}  // namespace
