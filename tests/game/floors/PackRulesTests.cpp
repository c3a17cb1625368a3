// The pack rules the game and `validate-packs` share: one row per rule the
// game used to play through silently.

#include "game/floors/PackRules.h"

#include <gtest/gtest.h>

#include "game/floors/PackJson.h"

namespace game {
namespace {

// One row of the rule table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits only.
struct RuleCase {
    const char* name;
    const char* floor;    // one floor object
    const char* problem;  // the one expected line, after "p: "
};

class PackRule : public ::testing::TestWithParam<RuleCase> {};

// Puts the broken floor behind a good one, which is why the expected texts say floor 1. Exactly
// one problem may come out, so each row has to be correct in every respect but the one it tests.
TEST_P(PackRule, IsBrokenOnceWithFloorFieldAndReason) {
    const std::string text = std::string(R"({"id": 0, "floors": [{"height": 5}, )") + GetParam().floor + "]}";
    const PackReadResult read = PackJson::Read(text);
    ASSERT_TRUE(read.pack);
    // The reader's problems go in and come out in the same list. The WrongType row relies on this:
    // its height is reported once, by the reader, and the empty height put in its place is not
    // reported again.
    const auto problems = PackRules::Check(*read.pack, read.problems, PackLimits{});
    // The message is built only on failure, when the list is either empty or has at least two
    // entries, so problems[1] exists whenever it is reached.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : FormatProblem("p", problems[1]));
    EXPECT_EQ(FormatProblem("p", problems[0]), std::string("p: ") + GetParam().problem);
}

// A valid view for rows about something else; without it they would also report an empty obstacle.
// It expands to a string literal that joins the literals on either side.
#define VIEW R"("view": {"shape": 0, "size": {"x": 1, "y": 1, "z": 1}})"
// Takes the two x values as string literals, not numbers, because they are joined to the
// surrounding text at compile time.
#define SLING(l, r) \
    R"({"height": 5, "slingData": {"useCustomSling": true, "leftPointPosition": {"x": )" l \
    R"(, "y": 0, "z": 0}, "rightPointPosition": {"x": )" r R"(, "y": 0, "z": 0}}})"

// The limits in the texts come from a default PackLimits: a playfield from -4 to 4 and a transit
// floor of 16, which makes 16 - 1 = 15 the tallest floor. For the spacing row, the path from x =
// -3 to x = 3 is 6 long, so a spacing of 7 is too much.
INSTANTIATE_TEST_SUITE_P(
    Rules, PackRule,
    ::testing::Values(
        RuleCase{"ZeroWidthSling", SLING("1", "1"), "floor 1: slingData: zero-width custom sling: both anchors at x = 1"},
        RuleCase{"ReversedSling", SLING("2", "-2"),
                 "floor 1: slingData: reversed custom sling: the left anchor (x = 2) is right of the right one (x = -2)"},
        RuleCase{"SlingOffTheLeft", SLING("-4.5", "2"),
                 "floor 1: slingData.leftPointPosition.x: anchor x = -4.5 is off the screen (the playfield spans -4 "
                 "to 4)"},
        RuleCase{"SlingOffTheRight", SLING("-2", "6"),
                 "floor 1: slingData.rightPointPosition.x: anchor x = 6 is off the screen (the playfield spans -4 to "
                 "4)"},
        RuleCase{"CurveBeyondTheList",
                 R"({"height": 5, "obst": [{"moveType": 0, "patrolData": {"wp": [{"x": -1}, {"x": 1}], "vel": [1, 1],
                     "ease": [0, 32]}, )" VIEW "}]}",
                 "floor 1: obst[0].patrolData.ease[1]: easing curve 32 is not one of the 32 (0 to 31)"},
        RuleCase{"NegativeCurve",
                 R"({"height": 5, "spawners": [{"dist": {"x": 1, "y": 0, "z": 0}, "steps": {"wp": [{"x": -3},
                     {"x": 3}], "vel": [1], "ease": [-1]}, )" VIEW "}]}",
                 "floor 1: spawners[0].steps.ease[0]: easing curve -1 is not one of the 32 (0 to 31)"},
        RuleCase{"SpacingLongerThanThePath",
                 R"({"height": 5, "spawners": [{"dist": {"x": 0, "y": 7, "z": 0}, "steps": {"wp": [{"x": -3},
                     {"x": 3}], "vel": [1]}, )" VIEW "}]}",
                 "floor 1: spawners[0].dist: spacing 7 is longer than the path (6): the stream stalls"},
        RuleCase{"SpeedZero",
                 R"({"height": 5, "obst": [{"moveType": 1, "patrolData": {"wp": [{"x": -1}, {"x": 1}], "vel": [0]},
                     )" VIEW "}]}",
                 "floor 1: obst[0].patrolData.vel[0]: speed 0 never ends the segment"},
        RuleCase{"NoView", R"({"height": 5, "obst": [{"moveType": 0, "patrolData": {"wp": [{"x": -1}, {"x": 1}]}}]})",
                 "floor 1: obst[0]: empty obstacle: no view"},
        RuleCase{"EndsTheStageEarly", R"({"height": 20})",
                 "floor 1: height: height 20 is taller than 15 (transit floor height 16 less 1)"},
        RuleCase{"WrongType", R"({"height": "tall"})", "floor 1: height: expected a number, got string"}),
    [](const auto& info) { return std::string(info.param.name); });

#undef VIEW
#undef SLING

TEST(PackRules, WellFormedSlingsAndStreamsPass) {
    // Sits right on the limits, which are inclusive: an anchor at x = -4, a spacing of 6 on a path
    // of length 6, and curve 31, the last one. The second floor's anchors are reversed and off the
    // screen, but its custom sling is switched off.
    const char* text = R"({"floors": [
        {"height": 5, "slingData": {"useCustomSling": true, "leftPointPosition": {"x": -4, "y": 0, "z": 0},
                                    "rightPointPosition": {"x": 1.5, "y": 1, "z": 0}}},
        {"height": 5, "slingData": {"useCustomSling": false, "leftPointPosition": {"x": 3, "y": 0, "z": 0},
                                    "rightPointPosition": {"x": -9, "y": 0, "z": 0}}},
        {"height": 5, "spawners": [{"dist": {"x": 6, "y": 0, "z": 0}, "steps": {"wp": [{"x": -3}, {"x": 3}],
                                    "vel": [1], "ease": [31]}, "view": {"size": {"x": 1, "y": 1, "z": 1}}}]}]})";
    const PackReadResult read = PackJson::Read(text);
    ASSERT_TRUE(read.pack);
    PackCounts counts;
    const auto problems = PackRules::Check(*read.pack, read.problems, PackLimits{}, &counts);
    // front() is reached only when the check fails, and then the list is not empty.
    EXPECT_TRUE(problems.empty()) << FormatProblem("p", problems.front());
    EXPECT_EQ(counts.customSlings, 1) << "a full-width floor's stored anchors are not used, so not judged";
    EXPECT_EQ(counts.spawners, 1);
}

}  // namespace
}  // namespace game
