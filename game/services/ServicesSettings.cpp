/*
 * Describes the services settings as tables of fields with bounds, plus rules that look at a whole
 * record, for the shared settings reader to apply. The Tag argument picks the SettingsFields
 * overload for a record type, and each table is built on its first use. Field readers judge one
 * JSON value, while rules compare values already read, such as a default with its own min and max.
 * ParseAdOptions takes simulated-ad options as name=value text and also serves the "fail" field.
 */
#include "game/services/ServicesSettings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "game/util/Settings.h"

namespace game {

namespace {

using Json = nlohmann::json;

// Whether text is a valid default of the type; the reason otherwise.
bool CheckDefault(const RemoteValue& v, std::string& reason) {
    // Long and Int differ only in their limits: 3000000000 passes as Long and fails as Int. The
    // reason is written only when the answer is false.
    switch (v.type) {
        case RemoteValueType::String: return true;
        case RemoteValueType::Long:
            if (ParseRemoteInteger(v.defaultValue, std::numeric_limits<std::int64_t>::min(),
                                   std::numeric_limits<std::int64_t>::max())) {
                return true;
            }
            reason = "\"" + v.defaultValue + "\" is not a 64-bit integer";
            return false;
        case RemoteValueType::Int:
            if (ParseRemoteInteger(v.defaultValue, std::numeric_limits<std::int32_t>::min(),
                                   std::numeric_limits<std::int32_t>::max())) {
                return true;
            }
            reason = "\"" + v.defaultValue + "\" is not a 32-bit integer";
            return false;
        case RemoteValueType::Double:
        case RemoteValueType::Float: {
            const auto d = ParseRemoteDouble(v.defaultValue);
            // 1e39 is a valid Double default but is refused as Float, whose largest value is about
            // 3.4e38. d must be tested before it is read, as it is empty for text that is no
            // number.
            if (d && (v.type == RemoteValueType::Double || std::fabs(*d) <= std::numeric_limits<float>::max())) {
                return true;
            }
            reason = "\"" + v.defaultValue + "\" is not a finite number";
            return false;
        }
        case RemoteValueType::Bool:
            if (ParseRemoteBool(v.defaultValue)) return true;
            reason = "\"" + v.defaultValue + "\" is not true or false";
            return false;
    }
    // Reached only when the type holds a number outside the enum, which ReadRemoteType does not
    // let through.
    reason = "Error RemoteValue type";
    return false;
}

// The type by name or by number; "Error RemoteValue type" otherwise.
bool ReadRemoteType(settings::Reader& r, const Json& j, RemoteValue& out, const std::string& key) {
    std::optional<RemoteValueType> t;
    // The number form is the enum's own value, so 3 and "Double" mean the same. The range is
    // tested before the cast: 6 leaves t empty and fails below. A new type needs the 5 raised.
    if (j.is_string()) t = RemoteValueTypeFromName(j.get<std::string>());
    else if (j.is_number_integer() && j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= 5)
        t = static_cast<RemoteValueType>(j.get<int>());
    if (!t) {
        engine::LogError("Error RemoteValue type");
        return r.Fail(key, "Error RemoteValue type: expected String, Long, Int, Double, Float or Bool");
    }
    out.type = *t;
    return true;
}

// "min" or "max" of a remote value: a finite number.
template <std::optional<double> RemoteValue::*Bound>
bool ReadRemoteBound(settings::Reader& r, const Json& j, RemoteValue& out, const std::string& key) {
    // The template argument chooses the member, so min and max share this reader. is_number has to
    // come first, because get<double> throws on a text.
    if (!j.is_number() || !std::isfinite(j.get<double>())) return r.WrongType(key, "a finite number", j);
    out.*Bound = j.get<double>();
    return true;
}

// A numeric key needs both ends, in order, with its default between them;
// a text or true/false has none.
bool CheckRange(const RemoteValue& v, std::string& reason) {
    if (!IsNumeric(v.type)) {
        if (!v.min && !v.max) return true;
        reason = "a " + std::string(RemoteValueTypeName(v.type)) + " has no min or max";
        return false;
    }
    // The dereferences below rely on this return. Equal ends are allowed further down: min 5 and
    // max 5 leave 5 as the single valid value.
    if (!v.min || !v.max) {
        reason = "expected \"min\" and \"max\" (the valid values of the number)";
        return false;
    }
    if (*v.min > *v.max) {
        reason = fmt::format("min {:g} is above max {:g}", *v.min, *v.max);
        return false;
    }
    // InRange writes the reason: 700 with 0 to 600 ends as "default 700 is outside 0 to 600". It
    // answers true for text that is no number, so CheckDefault has to run before this.
    if (!InRange(v, v.defaultValue, reason)) {
        reason = "default " + reason;
        return false;
    }
    return true;
}

// Turns the JSON word into option text, "load" into "fail=load", so that the mapping to AdFailure
// stays in ParseAdOptions. That parser's own error text is dropped for one reported under the key.
bool ReadAdFailure(settings::Reader& r, const Json& j, SimulatedAdSettings& out, const std::string& key) {
    std::string error;
    if (!j.is_string() || !ParseAdOptions("fail=" + j.get<std::string>(), out, error))
        return r.Fail(key, "expected \"none\", \"load\" or \"show\"");
    return true;
}

}  // namespace

const settings::Table<RemoteValue>& SettingsFields(settings::Tag<RemoteValue>) {
    using V = RemoteValue;
    static const settings::Table<V> table{
        {
            settings::Required("key", &V::key),
            settings::Custom<V>("type", ReadRemoteType, nullptr, true),
            settings::Required("defaultValue", &V::defaultValue),
            settings::Custom<V>("min", ReadRemoteBound<&V::min>),
            settings::Custom<V>("max", ReadRemoteBound<&V::max>),
        },
        {
            {[](settings::Reader& r, const V& v, const std::string& prefix) {
                // The failures below are reported under the record's key, so an empty key is
                // caught first and reported under the field's path.
                if (v.key.empty()) return r.Fail(settings::Key(prefix, "key"), "the key is empty");
                std::string reason;
                if (!CheckDefault(v, reason)) return r.Fail(v.key, "default " + reason);
                // Whether min and max must be present depends on the type, so it is settled here
                // and not in their field entries.
                return CheckRange(v, reason) || r.Fail(v.key, reason);
            }},
        }};
    return table;
}

const settings::Table<SimulatedAdSettings>& SettingsFields(settings::Tag<SimulatedAdSettings>) {
    using A = SimulatedAdSettings;
    using settings::Between;
    // ParseAdOptions repeats the limits of fillRate and loadLatencySeconds; changing them here
    // alone would make the two ways of setting them disagree.
    static const settings::Table<A> table{{
        settings::Bounded("fillRate", &A::fillRate, Between(0, 1)),
        settings::Bounded("loadLatencySeconds", &A::loadLatencySeconds, Between(0, 600)),
        settings::Custom<A>("fail", ReadAdFailure),
        settings::Bounded("interstitialCloseDelaySeconds", &A::interstitialCloseDelaySeconds, Between(0, 60)),
        settings::Bounded("rewardedSeconds", &A::rewardedSeconds, Between(0, 120)),
        settings::Bounded("rewardedAfterClose", &A::rewardedAfterClose),
    }};
    return table;
}

const settings::Table<ServicesSettings>& SettingsFields(settings::Tag<ServicesSettings>) {
    using S = ServicesSettings;
    using settings::Between;
    // The upper byte limit, 1 << 30, is 1073741824 and still fits a 32-bit int. The last rule ties
    // two fields together: their own ranges would let a first retry of 10 seconds pass beside a
    // maximum of 5.
    static const settings::Table<S> table{
        {
            settings::Bounded("applicationIdentifier", &S::applicationIdentifier),
            settings::Bounded("ratePage", &S::ratePage),
            settings::Bounded("reachabilityProbeAddress", &S::reachabilityProbeAddress),
            settings::Bounded("reachabilityProbeSeconds", &S::reachabilityProbeSeconds, Between(0, 3600)),
            settings::Bounded("reachabilityTimeoutSeconds", &S::reachabilityTimeoutSeconds, Between(0.01, 30)),
            settings::Bounded("stagesForDeathCountPerStageEvents", &S::stagesForDeathCountPerStageEvents,
                              Between(1, 1000000)),
            settings::Bounded("analyticsFileBytes", &S::analyticsFileBytes, Between(4096, 1 << 30)),
            settings::Bounded("analyticsCollectorUrl", &S::analyticsCollectorUrl),
            settings::Bounded("analyticsBatchSize", &S::analyticsBatchSize, Between(1, 10000)),
            settings::Bounded("analyticsUploadSeconds", &S::analyticsUploadSeconds, Between(0.01, 3600)),
            settings::Bounded("analyticsUploadMaxBackoffSeconds", &S::analyticsUploadMaxBackoffSeconds,
                              Between(0.01, 86400)),
            settings::Bounded("analyticsQueueBytes", &S::analyticsQueueBytes, Between(4096, 1 << 30)),
            settings::Bounded("remoteConfigUrl", &S::remoteConfigUrl),
            settings::Bounded("fetchTimeoutSeconds", &S::fetchTimeoutSeconds, Between(0.1, 120)),
            settings::Records<&S::remoteValues>("remoteValues"),
            settings::Section<&S::ads>("ads"),
            settings::Bounded("debugMediation", &S::debugMediation),
            settings::Bounded("interstitialRetrySeconds", &S::interstitialRetrySeconds, Between(0.1, 600)),
            settings::Bounded("interstitialRetryMaxSeconds", &S::interstitialRetryMaxSeconds, Between(0.1, 3600)),
            settings::Bounded("rewardGraceSeconds", &S::rewardGraceSeconds, Between(0, 10)),
        },
        {
            {[](settings::Reader& r, const S& s, const std::string& prefix) {
                return !s.applicationIdentifier.empty() ||
                       r.Fail(settings::Key(prefix, "applicationIdentifier"), "expected a non-empty text");
            }},
            {[](settings::Reader& r, const S& s, const std::string& prefix) {
                // An empty page is valid and is tested first, so the platform is asked only about
                // an actual text.
                return s.ratePage.empty() || engine::PlatformServices::ResolveOpenableURL(s.ratePage) ||
                       r.Fail(settings::Key(prefix, "ratePage"),
                              "expected an http, https, mailto or market://details?id= address, or nothing");
            }},
            {[](settings::Reader& r, const S& s, const std::string& prefix) {
                const std::string& url = s.analyticsCollectorUrl;
                // rfind starting at 0 can match only at the beginning, which makes this a prefix
                // test; the scheme later in the text does not count.
                return url.empty() || url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 ||
                       r.Fail(settings::Key(prefix, "analyticsCollectorUrl"), "expected an http:// or https:// address");
            }},
            {[](settings::Reader& r, const S& s, const std::string&) {
                std::set<std::string> seen;
                // insert gives false in second when the key is already in the set.
                // RemoteConfigService holds its defaults in a map by key, so two records with one
                // key could not both be kept.
                for (const RemoteValue& v : s.remoteValues)
                    if (!seen.insert(v.key).second) return r.Fail(v.key, "listed twice");
                return true;
            }},
            settings::NotBelow("interstitialRetryMaxSeconds", &S::interstitialRetryMaxSeconds,
                               "interstitialRetrySeconds", &S::interstitialRetrySeconds),
        }};
    return table;
}

namespace {

// null, arrays and objects are not scalars; ParseRemoteConfigBody leaves such members out of a
// fetch, while here they are an error.
bool IsScalar(const Json& j) { return j.is_string() || j.is_number() || j.is_boolean(); }

// Checks the value's kind and stores nothing, hence the unnamed document parameter. The key's own
// type is not tested: 5, "5" and "abc" all pass for any key in the table.
bool ReadRemoteScalar(settings::Reader& r, const Json& j, RemoteConfigDocument&, const std::string& key) {
    return IsScalar(j) || r.WrongType(key, "a text, a number or true/false", j);
}

}  // namespace

const settings::Table<RemoteConfigDocument>& SettingsFields(settings::Tag<RemoteConfigDocument>) {
    using D = RemoteConfigDocument;
    static const settings::Table<D> table{{
        settings::Custom<D>("MinFloorsToRevivePercent", ReadRemoteScalar),
        settings::Custom<D>("RestartButtonDelay", ReadRemoteScalar),
        settings::Custom<D>("SecondsBetweenInterstitial", ReadRemoteScalar),
        settings::Custom<D>("FloorsBetweenInterstitial", ReadRemoteScalar),
        settings::Custom<D>("FirstInterstitialAfterStageCount", ReadRemoteScalar),
        settings::Custom<D>("InterstitialAfterDeathCount", ReadRemoteScalar),
        settings::Custom<D>("Difficulties", ReadRemoteScalar),
        settings::Custom<D>("TestName", ReadRemoteScalar),
        settings::Custom<D>("RemoteVersion", ReadRemoteScalar),
    }};
    return table;
}

// Reads a list such as "fill=0.5,latency=2,fail=load". Options not named keep their present
// values, a repeated name takes its last value, and empty text changes nothing.
bool ParseAdOptions(std::string_view text, SimulatedAdSettings& settings, std::string& error) {
    // Changes go to a copy, so "fill=0.5,latency=900" fails without leaving the new fill rate
    // behind.
    SimulatedAdSettings s = settings;
    std::size_t pos = 0;
    // pos may equal the size, as after the comma in "fill=1,", and gives an empty item; beyond the
    // size substr would throw.
    while (pos <= text.size()) {
        // Without a further comma, find gives npos and min makes it the text's length. In
        // "fail=load,fill=1" the first comma is 9 and pos becomes 10; the second item then ends at
        // 16.
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        const std::string_view item = text.substr(pos, comma - pos);
        pos = comma + 1;
        if (item.empty()) {
            if (comma >= text.size()) break;
            continue;
        }
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            error = "\"" + std::string(item) + "\": expected name=value";
            return false;
        }
        const std::string_view name = item.substr(0, eq);
        const std::string_view value = item.substr(eq + 1);
        if (name == "fill" || name == "latency") {
            const auto d = ParseRemoteDouble(value);
            const double max = name == "fill" ? 1.0 : 600.0;
            // NaN would pass both comparisons, but ParseRemoteDouble has already refused it. 1.5
            // is too high for fill and fine for latency.
            if (!d || *d < 0.0 || *d > max) {
                error = std::string(name) + ": expected a number from 0 to " + (name == "fill" ? "1" : "600");
                return false;
            }
            (name == "fill" ? s.fillRate : s.loadLatencySeconds) = static_cast<float>(*d);
        } else if (name == "fail") {
            if (value == "none") s.fail = AdFailure::None;
            else if (value == "load") s.fail = AdFailure::Load;
            else if (value == "show") s.fail = AdFailure::Show;
            else {
                error = "fail: expected show, load or none";
                return false;
            }
        } else {
            // The other fields of SimulatedAdSettings cannot be set through this text, and an item
            // such as "=1" ends here with an empty name.
            error = "\"" + std::string(name) + "\": expected fill, latency or fail";
            return false;
        }
        if (comma >= text.size()) break;
    }
    settings = s;
    return true;
}

// The template argument leads to the ServicesSettings table above, so text in memory and the scene
// file loaded below meet the same bounds and rules.
std::optional<ServicesSettings> ReadServicesSettings(std::string_view text, const std::string& file,
                                                     std::string& error) {
    return settings::ReadText<ServicesSettings>(text, file, error);
}

std::optional<ServicesSettings> LoadServicesSettings(std::string& error) {
    return settings::LoadSceneFile<ServicesSettings>(ServicesSettings::FILE_NAME, error);
}

}  // namespace game
