#pragma once
// Where the game's files live. Set once at start-up by the application (or by
// a test fixture) and read everywhere else. Main thread.
//   persistent data folder: --data-dir (prefs, log, analytics, editor copies)
//   application data folder: the assets root (--assets)

#include <string>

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
// The assets/ folder next to the executable, else the source tree's one.
std::string FindAssetsDir(const std::string& executablePath);

}  // namespace engine::Paths
