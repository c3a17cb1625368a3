#include "game/core/GameConfig.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/ui/Text.h"
#include "game/core/GameScreen.h"
#include "game/core/Tower.h"
#include "game/floors/Crystal.h"
#include "game/floors/FloorProvider.h"
#include "game/play/LineSling.h"
#include "game/play/Sling.h"
#include "game/play/TransitSling.h"
#include "game/services/RemoteConfigManager.h"

namespace game {
namespace {

using Json = nlohmann::json;

// One file's strict reading: the first fault wins and stops the read.
class StrictReader {
public:
    StrictReader(std::string_view file, std::string& error) : file(file), error(error) {}

    bool Fail(const std::string& field, const std::string& reason) {
        error = std::string(file) + ": " + field + ": " + reason;
        return false;
    }
    bool WrongType(const std::string& field, const char* expected, const Json& j) {
        return Fail(field, std::string("expected ") + expected + ", got " + j.type_name());
    }

    std::optional<Json> Parse(std::string_view text) {
        try {
            Json j = Json::parse(text.begin(), text.end());
            if (!j.is_object()) {
                WrongType("(top level)", "an object", j);
                return std::nullopt;
            }
            return j;
        } catch (const Json::exception& e) {
            // Drop the library's "[json.exception...] " tag; keep line and column.
            std::string what = e.what();
            if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
                what = what.substr(close + 2);
            Fail("(text)", what);
            return std::nullopt;
        }
    }

    bool Float(const Json& j, const std::string& field, float& out) {
        if (!j.is_number()) return WrongType(field, "a number", j);
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return Fail(field, "the number is not finite");
        out = static_cast<float>(v);
        return true;
    }

    bool Int(const Json& j, const std::string& field, int& out) {
        if (!j.is_number_integer()) return WrongType(field, "an integer", j);
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                return Fail(field, "the integer is out of range");
            out = static_cast<int>(v);
            return true;
        }
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return Fail(field, "the integer is out of range");
        out = static_cast<int>(v);
        return true;
    }

    bool Vec3(const Json& j, const std::string& field, engine::Vec3& out) {
        if (!j.is_object()) return WrongType(field, "an object with x, y, z", j);
        engine::Vec3 v{0.0f};
        const char* names[3] = {"x", "y", "z"};
        for (int i = 0; i < 3; ++i) {
            const auto it = j.find(names[i]);
            if (it == j.end()) return Fail(field + "." + names[i], "missing");
            if (!Float(*it, field + "." + names[i], v[i])) return false;
        }
        for (const auto& [key, value] : j.items()) {
            (void)value;
            if (key != "x" && key != "y" && key != "z") WarnUnknown(field + "." + key);
        }
        out = v;
        return true;
    }

    bool FloatList(const Json& j, const std::string& field, std::vector<float>& out) {
        if (!j.is_array()) return WrongType(field, "an array of numbers", j);
        std::vector<float> values;
        values.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            float v = 0.0f;
            if (!Float(j[i], field + "[" + std::to_string(i) + "]", v)) return false;
            values.push_back(v);
        }
        out = std::move(values);
        return true;
    }

    bool Ease(const Json& j, const std::string& field, EaseType& out) {
        int v = 0;
        if (!Int(j, field, v)) return false;
        if (v < 0 || v >= EASE_TYPE_COUNT)
            return Fail(field, "expected an easing curve from 0 to " + std::to_string(EASE_TYPE_COUNT - 1) + ", got " +
                                   std::to_string(v));
        out = static_cast<EaseType>(v);
        return true;
    }

    void WarnUnknown(const std::string& field) {
        engine::LogWarning("{}: {}: unknown key, ignored", file, field);
    }

private:
    std::string_view file;
    std::string& error;
};

// Field readers of game_config.json, keyed by field name.
using FieldReader = std::function<bool(StrictReader&, const Json&, GameConfigValues&)>;

template <auto Member>
FieldReader FloatField(const char* name) {
    return [name](StrictReader& r, const Json& j, GameConfigValues& v) { return r.Float(j, name, v.*Member); };
}
template <auto Member>
FieldReader IntField(const char* name) {
    return [name](StrictReader& r, const Json& j, GameConfigValues& v) { return r.Int(j, name, v.*Member); };
}
template <auto Member>
FieldReader Vec3Field(const char* name) {
    return [name](StrictReader& r, const Json& j, GameConfigValues& v) { return r.Vec3(j, name, v.*Member); };
}

