/*
 * Reads the shop's items, themes, lock icons, gift intervals and animation timings, and checks the
 * lists against the game's content. Each struct has a table that supplies both its defaults and
 * its reading rules. The tables look at one value at a time, so CheckShopSetup does what needs the
 * whole list or outside knowledge: duplicates, skin models and the number of colour presets. It
 * works on settings already read, and it takes the preset count from its caller.
 */
#include "game/ui/ShopSettings.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace game {

using namespace settings;

const Table<ShopItemData>& SettingsFields(Tag<ShopItemData>) {
    using S = ShopItemData;
    // The id has no default because an item cannot be told apart without one. Its lower bound of 0
    // matters for themes, where CheckShopSetup tests only the upper end.
    static const Table<S> table{{
        Required("id", &S::id, Between(0, 1000000)),
        // A negative price would pay the player for buying.
        Row("price", &S::price, 0, Between(0, 100000000)),
        Row("text", &S::text, std::string()),
    }};
    return table;
}

const Table<RewardPopupSettings>& SettingsFields(Tag<RewardPopupSettings>) {
    using S = RewardPopupSettings;
    // The Back curves pass beyond their end points: EaseOutBack overshoots before settling and
    // EaseInBack first pulls back. Code using them must accept values outside 0 to 1.
    static const Table<S> table{{
        Row("flashPulseUp", &S::flashPulseUp, 0.2f, Between(0, 10)),
        Row("flashPulseDown", &S::flashPulseDown, 0.15f, Between(0, 10)),
        Row("duration", &S::duration, 0.3f, Between(0, 10)),
        Row("curveUp", &S::curveUp, EaseType::EaseOutBack),
        Row("curveDown", &S::curveDown, EaseType::EaseInQuad),
        Row("curveText", &S::curveText, EaseType::EaseOutBack),
        Row("curveDownText", &S::curveDownText, EaseType::EaseInBack),
        Row("gemImages", &S::gemImages, 8, Between(0, 64)),
    }};
    return table;
}

const Table<ShopButtonSettings>& SettingsFields(Tag<ShopButtonSettings>) {
    using S = ShopButtonSettings;
    // These defaults repeat the member values in ShopButton, so a change to one needs the same
    // change in the other to keep an unconfigured button pulsing alike.
    static const Table<S> table{{
        Row("autoPulse", &S::autoPulse, false),
        Row("maxScale", &S::maxScale, 1.15f, Between(0.1, 10)),
        Row("pulseUpTime", &S::pulseUpTime, 0.25f, Between(0, 60)),
        Row("pulseDownTime", &S::pulseDownTime, 0.35f, Between(0, 60)),
        Row("pulseInterval", &S::pulseInterval, 0.8f, Between(0, 600)),
        Row("easeUp", &S::easeUp, EaseType::EaseOutQuad),
        Row("easeDown", &S::easeDown, EaseType::EaseInOutQuad),
    }};
    return table;
}

namespace {
// ShopItemBtn picks its lock picture by position: 0 for a priced tile, 1 for item 1000 and 2 for
// item 1001.
constexpr std::size_t LOCK_SPRITES = 3;

// Turns a list of icon names into icons, keeping their order. A name must match exactly, including
// case, and the first bad entry ends the read with an error that carries its index.
bool ReadIcons(Reader& r, const Json& j, ShopSettings& out, const std::string& key) {
    if (!r.Array(j, key, LOCK_SPRITES)) return false;
    std::vector<engine::Icon> icons;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = Index(key, i);
        std::string name;
        if (!r.String(j[i], at, name)) return false;
        bool found = false;
        // Icons are tried one by one up to Count, so a new icon is accepted here as soon as it has
        // a name.
        for (int k = 0; k < static_cast<int>(engine::Icon::Count); ++k) {
            const auto icon = static_cast<engine::Icon>(k);
            if (engine::IconName(icon) == name) {
                icons.push_back(icon);
                found = true;
                break;
            }
        }
        if (!found) return r.Fail(at, "expected the name of an icon (lock, gift, star, ...), got \"" + name + "\"");
    }
    // Assigned only once every name has been resolved, so a failed read leaves the earlier list
    // untouched.
    out.lockSprites = std::move(icons);
    return true;
}
}  // namespace

