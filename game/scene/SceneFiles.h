#pragma once
// Every settings file of assets/scene/ with its table, in one list: the
// documentation test walks it against the shipped files and
// assets/scene/README.md, and the reading benchmark times it.

#include <string>
#include <string_view>
#include <vector>

namespace game {

struct SceneSettingsFile {
    const char* name;                // under assets/scene/
    std::vector<std::string> keys;   // every row, nested ones as "section.key" and "list[].key"
    // Reads the text as the game does: true, or false with the message in error.
    bool (*read)(std::string_view text, const std::string& file, std::string& error);
};

const std::vector<SceneSettingsFile>& SceneSettingsFiles();

}  // namespace game