const std::map<std::string, FieldReader, std::less<>>& ConfigFields() {
    using V = GameConfigValues;
    static const std::map<std::string, FieldReader, std::less<>> fields = {
        {"MinFloorsToRevive", IntField<&V::MinFloorsToRevive>("MinFloorsToRevive")},
        {"MinFloorsToRevivePercent", IntField<&V::MinFloorsToRevivePercent>("MinFloorsToRevivePercent")},
        {"interstitialAfterDeathCount", IntField<&V::interstitialAfterDeathCount>("interstitialAfterDeathCount")},
        {"firstInterstitialAfterStageCount",
         IntField<&V::firstInterstitialAfterStageCount>("firstInterstitialAfterStageCount")},
        {"AimRadius", FloatField<&V::AimRadius>("AimRadius")},
        {"MinShootForce", FloatField<&V::MinShootForce>("MinShootForce")},
        {"MaxShootForce", FloatField<&V::MaxShootForce>("MaxShootForce")},
        {"SpeedStep", FloatField<&V::SpeedStep>("SpeedStep")},
        {"MaxSpeed", FloatField<&V::MaxSpeed>("MaxSpeed")},
        {"TransitFloorHeight", FloatField<&V::TransitFloorHeight>("TransitFloorHeight")},
        {"TransitRotationSpeed", FloatField<&V::TransitRotationSpeed>("TransitRotationSpeed")},
        {"TransitAxesRotation", Vec3Field<&V::TransitAxesRotation>("TransitAxesRotation")},
        {"NormalMinRotationSpeed", FloatField<&V::NormalMinRotationSpeed>("NormalMinRotationSpeed")},
        {"NormalMaxRotationSpeed", FloatField<&V::NormalMaxRotationSpeed>("NormalMaxRotationSpeed")},
        {"NormalRotationAxes", Vec3Field<&V::NormalRotationAxes>("NormalRotationAxes")},
        {"MinShootTension", FloatField<&V::MinShootTension>("MinShootTension")},
        {"SlingDempferTime", FloatField<&V::SlingDempferTime>("SlingDempferTime")},
        {"SlingDempEaseType",
         [](StrictReader& r, const Json& j, V& v) { return r.Ease(j, "SlingDempEaseType", v.SlingDempEaseType); }},
        {"RewardedGemsAmount", IntField<&V::RewardedGemsAmount>("RewardedGemsAmount")},
        {"GiftGemsAmount", IntField<&V::GiftGemsAmount>("GiftGemsAmount")},
        {"GemBonus", IntField<&V::GemBonus>("GemBonus")},
        {"GemPlacementChance", FloatField<&V::GemPlacementChance>("GemPlacementChance")},
        {"maxIdleTime", FloatField<&V::maxIdleTime>("maxIdleTime")},
        {"pulseIdleTime", FloatField<&V::pulseIdleTime>("pulseIdleTime")},
        {"deathPulseIntervals",
         [](StrictReader& r, const Json& j, V& v) {
             return r.FloatList(j, "deathPulseIntervals", v.deathPulseIntervals);
         }},
    };
    return fields;
}

bool IsShippedPack(int pack) {
    return pack == static_cast<int>(LevelPackType::Easy) || pack == static_cast<int>(LevelPackType::Medium) ||
           pack == static_cast<int>(LevelPackType::Hard);
}

std::string SceneFile(const char* name) {
    return (std::filesystem::path(engine::Paths::AssetsPath()) / "scene" / name).string();
}

}  // namespace

bool GameConfig::CheckDifficulties(const Difficulties* table) {
    if (!table) return false;
    for (const auto& row : table->difficulties) {
        if (row.packs.empty()) return false;
    }
    return true;
}

void GameConfig::OnCreate() {
    CopyTuningValues();
    difficulties.difficulties = diffuclties;
    // Remote values do not retune these copies; the floor picker listens for
    // itself. The handler only keeps the subscription the scene expects.
    remoteFetchToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([] {});
}

