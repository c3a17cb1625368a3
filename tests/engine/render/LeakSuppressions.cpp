// SDL's X11 backend opens a shared D-Bus connection (for input methods) that
// libdbus keeps for the life of the process; it is not ours to free.
// Weak, so another test file may supply a fuller list.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
