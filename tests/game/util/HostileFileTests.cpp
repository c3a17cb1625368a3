// Files from outside (packs, scene settings, resources, the stored purchases
// record, remote values) nested far deeper or grown far larger than any real
// one: each reader refuses them with a reason instead of crashing.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "engine/io/JsonLimits.h"
#include "engine/io/Paths.h"
#include "game/floors/PackJson.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/ServicesAssembly.h"
#include "game/services/AttributionManager.h"
#include "game/services/MediationSettings.h"
#include "game/services/RemoteConfigService.h"
#include "game/storage/PurchasedItems.h"
#include "tests/UniqueName.h"

namespace {

// Nested(2) gives [[1]]: inner sits at the bottom, with as many brackets on either side.
std::string Nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner + std::string(static_cast<std::size_t>(depth), ']');
}

// Each reader says "refused" (true) or "read" (false), with its reason.
struct Reader {
    const char* name;
    // The readers report failure in different ways; this puts them behind one call, so a single
    // test body covers them.
    std::function<bool(const std::string& text, std::string& reason)> refuses;
};
// gtest finds this through the namespace of the argument, so it has to stay beside Reader. Without
// it a failure would print the parameter as raw bytes.
void PrintTo(const Reader& r, std::ostream* os) { *os << r.name; }

// PurchasesRecord and RemoteValues leave reason empty, so the test checks the wording for the
// other two and the bare refusal for these.
const Reader READERS[] = {
    {"Pack",
     [](const std::string& text, std::string& reason) {
         const auto r = game::PackJson::Read(text);
         if (!r.problems.empty()) reason = game::FormatProblem("pack", r.problems[0]);
         return !r.pack;
     }},
    {"SceneSettings",
     [](const std::string& text, std::string& reason) {
         return !game::ReadFloorPrefabSettings(text, "floors.json", reason);
     }},
    {"PurchasesRecord",
     [](const std::string& text, std::string&) { return !game::PurchasedItems::FromJson(text); }},
    {"RemoteValues",
     [](const std::string& text, std::string&) { return !game::ParseRemoteConfigBody(text); }},
};

class HostileFile : public ::testing::TestWithParam<Reader> {};

TEST_P(HostileFile, NestingAHundredThousandDeepIsRefusedWithoutOverflowingTheStack) {
    // Four shapes: bare arrays, depth under a key, depth inside an obst list, and 200000 opening
    // braces that are never closed. The limit of 64 has to act before a parser recurses level by
    // level, as that would use up the stack.
    for (const std::string& text :
         {Nested(100000), "{\"tutorialObstacle\": " + Nested(100000, "{}") + "}",
          "{\"floors\": [{\"obst\": [" + Nested(30000) + "]}]}", "{\"a\": " + std::string(200000, '{')}) {
        std::string reason;
        EXPECT_TRUE(GetParam().refuses(text, reason)) << text.substr(0, 40);
        if (!reason.empty()) {
            EXPECT_NE(reason.find("nested deeper than 64 levels"), std::string::npos) << reason;
        }
    }
}

// gtest allows letters, digits and underscores in these names, so a new entry has to keep to them
// and be unique.
INSTANTIATE_TEST_SUITE_P(Readers, HostileFile, ::testing::ValuesIn(READERS),
                         [](const ::testing::TestParamInfo<Reader>& info) { return std::string(info.param.name); });

TEST(HostileFile, BracketsInsideStringsDoNotCountAsNesting) {
    // 5000 brackets are far over the limit of 64, yet they are text. The escaped quote before the
    // two braces checks that the depth count does not take it for the end of the string.
    const std::string name(5000, '[');
    const auto r = game::PackJson::Read("{\"floors\": [{\"name\": \"" + name + "\\\"{{\"}]}");
    ASSERT_TRUE(r.pack);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_EQ(r.pack->floors->at(0)->name, name + "\"{{");
}

