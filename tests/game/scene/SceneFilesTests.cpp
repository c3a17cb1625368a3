// The scene files, their tables and their documentation agree: every key of
// a shipped file is a row, every row is documented in assets/scene/README.md,
// and every key the README documents is a row.

#include "game/scene/SceneFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"

namespace game {
namespace {

const std::filesystem::path SCENE = std::filesystem::path(UPSLING_TEST_ASSETS) / "scene";

// Keys documented per file: the backticked names in the first cell of the
// table rows under each "## <file>" heading.
std::map<std::string, std::set<std::string>> DocumentedKeys() {
    std::map<std::string, std::set<std::string>> keys;
    // A README that cannot be read gives an empty text and so an empty map; the documentation test
    // then fails on the missing section.
    std::istringstream readme(engine::FileIO::ReadText((SCENE / "README.md").string()).value_or(""));
    std::string line, file;
    const std::regex tick("`([^`]+)`");
    while (std::getline(readme, line)) {
        if (line.rfind("## ", 0) == 0) {
            file = line.substr(3);
            continue;
        }
        // Rows above the first section belong to no file, and a row whose first cell does not open
        // with a backtick, such as a table's separator, names no key.
        if (file.empty() || line.rfind("| `", 0) != 0) continue;
        // Cuts from after the first bar up to the next " |". For "| `a`, `b` | uses `c` |" the
        // cell is " `a`, `b`", so a and b are recorded and c is not.
        const std::string cell = line.substr(1, line.find(" |", 1) - 1);
        for (auto it = std::sregex_iterator(cell.begin(), cell.end(), tick); it != std::sregex_iterator(); ++it)
            keys[file].insert((*it)[1]);
    }
    return keys;
}

// The keys a file uses, walked into objects and lists of objects wherever the
// table has rows below them.
void UsedKeys(const nlohmann::json& object, const std::string& prefix, const std::set<std::string>& rows,
              std::vector<std::string>& out) {
    for (const auto& [name, value] : object.items()) {
        const std::string key = prefix.empty() ? name : prefix + "." + name;
        // Recorded before looking below it, so a parent needs a row of its own: {"a": {"b": 1}}
        // with the rows a and a.b reports both of them.
        out.push_back(key);
        // The dot after the key matters: a row "cable.x" must not make "cab" look like a parent.
        const bool nested = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.rfind(key + ".", 0) == 0 || row.rfind(key + "[].", 0) == 0;
        });
        // An object without rows below it counts as one value, and its inner names are not
        // reported.
        if (!nested) continue;
        if (value.is_object()) UsedKeys(value, key, rows, out);
        // Elements share the path "a[].b" without an index. A key used by two elements is reported
        // twice, which does not matter to a lookup in the rows.
        if (value.is_array())
            for (const auto& element : value)
                if (element.is_object()) UsedKeys(element, key + "[]", rows, out);
    }
}

TEST(SceneFiles, EveryShippedFileIsReadCleanlyAndUsesOnlyRows) {
    std::set<std::string> shipped;
    for (const auto& entry : std::filesystem::directory_iterator(SCENE))
        if (entry.path().extension() == ".json") shipped.insert(entry.path().filename().string());
    std::set<std::string> listed;
    for (const SceneSettingsFile& f : SceneSettingsFiles()) {
        SCOPED_TRACE(f.name);
        listed.insert(f.name);
        const std::string path = (SCENE / f.name).string();
        const auto text = engine::FileIO::ReadText(path);
        // Ends the whole test, because the text is dereferenced below.
        ASSERT_TRUE(text) << path;
        engine::LogCapture log;
        std::string error;
        EXPECT_TRUE(f.read(*text, path, error)) << error;
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0) << "no unknown keys in a shipped file";
        const std::set<std::string> rows(f.keys.begin(), f.keys.end());
        std::vector<std::string> used;
        UsedKeys(nlohmann::json::parse(*text), "", rows, used);
        for (const std::string& key : used) EXPECT_TRUE(rows.count(key)) << key << " is not a row of its table";
    }
    // Comparing both sets whole catches a file that no table reads as well as a table entry whose
    // file is not there.
    EXPECT_EQ(listed, shipped) << "every file of assets/scene/ is read through a table";
}

TEST(SceneFiles, EveryRowIsDocumentedAndEveryDocumentedKeyIsARow) {
    const auto documented = DocumentedKeys();
    for (const SceneSettingsFile& f : SceneSettingsFiles()) {
        SCOPED_TRACE(f.name);
        const auto it = documented.find(f.name);
        ASSERT_NE(it, documented.end()) << "README.md has no section \"## " << f.name << "\"";
        const std::set<std::string> rows(f.keys.begin(), f.keys.end());
        for (const std::string& key : rows) EXPECT_TRUE(it->second.count(key)) << key << " is not documented";
        for (const std::string& key : it->second) EXPECT_TRUE(rows.count(key)) << key << " is documented but no row";
    }
}

}  // namespace
}  // namespace game