void GameConfig::OnDestroy() {
    RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(remoteFetchToken);
    remoteFetchToken = {};
}

void GameConfig::CopyTuningValues() {
    Tower::SpeedStep = SpeedStep;
    Tower::MaxSpeed = MaxSpeed;
    Sling::MAX_FORCE = MaxShootForce;
    Sling::MIN_FORCE = MinShootForce;
    Sling::AIM_RADIUS = AimRadius;
    LineSling::DEMP_TIME = SlingDempferTime;
    LineSling::EASE_TYPE = SlingDempEaseType;
    Sling::MIN_SLING_TENSION = MinShootTension;
    FloorProvider::TRANSIT_FLOOR_HEIGHT = std::max(MIN_TRANSIT_FLOOR_HEIGHT, TransitFloorHeight);
    GameScreen::MinFloorsToRevive = MinFloorsToRevive;
    GameScreen::MinFloorsToRevivePercent = MinFloorsToRevivePercent;
    GameScreen::interstitialAfterDeathCount = interstitialAfterDeathCount;
    GameScreen::firstInterstitialAfterStageCount = firstInterstitialAfterStageCount;
    TransitSling::RotationAxes = TransitAxesRotation;
    TransitSling::RotationSpeed = TransitRotationSpeed;
    LineSling::MinRotationSpeed = NormalMinRotationSpeed;
    LineSling::MaxRotationSpeed = NormalMaxRotationSpeed;
    LineSling::RotationAxes = NormalRotationAxes;
    // Shop::REWARDED_GEMS_AMOUNT = RewardedGemsAmount goes here once the shop exists.
    std::string rewardedText = std::to_string(RewardedGemsAmount);
    rewardedText.insert(rewardedText.begin(), '+');
    for (engine::Text* label : rewardedTextLabels) {
        if (label) label->text = rewardedText;
    }
    Crystal::GEM_BONUS = GemBonus;
    GEM_CHANCE = GemPlacementChance;
    GIFT_GEMS = GiftGemsAmount;
    MAX_BALL_IDLE_TIME = maxIdleTime;
    PULSE_AFTER_IDLE_TIME = pulseIdleTime;
    PULSE_INTERVALS = deathPulseIntervals;
}

std::optional<GameConfigValues> GameConfig::ReadValues(std::string_view text, std::string_view file,
                                                       std::string& error) {
    StrictReader reader(file, error);
    const std::optional<Json> root = reader.Parse(text);
    if (!root) return std::nullopt;
    GameConfigValues values;
    const auto& fields = ConfigFields();
    for (const auto& [key, value] : root->items()) {
        const auto it = fields.find(key);
        if (it == fields.end()) {
            reader.WarnUnknown(key);
            continue;
        }
        if (!it->second(reader, value, values)) return std::nullopt;
    }
    return values;
}

