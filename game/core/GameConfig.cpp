/*
 * Describes how the tuning values and the difficulty table are read from JSON, and puts the values
 * to use when the scene starts. Each record type has one static table of its keys, fields and
 * bounds, plus checks that span several fields; the game values keep their defaults there too.
 * LoadSceneValues reads the two scene files against these tables and joins them into one set of
 * values. OnCreate then applies the component's own values to the game's statics and the reward
 * labels, and copies the difficulty rows into the form that CheckDifficulties takes.
 */
#include "game/core/GameConfig.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "game/core/TuningStatics.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/Crystal.h"
#include "game/floors/FloorProvider.h"
#include "game/play/LineSling.h"
#include "game/play/Sling.h"
#include "game/play/TransitSling.h"
#include "game/services/RemoteConfigManager.h"
#include "game/ui/GiftButton.h"
#include "game/ui/Shop.h"
#include "game/visuals/Background.h"

namespace game {

// These three are references to statics owned by other classes: writing through either name
// changes the same value, and there is no second copy to keep in step.
float& GameConfig::GEM_CHANCE = CompoundFloor::GEM_CHANCE;
int& GameConfig::GIFT_GEMS = GiftButton::GIFT_GEMS;
std::vector<float>& GameConfig::PULSE_INTERVALS = Background::PULSE_INTERVALS;

using namespace settings;
using Json = nlohmann::json;

const Table<PackWeight>& SettingsFields(Tag<PackWeight>) {
    using W = PackWeight;
    // Built on the first call and kept, so the returned reference stays valid; the other tables
    // here work the same way.
    static const Table<W> table{{
        Custom<W>(
            "pack",
            [](Reader& r, const Json& j, W& out, const std::string& key) {
                // Read into a plain int first, so out.pack is written only once the number is
                // known to be in range, and the cast cannot produce a value outside the three
                // packs.
                int v = 0;
                if (!r.Int(j, key, v, Between(0, 2))) return false;  // Easy, Medium or Hard
                out.pack = static_cast<LevelPackType>(v);
                return true;
            },
            nullptr, true),
        Required("weight", &W::weight, AtMost(MAX_PACK_WEIGHT)),
    }};
    return table;
}

const Table<DifficultyLevel>& SettingsFields(Tag<DifficultyLevel>) {
    using D = DifficultyLevel;
    static const Table<D> table{
        {
            Required("startFloor", &D::startFloor, Between(0, 1000000)),
            Records<&D::packs>("packs"),
        },
        {{[](Reader& r, const D& row, const std::string& prefix) {
            // One positive weight is enough: weights 0 and 3 pass, 0 and 0 fail. An empty list
            // fails too, since the loop finds nothing.
            for (const auto& w : row.packs)
                if (w.weight > 0) return true;
            return r.Fail(Key(prefix, "packs"), "the row needs at least one pack with a positive weight");
        }}}};
    return table;
}

namespace {

// Beyond each row: the picker needs two rows or more, starting at 0 or 1, increasing.
bool CheckTable(Reader& r, const DifficultyTableFile& file, const std::string&) {
    // The misspelt name is the one used for both the field and the JSON key, so renaming one side
    // alone would stop existing files from being read.
    const auto& rows = file.diffuclties;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // Names the row in the error message, so a bad entry can be found in the file.
        const std::string key = Index("diffuclties", k) + ".startFloor";
        // Only the upper side needs a test, because the row's own bounds already start at 0. A
        // first start of 1 passes and 2 fails.
        if (k == 0 && rows[k].startFloor > 1)
            return r.Fail(key, fmt::format("the first row must start at floor 0 or 1, got {}", rows[k].startFloor));
        // Strictly increasing: starts 0, 10, 10 fail at the third row, since two rows with one
        // start would leave no floors for the earlier one.
        if (k > 0 && rows[k].startFloor <= rows[k - 1].startFloor)
            return r.Fail(key, fmt::format("starts must increase: {} after {}", rows[k].startFloor,
                                           rows[k - 1].startFloor));
    }
    // Also catches an empty table, for which the loop above does nothing.
    if (rows.size() < 2)
        return r.Fail("diffuclties", "the table needs at least two rows (the last two set the repeating stage length)");
    return true;
}

}  // namespace

const Table<DifficultyTableFile>& SettingsFields(Tag<DifficultyTableFile>) {
    static const Table<DifficultyTableFile> table{
        {Records<&DifficultyTableFile::diffuclties>("diffuclties", true)}, {{CheckTable}}};
    return table;
}

