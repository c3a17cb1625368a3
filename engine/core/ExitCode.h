#pragma once
// The process's exit codes, one list for the command line, the window and the
// tools. Scripts and CI read them, so the numbers never change.

namespace engine {

enum class ExitCode : int {
    Ok = 0,
    Problems = 1,  // a check ran and found problems (validate-packs), or a tool could not write its output
    Usage = 2,     // bad command line: nothing ran
    Data = 3,      // data the game needs is missing or damaged, or nothing to show it on (no display, no GL)
    NotSaved = 4,  // the run ended with progress that could not be saved (full disk, read-only folder)
};

constexpr int ToInt(ExitCode code) { return static_cast<int>(code); }

}  // namespace engine