TEST(HostileFile, APackOrSettingsFileFarLargerThanAnyRealOneIsRefusedUnparsed) {
    // Valid JSON all the way: only the size is wrong.
    std::string pack = "{\"floors\": [";
    const std::string floor = "{\"id\": 1, \"height\": 5.0, \"obst\": [], \"spawners\": []},";
    while (pack.size() <= game::PackJson::MAX_TEXT_BYTES) pack += floor;
    // The last floor ends in a comma, which becomes the closing bracket here; left in, it would
    // make the JSON invalid.
    pack.back() = ']';
    pack += "}";
    const auto r = game::PackJson::Read(pack);
    EXPECT_FALSE(r.pack);
    // A single problem, about the size, shows that the contents were not judged as well.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_NE(r.problems[0].reason.find("more than the 16.0 MB"), std::string::npos) << r.problems[0].reason;

    std::string settings = "{\"prefillFloors\": 8, \"pad\": \"" + std::string(2 * 1024 * 1024, ' ') + "\"}";
    std::string error;
    EXPECT_FALSE(game::ReadFloorPrefabSettings(settings, "floors.json", error));
    EXPECT_NE(error.find("floors.json: (text): 2.0 MB, more than the 1.0 MB"), std::string::npos) << error;
}

// The two resource files of the advert and attribution services go through
// the same reader as the scene files: "<file>: <key>: <reason>", never an
// exception out of the JSON library.
struct ResourceCase {
    const char* name;
    const char* mediation;    // MediationSettings.json
    const char* attribution;  // AttributionSettings.json
    // Holds what follows the resources directory, since the test puts that path in front.
    const char* error;        // "" when both read
};
void PrintTo(const ResourceCase& c, std::ostream* os) { *os << c.name; }

class ResourceFile : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceFile, IsReadOrRefusedNamingTheKey) {
    const auto dir = std::filesystem::temp_directory_path() / upsling_test::UniqueName("upsling-resources-");
    std::filesystem::create_directories(dir / "resources");
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before LoadResourceFiles reads it.
    std::ofstream(dir / "resources" / "MediationSettings.json") << GetParam().mediation;
    std::ofstream(dir / "resources" / "AttributionSettings.json") << GetParam().attribution;
    // The assets path is shared by the whole process, so the old one is kept and put back below;
    // later tests would otherwise look in the removed directory.
    const std::string oldAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(dir.string());
    std::string error;
    const std::optional<game::ResourceFiles> read = game::LoadResourceFiles(error);
    // The values below are those of the Valid case, the one entry with an empty error. Another
    // readable case would need values of its own.
    if (*GetParam().error == '\0') {
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->mediation.modules, 7);
        EXPECT_EQ(read->mediation.bannerSettings.size, game::BannerSize::LARGE_BANNER);
        EXPECT_EQ(read->mediation.bannerSettings.position, game::BannerPosition::TOP);
        EXPECT_EQ(read->attribution.apiKey, "k");
    } else {
        EXPECT_FALSE(read);
        EXPECT_EQ(error, (dir / "resources").string() + "/" + GetParam().error);
    }

    engine::Paths::SetAssetsPath(oldAssets);
    std::filesystem::remove_all(dir);
}

// The numbers out of range lie one past the limit: 3 for [1, 2] and 16 for [0, 15]. In NotJson the
// text is 12 characters long, so the parser names column 13, just past its end. ApiKeyNotAString
// also shows that {} passes as mediation settings, since the fault reported is the one in the
// second file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceFile,
    ::testing::Values(
        ResourceCase{"Valid", R"({"modules": 7, "bannerSettings": {"size": 2, "position": 1}})", R"({"apiKey": "k"})",
                     ""},
        ResourceCase{"BannerSizeNotANumber", R"({"bannerSettings": {"size": "big"}})", "{}",
                     "MediationSettings.json: bannerSettings.size: expected an integer, got string"},
        ResourceCase{"BannerPositionOutOfRange", R"({"bannerSettings": {"position": 3}})", "{}",
                     "MediationSettings.json: bannerSettings.position: expected an integer in [1, 2], got 3"},
        ResourceCase{"ModulesOutOfRange", R"({"modules": 16})", "{}",
                     "MediationSettings.json: modules: expected an integer in [0, 15], got 16"},
        ResourceCase{"FlagNotABoolean", R"({"checkValidate": 1})", "{}",
                     "MediationSettings.json: checkValidate: expected true or false, got number"},
        ResourceCase{"ApiKeyNotAString", "{}", R"({"apiKey": 5})",
                     "AttributionSettings.json: apiKey: expected a string, got number"},
        ResourceCase{"NotJson", "{\"modules\": ", "{}", "MediationSettings.json: (text): parse error at line 1, column 13: syntax error while parsing value - "
                     "unexpected end of input; expected '[', '{', or a literal"}),
    [](const ::testing::TestParamInfo<ResourceCase>& info) { return std::string(info.param.name); });

}  // namespace