const Table<GameConfigValues>& SettingsFields(Tag<GameConfigValues>) {
    using V = GameConfigValues;
    // Each row gives the JSON key, the field, its default and its bounds. The second list holds
    // what the bounds of a single field cannot express: the two shoot forces as a pair (defaults
    // 15 and 35), the two idle times as a pair (2.5 and 5), and rotation axes that must not be
    // zero vectors. A changed default has to satisfy these as well.
    static const Table<V> table{
        {
            Row("MinFloorsToRevive", &V::MinFloorsToRevive, 15, Between(0, 100000)),
            Row("MinFloorsToRevivePercent", &V::MinFloorsToRevivePercent, 0, Between(0, 100)),
            Row("interstitialAfterDeathCount", &V::interstitialAfterDeathCount, 0, Between(0, 100000)),
            Row("firstInterstitialAfterStageCount", &V::firstInterstitialAfterStageCount, 0, Between(0, 100000)),
            Row("AimRadius", &V::AimRadius, 2.2f, AboveUpTo(0, 100)),
            Row("MinShootForce", &V::MinShootForce, 15.0f, AboveUpTo(0, 10000)),
            Row("MaxShootForce", &V::MaxShootForce, 35.0f, AboveUpTo(0, 10000)),
            Row("SpeedStep", &V::SpeedStep, 1.05f, AboveUpTo(0, 10)),
            Row("MaxSpeed", &V::MaxSpeed, 1.05f, AboveUpTo(0, 100)),
            Row("TransitFloorHeight", &V::TransitFloorHeight, 0.0f, Between(0, 1000)),
            Row("TransitRotationSpeed", &V::TransitRotationSpeed, 400.0f, Between(-100000, 100000)),
            Row("TransitAxesRotation", &V::TransitAxesRotation, engine::Vec3(0, 1, 0), Between(-1000, 1000)),
            Row("NormalMinRotationSpeed", &V::NormalMinRotationSpeed, 180.0f, Between(-100000, 100000)),
            Row("NormalMaxRotationSpeed", &V::NormalMaxRotationSpeed, 400.0f, Between(-100000, 100000)),
            Row("NormalRotationAxes", &V::NormalRotationAxes, engine::Vec3(0, 0, 1), Between(-1000, 1000)),
            Row("MinShootTension", &V::MinShootTension, 0.3f, AboveUpTo(0, 1)),
            Row("SlingDempferTime", &V::SlingDempferTime, 0.3f, Between(0, 60)),
            Row("SlingDempEaseType", &V::SlingDempEaseType, EaseType::Linear),
            Row("RewardedGemsAmount", &V::RewardedGemsAmount, 50, Between(0, 1000000)),
            Row("GiftGemsAmount", &V::GiftGemsAmount, 50, Between(0, 1000000)),
            Row("GemBonus", &V::GemBonus, 5, Between(0, 1000000)),
            Row("GemPlacementChance", &V::GemPlacementChance, 0.5f, Between(0, 1)),
            Row("maxIdleTime", &V::maxIdleTime, 5.0f, AboveUpTo(0, 3600)),
            Row("pulseIdleTime", &V::pulseIdleTime, 2.5f, Between(0, 3600)),
            ListRow("deathPulseIntervals", &V::deathPulseIntervals, {1.0f, 0.6f, 0.4f, 0.2f, 0.2f, 0.2f},
                    AboveUpTo(0, 60), 1),
        },
        {
            NotBelow("MaxShootForce", &V::MaxShootForce, "MinShootForce", &V::MinShootForce),
            Exceeds("maxIdleTime", &V::maxIdleTime, "pulseIdleTime", &V::pulseIdleTime),
            NonZero("TransitAxesRotation", &V::TransitAxesRotation),
            NonZero("NormalRotationAxes", &V::NormalRotationAxes),
        }};
    return table;
}

// Defaults come from the same table the reader uses, so a new field needs its default in one place
// only. The difficulty rows are not in that table and start empty.
GameConfigValues::GameConfigValues() { SettingsFields(Tag<GameConfigValues>{}).Defaults(*this); }

// Looks at pack lists only: a null table or a row without packs fails, and a table with no rows
// passes. Row order and weights are checked when the file is read.
bool GameConfig::CheckDifficulties(const Difficulties* table) {
    if (!table) return false;
    for (const auto& row : table->difficulties) {
        if (row.packs.empty()) return false;
    }
    return true;
}

void GameConfig::OnCreate() {
    CopyTuningValues();
    // Copied, not moved, so the component's own list keeps its rows.
    difficulties.difficulties = diffuclties;
    // Remote values do not retune these copies; the floor picker listens for
    // itself. The handler only keeps the subscription the scene expects.
    remoteFetchToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([] {});
}

void GameConfig::OnDestroy() {
    RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(remoteFetchToken);
    // Reset so that no used token is kept after the subscription ends.
    remoteFetchToken = {};
}

void GameConfig::CopyTuningValues() {
    // Every static goes through the one list that test snapshots restore.
    ApplyTuning(*this);
    // Makes the label from the amount: 50 becomes "+50". Empty label slots are skipped.
    std::string rewardedText = std::to_string(RewardedGemsAmount);
    rewardedText.insert(rewardedText.begin(), '+');
    for (engine::Text* label : rewardedTextLabels) {
        if (label) label->text = rewardedText;
    }
}

// Fills the tuning fields only. The difficulty rows have no entry in that table and come from
// ReadDifficulties or LoadSceneValues.
std::optional<GameConfigValues> GameConfig::ReadValues(std::string_view text, std::string_view file,
                                                       std::string& error) {
    return ReadText<GameConfigValues>(text, file, error);
}

std::optional<std::vector<DifficultyLevel>> GameConfig::ReadDifficulties(std::string_view text, std::string_view file,
                                                                         std::string& error) {
    std::optional<DifficultyTableFile> table = ReadText<DifficultyTableFile>(text, file, error);
    if (!table) return std::nullopt;
    // The local table is about to go away, so its rows are moved out instead of copied.
    return std::move(table->diffuclties);
}

// All or nothing: when either file fails, the result is empty and no half-filled set reaches the
// caller. Both loads share one error string, and the second file is not opened once the first has
// failed.
std::optional<GameConfigValues> GameConfig::LoadSceneValues(std::string& error) {
    std::optional<GameConfigValues> values = LoadSceneFile<GameConfigValues>("game_config.json", error);
    if (!values) return std::nullopt;
    std::optional<DifficultyTableFile> table = LoadSceneFile<DifficultyTableFile>("difficulties.json", error);
    if (!table) return std::nullopt;
    // The first file brings no difficulty rows, so this is where the two sources become one set.
    values->diffuclties = std::move(table->diffuclties);
    return values;
}

}  // namespace game
