#pragma once
// Where the game's files live. Set once at start-up by the application (or by
// a test fixture) and read everywhere else. Main thread.
//   persistent data folder: --data-dir (prefs, log, analytics, editor copies)
//   application data folder: the assets root (--assets)

#include <string>
#include <vector>

namespace engine::Paths {

void SetPersistentDataPath(std::string path);
void SetAssetsPath(std::string path);

const std::string& PersistentDataPath();
// The assets root; "application data folder".
const std::string& AssetsPath();
// <assets>/resources: where resources are loaded by name.
std::string ResourcesPath();

// $XDG_DATA_HOME/upsling, else ~/.local/share/upsling.
std::string DefaultDataDir();
// The running executable's path (/proc/self/exe), else argv0 as given: a
// program started through PATH has only its bare name in argv[0].
std::string ExecutablePath(const char* argv0);

// Where the game data is looked for when --assets is not given, in order:
//  1. the build folder: an executable inside a CMake build tree (its folder
//     or the one above holds CMakeCache.txt) reads the source tree's assets/
//     it was built from, so edits show without installing;
//  2. the installed folder: <exe dir>/../share/upsling (the prefix given to
//     cmake --install, wherever it was moved).
// A candidate counts when it holds resources/. The build-folder entry is
// left out for an executable that is not in a build tree.
std::vector<std::string> AssetsCandidates(const std::string& executablePath);
// The first candidate that holds resources/; empty when none does.
std::string FindAssetsDir(const std::string& executablePath);

}  // namespace engine::Paths
