/*
 * Holds the texts under which events and their parameters are reported. As static constexpr
 * members they are implicitly inline, so any number of source files can include them without a
 * separate definition.
 */
#pragma once
// Analytics event and parameter names: the one list of them.

#include <string_view>

namespace game {

struct AnalyticsKeys {
    static constexpr std::string_view FIRST_LAUNCH = "first_launch";
    static constexpr std::string_view FIRST_SESSION_STAGE_COUNT = "first_session_stage_count";
    static constexpr std::string_view FIRST_SESSION_DEATH_COUNT = "first_session_death_count";
    static constexpr std::string_view NEW_STAGE = "new_stage";
    static constexpr std::string_view DEATH_COUNT_PER_STAGE_PREFIX = "death_count_per_stage_";
    // The text, not the identifier, is what a service writes to its file. Renaming the constant
    // changes no data, while editing the text starts a new event name.
    static constexpr std::string_view FLOORS_COUNT_PER_DEATH = "slings_count_per_death";
    static constexpr std::string_view REVIVE_SHOW = "revive_show";
    static constexpr std::string_view REVIVE_BUTTON_CLICK = "revive_button_click";
    static constexpr std::string_view FIRST_VIDEO_STAGE = "first_video_stage";
    static constexpr std::string_view FIRST_VIDEO_DEATH = "first_video_death";
    static constexpr std::string_view REWARDED_VIDEO_WANT = "rewarded_video_want";
    static constexpr std::string_view REWARDED_VIDEO_START_SHOW = "rewarded_video_start_show";
    static constexpr std::string_view REWARDED_VIDEO_FINISH_SHOW = "rewarded_video_finish_show";
    static constexpr std::string_view INTERSTITAL_WANT = "interstitial_want";
    static constexpr std::string_view INTERSTITAL_SHOW = "interstitial_show";
    // The preference key of the remote configuration version.
    static constexpr std::string_view REMOTE_VERSION = "remote_version";

    // AnalyticsParameters holds std::string keys, and a string_view doesn't convert to one
    // implicitly, so a sender has to build the string explicitly.
    struct ParametersKeys {
        static constexpr std::string_view STAGE = "stage_";
        static constexpr std::string_view DEATH_COUNT = "death_count_";
        static constexpr std::string_view FLOORS = "slings_count";
    };
};

}  // namespace game
