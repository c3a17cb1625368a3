/*
 * Describes each settings struct as a table of rows that tie a key to a field, its default and,
 * for numbers, its allowed range. The constructors fill the fields from the same tables, so a
 * default is written in one place only. Loading goes through the shared scene file reader, which
 * is given the top-level type.
 */
#include "game/ui/ShellSettings.h"

namespace game {

using namespace settings;

const Table<FadeTiming>& SettingsFields(Tag<FadeTiming>) {
    using S = FadeTiming;
    // A function-local static is built on the first call, so a constructor may use the table
    // however early it runs.
    static const Table<S> table{{
        Row("duration", &S::duration, 0.3f, Between(0, 10)),
        Row("delay", &S::delay, 0.2f, Between(0, 10)),
    }};
    return table;
}

const Table<CountdownSettings>& SettingsFields(Tag<CountdownSettings>) {
    using S = CountdownSettings;
    // A countdown too short to read would take the offer away unseen.
    static const Table<S> table{{
        Row("time", &S::time, 5.0f, Between(0.5, 60)),
        Row("delay", &S::delay, 0.0f, Between(0, 10)),
    }};
    return table;
}

const Table<RevivePopupSettings>& SettingsFields(Tag<RevivePopupSettings>) {
    using S = RevivePopupSettings;
    // The two easing rows take no range because they hold enum values.
    static const Table<S> table{{
        Row("fade", &S::fade, 0.3f, Between(0, 10)),
        Row("time", &S::time, 5.0f, Between(0.5, 60)),
        Row("delay", &S::delay, 0.0f, Between(0, 10)),
        Row("maxScale", &S::maxScale, 1.15f, Between(0.1, 10)),
        Row("pulseUpTime", &S::pulseUpTime, 0.3f, Between(0, 60)),
        Row("pulseDownTime", &S::pulseDownTime, 0.3f, Between(0, 60)),
        Row("pulseInterval", &S::pulseInterval, 0.4f, Between(0, 600)),
        Row("easeUp", &S::easeUp, EaseType::EaseOutQuad),
        Row("easeDown", &S::easeDown, EaseType::EaseInQuad),
    }};
    return table;
}

const Table<ShellSettings>& SettingsFields(Tag<ShellSettings>) {
    using S = ShellSettings;
    // A section nests a struct that has its own table, so its rows and ranges stay with that type.
    static const Table<S> table{{
        Row("topControlsFade", &S::topControlsFade, 0.25f, Between(0, 10)),
        Row("pauseFade", &S::pauseFade, 0.2f, Between(0, 10)),
        Row("buttonHitSlop", &S::buttonHitSlop, 60.0f, Between(0, 300)),
        Section<&S::dragTip>("dragTip"),
        Section<&S::resultTimer>("resultTimer"),
        Section<&S::resurrect>("resurrect"),
    }};
    return table;
}

FadeTiming::FadeTiming() { SettingsFields(Tag<FadeTiming>{}).Defaults(*this); }
CountdownSettings::CountdownSettings() { SettingsFields(Tag<CountdownSettings>{}).Defaults(*this); }
RevivePopupSettings::RevivePopupSettings() { SettingsFields(Tag<RevivePopupSettings>{}).Defaults(*this); }
// The nested members are constructed before this body runs, so they already have their own
// defaults by then.
ShellSettings::ShellSettings() { SettingsFields(Tag<ShellSettings>{}).Defaults(*this); }

std::optional<ShellSettings> LoadShellSettings(std::string& error) {
    return LoadSceneFile<ShellSettings>(ShellSettings::FILE_NAME, error);
}

}  // namespace game
