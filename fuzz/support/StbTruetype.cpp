// The font target's own build of Debian's stb_truetype, with the sanitizer's
// checks: the system's library is built without them, so a read past a
// buffer of its own would go unseen, or crash only on some heap layouts.
// Its definitions take the place of the library's in this program.
// Its assertions stay on, as in Debian's build, whatever the build type says.
#undef NDEBUG
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