std::optional<std::vector<DifficultyLevel>> GameConfig::ReadDifficulties(std::string_view text, std::string_view file,
                                                                         std::string& error) {
    StrictReader reader(file, error);
    const std::optional<Json> root = reader.Parse(text);
    if (!root) return std::nullopt;
    for (const auto& [key, value] : root->items()) {
        (void)value;
        if (key != "diffuclties") reader.WarnUnknown(key);
    }
    const auto tableIt = root->find("diffuclties");
    if (tableIt == root->end()) {
        reader.Fail("diffuclties", "missing");
        return std::nullopt;
    }
    if (!tableIt->is_array()) {
        reader.WrongType("diffuclties", "an array of rows", *tableIt);
        return std::nullopt;
    }

    std::vector<DifficultyLevel> rows;
    for (std::size_t k = 0; k < tableIt->size(); ++k) {
        const Json& rowJson = (*tableIt)[k];
        const std::string rowField = "diffuclties[" + std::to_string(k) + "]";
        if (!rowJson.is_object()) {
            reader.WrongType(rowField, "an object", rowJson);
            return std::nullopt;
        }
        DifficultyLevel row;
        bool hasStart = false;
        for (const auto& [key, value] : rowJson.items()) {
            if (key == "startFloor") {
                if (!reader.Int(value, rowField + ".startFloor", row.startFloor)) return std::nullopt;
                hasStart = true;
            } else if (key == "packs") {
                if (!value.is_array()) {
                    reader.WrongType(rowField + ".packs", "an array", value);
                    return std::nullopt;
                }
                for (std::size_t i = 0; i < value.size(); ++i) {
                    const Json& w = value[i];
                    const std::string wField = rowField + ".packs[" + std::to_string(i) + "]";
                    if (!w.is_object()) {
                        reader.WrongType(wField, "an object", w);
                        return std::nullopt;
                    }
                    PackWeight weight;
                    int pack = -1;
                    bool hasPack = false, hasWeight = false;
                    for (const auto& [wKey, wValue] : w.items()) {
                        if (wKey == "pack") {
                            if (!reader.Int(wValue, wField + ".pack", pack)) return std::nullopt;
                            hasPack = true;
                        } else if (wKey == "weight") {
                            if (!reader.Int(wValue, wField + ".weight", weight.weight)) return std::nullopt;
                            hasWeight = true;
                        } else {
                            reader.WarnUnknown(wField + "." + wKey);
                        }
                    }
                    if (!hasPack) {
                        reader.Fail(wField + ".pack", "missing");
                        return std::nullopt;
                    }
                    if (!hasWeight) {
                        reader.Fail(wField + ".weight", "missing");
                        return std::nullopt;
                    }
                    if (weight.weight > MAX_PACK_WEIGHT) {
                        reader.Fail(wField + ".weight", "weights above " + std::to_string(MAX_PACK_WEIGHT) +
                                                            " are not allowed, got " + std::to_string(weight.weight));
                        return std::nullopt;
                    }
                    if (!IsShippedPack(pack)) {
                        reader.Fail(wField + ".pack",
                                    "expected 0 (Easy), 1 (Medium) or 2 (Hard), got " + std::to_string(pack));
                        return std::nullopt;
                    }
                    weight.pack = static_cast<LevelPackType>(pack);
                    row.packs.push_back(weight);
                }
            } else {
                reader.WarnUnknown(rowField + "." + key);
            }
        }
        if (!hasStart) {
            reader.Fail(rowField + ".startFloor", "missing");
            return std::nullopt;
        }
        bool anyPositive = false;
        for (const auto& w : row.packs) anyPositive = anyPositive || w.weight > 0;
        if (!anyPositive) {
            reader.Fail(rowField + ".packs", "the row needs at least one pack with a positive weight");
            return std::nullopt;
        }
        if (k == 0 && (row.startFloor < 0 || row.startFloor > 1)) {
            reader.Fail(rowField + ".startFloor", "the first row must start at floor 0 or 1, got " +
                                                      std::to_string(row.startFloor));
            return std::nullopt;
        }
        if (k > 0 && row.startFloor <= rows.back().startFloor) {
            reader.Fail(rowField + ".startFloor", "starts must increase: " + std::to_string(row.startFloor) +
                                                      " after " + std::to_string(rows.back().startFloor));
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    if (rows.size() < 2) {
        reader.Fail("diffuclties", "the table needs at least two rows (the last two set the repeating stage length)");
        return std::nullopt;
    }
    return rows;
}

std::optional<GameConfigValues> GameConfig::LoadSceneValues(std::string& error) {
    const std::string configFile = SceneFile("game_config.json");
    const std::string tableFile = SceneFile("difficulties.json");
    const std::optional<std::string> configText = engine::FileIO::ReadText(configFile);
    if (!configText) {
        error = configFile + ": the file cannot be read";
        return std::nullopt;
    }
    std::optional<GameConfigValues> values = ReadValues(*configText, configFile, error);
    if (!values) return std::nullopt;
    const std::optional<std::string> tableText = engine::FileIO::ReadText(tableFile);
    if (!tableText) {
        error = tableFile + ": the file cannot be read";
        return std::nullopt;
    }
    std::optional<std::vector<DifficultyLevel>> table = ReadDifficulties(*tableText, tableFile, error);
    if (!table) return std::nullopt;
    values->diffuclties = std::move(*table);
    return values;
}

}  // namespace game
