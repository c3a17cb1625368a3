#include "engine/platform/Persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine::platform {

void PersistDataFolder() {
#ifdef __EMSCRIPTEN__
    // Under node the folder is the real one and the page's hook is absent.
    EM_ASM({
        if (Module["upslingPersist"]) Module["upslingPersist"]();
    });
#endif
}

}  // namespace engine::platform
