#pragma once
// assets/scene/shell.json: the timings of the menu, the top controls and the
// popups (fades, countdowns, the revive popup's pulse) and the buttons' hit
// margin. Read by the one settings reader.

#include <optional>
#include <string>
#include <string_view>

#include "game/floors/LevelData.h"
#include "game/util/Settings.h"

namespace game {

struct FadeTiming {
    FadeTiming();
    float duration{}, delay{};  // seconds
};

struct CountdownSettings {
    CountdownSettings();
    float time{}, delay{};  // seconds; the delay waits after the popup's fade-in
};

struct RevivePopupSettings {
    RevivePopupSettings();
    float fade{};  // seconds
    float time{}, delay{};
    float maxScale{};
    float pulseUpTime{}, pulseDownTime{}, pulseInterval{};
    EaseType easeUp{}, easeDown{};
};

struct ShellSettings {
    static constexpr const char* FILE_NAME = "shell.json";
    ShellSettings();
    float topControlsFade{};  // seconds
    float pauseFade{};        // seconds
    float buttonHitSlop{};    // canvas units around a button that still press it
    FadeTiming dragTip;
    CountdownSettings resultTimer;
    RevivePopupSettings resurrect;
};

const settings::Table<FadeTiming>& SettingsFields(settings::Tag<FadeTiming>);
const settings::Table<CountdownSettings>& SettingsFields(settings::Tag<CountdownSettings>);
const settings::Table<RevivePopupSettings>& SettingsFields(settings::Tag<RevivePopupSettings>);
const settings::Table<ShellSettings>& SettingsFields(settings::Tag<ShellSettings>);

std::optional<ShellSettings> LoadShellSettings(std::string& error);

}  // namespace game
