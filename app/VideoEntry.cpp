// The window module's entry: what the program calls once it has loaded it.
#include "app/VideoModule.h"
#include "engine/audio/AudioOutput.h"
#include "engine/platform/Window.h"

extern "C" const upsling::VideoEntry* upsling_video_entry() {
    static const upsling::VideoEntry entry{upsling::RunWindowed, upsling::RunErrorWindow, engine::ShowMessageWindow};
    engine::InstallAudioOutput(&engine::SdlAudioOutput());
    return &entry;
}