const Table<ShopSettings>& SettingsFields(Tag<ShopSettings>) {
    using S = ShopSettings;
    // The default lock icons follow the order the tiles expect: priced, item 1000, item 1001. Gift
    // intervals are in seconds, by default one day, and each may run from 1 second to 365 days,
    // which is 31536000.
    static const Table<S> table{{
        Records<&S::items, 1>("items", true),
        Records<&S::themes, 1>("themes", true),
        Custom<S>("lockSprites", ReadIcons,
                  [](S& s) { s.lockSprites = {engine::Icon::Lock, engine::Icon::Gift, engine::Icon::Star}; }),
        ListRow("GiftItntervals", &S::GiftItntervals, std::vector<int>{86400}, Between(1, 365 * 86400), 0),
        Section<&S::reward>("reward"),
        Section<&S::shopButton>("shopButton"),
    }};
    return table;
}

// Each constructor applies its table, so an object made in code starts with the same values as one
// read from a file that leaves the optional keys out.
ShopItemData::ShopItemData() { SettingsFields(Tag<ShopItemData>{}).Defaults(*this); }
RewardPopupSettings::RewardPopupSettings() { SettingsFields(Tag<RewardPopupSettings>{}).Defaults(*this); }
ShopButtonSettings::ShopButtonSettings() { SettingsFields(Tag<ShopButtonSettings>{}).Defaults(*this); }
ShopSettings::ShopSettings() { SettingsFields(Tag<ShopSettings>{}).Defaults(*this); }

// Stops at the first problem and writes file, key and reason to error. On success error is left as
// it was, so callers must go by the return value.
bool CheckShopSetup(const ShopSettings& shop, int presetCount, const std::string& file, std::string& error) {
    const auto fail = [&](const std::string& key, const std::string& reason) {
        error = file + ": " + key + ": " + reason;
        return false;
    };
    std::set<int> seen;
    for (std::size_t i = 0; i < shop.items.size(); ++i) {
        const int id = shop.items[i].id;
        const std::string key = Index("items", i) + ".id";
        // insert reports false in second when the id is already in the set, so the later of two
        // equal entries is the one named.
        if (!seen.insert(id).second) return fail(key, "skin " + std::to_string(id) + " is listed twice");
        if (engine::Resources::Find("skins/" + std::to_string(id)).empty())
            return fail(key, "skin " + std::to_string(id) + " has no model (resources/skins/" + std::to_string(id) +
                                 ".txt)");
    }
    // Skins and themes are numbered separately, so the same id may appear once in each list.
    seen.clear();
    for (std::size_t i = 0; i < shop.themes.size(); ++i) {
        const int id = shop.themes[i].id;
        const std::string key = Index("themes", i) + ".id";
        // Theme ids count from 0: with 6 presets, 0 to 5 pass and 6 is refused. Skin ids are not
        // limited this way, as they only name a model resource.
        if (!seen.insert(id).second) return fail(key, "theme " + std::to_string(id) + " is listed twice");
        // Such a theme would take the gems and change nothing.
        if (id >= presetCount)
            return fail(key, "theme " + std::to_string(id) + " names no colour preset (there are " +
                                 std::to_string(presetCount) + ")");
    }
    // An empty list is allowed, so this warns and the check still succeeds.
    if (shop.GiftItntervals.empty())
        engine::LogWarning("{}: GiftItntervals: empty; every gift waits one day ({} s)", file, 86400);
    return true;
}

// For settings text already in memory; LoadShopSettings is the counterpart that reads the scene
// file. Neither takes a preset count, so CheckShopSetup remains a separate step.
std::optional<ShopSettings> ReadShopSettings(std::string_view text, const std::string& file, std::string& error) {
    return ReadText<ShopSettings>(text, file, error);
}

std::optional<ShopSettings> LoadShopSettings(std::string& error) {
    return LoadSceneFile<ShopSettings>(ShopSettings::FILE_NAME, error);
}

}  // namespace game
