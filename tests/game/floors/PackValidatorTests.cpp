/*
 * Runs the pack validator over files and texts and compares its report line by line. For each file
 * the problems come first, one per line, followed by a summary with the counts and either "ok" or
 * the number of problems; the return code is 0 only if no file has a problem. The shipped packs
 * have to pass, while the broken packs in the test data have to fail in known ways. Single rules
 * are tried on short texts through CheckText, which returns the report as a value instead of
 * printing it.
 */
#include "game/tools/PackValidator.h"

#include <sstream>

#include <gtest/gtest.h>

namespace game {
namespace {

const std::string PACKS = std::string(UPSLING_TEST_DATA) + "/packs/";
const std::string SHIPPED = std::string(UPSLING_TEST_ASSETS) + "/resources/";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PackValidatorTest, ShippedPacksAreClean) {
    std::ostringstream out;
    const int code = ValidatePacks({SHIPPED + "easyPack.txt", SHIPPED + "mediumPack.txt", SHIPPED + "hardPack.txt"},
                                   PackValidator::DEFAULT_TRANSIT_FLOOR_HEIGHT, out);
    EXPECT_EQ(code, 0) << out.str();
    const auto lines = Lines(out.str());
    // Three files and three lines: a pack with no problems prints just its summary.
    ASSERT_EQ(lines.size(), 3u) << out.str();
    for (const auto& line : lines) EXPECT_TRUE(line.ends_with(": ok")) << line;
    // These counts describe the shipped medium pack, so editing its levels means updating them
    // here.
    EXPECT_NE(lines[1].find("mediumPack.txt: 25 floors, 32 obstacles, 6 spawners, 6 custom slings: ok"), std::string::npos)
        << lines[1];
}

TEST(PackValidatorTest, BrokenFieldsAreReportedOneLineEach) {
    const std::string file = PACKS + "broken_fields.txt";
    std::ostringstream out;
    EXPECT_EQ(ValidatePacks({file}, 16.0f, out), 1);
    // The order matters, as the lists are compared whole: by floor, and within a floor height,
    // obstacles, then spawners. The problems of floor 5 come from reading the fields and the
    // earlier ones from the rules, yet both end up in one sequence. The unreadable height of floor
    // 5 is listed once and not also as a height of 0.
    std::vector<std::string> expected = {
        "floor 1: height: height 15.5 is taller than 15 (transit floor height 16 less 1)",
        "floor 2: height: height 0 is not positive",
        "floor 3: obst[0].patrolData.vel[1]: speed 0 never ends the segment",
        "floor 3: obst[1].patrolData.vel[0]: negative speed -1 never ends the segment",
        "floor 3: obst[2].patrolData.vel[0]: speed 0 leaves the obstacle all but standing",
        "floor 4: obst[0].patrolData.wp: empty obstacle: fewer than 2 waypoints (1)",
        "floor 4: obst[1].view.size: empty shape: size is (0, 0, 0)",
        "floor 4: obst[2]: empty obstacle: no view",
        "floor 4: obst[3].moveType: move type 3 is unknown: no mover is built for it",
        "floor 4: spawners[0].dist: empty spawner: spacing 0.005 is shorter than 0.01",
        "floor 4: spawners[1].steps.vel[0]: speed 0 never ends the segment",
        "floor 4: spawners[2]: empty spawner: no steps",
        "floor 5: height: expected a number, got string",
        "floor 5: obst[0].patrolData.wp[0].x: 1e+07 is out of range (magnitude above 1e+06)",
        "floor 5: obst[0].view.size.y: expected a number, got string",
    };
    for (auto& line : expected) line = file + ": " + line;
    // The total has to match the number of lines above. A count of one is written in the singular,
    // as in "1 custom sling".
    expected.push_back(file + ": 6 floors, 9 obstacles, 3 spawners, 1 custom sling: 15 problems");
    EXPECT_EQ(Lines(out.str()), expected) << out.str();
}

TEST(PackValidatorTest, TextThatIsNotJsonNamesLineAndColumn) {
    const std::string file = PACKS + "broken_syntax.txt";
    std::ostringstream out;
    EXPECT_EQ(ValidatePacks({file}, 16.0f, out), 1);
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 2u) << out.str();
    // rfind with position 0 can match only at the start, so this tests the beginning and leaves
    // the rest of the parser's message open.
    EXPECT_EQ(lines[0].rfind(file + ": line 4, column 46: syntax error while parsing object", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], file + ": not readable as a pack: 1 problem");
}

TEST(PackValidatorTest, EveryFileIsCheckedAndAMissingOneFails) {
    const std::string missing = PACKS + "no_such_pack.txt";
    std::ostringstream out;
    // The missing file comes first on purpose: stopping there would lose the report on the second,
    // and the good second file must not turn the result back to 0.
    EXPECT_EQ(ValidatePacks({missing, SHIPPED + "easyPack.txt"}, 16.0f, out), 1);
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u) << out.str();
    EXPECT_EQ(lines[0], missing + ": cannot open the file");
    EXPECT_EQ(lines[1], missing + ": not readable as a pack: 1 problem");
    EXPECT_TRUE(lines[2].ends_with(": ok")) << lines[2];
}

TEST(PackValidatorTest, SpeedsCountAsTheMoverUsesThem) {
    // Patrol paths loop (one speed per waypoint), step paths do not (one per
    // segment); a shorter list falls back to max(0.01, vel[0]) for every
    // segment, so only its first entry counts, and a 0 there is a crawl.
    struct Case {
        const char* obstacle;
        int problems;
    };
    // With three waypoints a patrol needs three speeds, so in the first row the closing 0 is used
    // and reported. The second row has only two, falls back to max(0.01, 1) = 1 and never uses its
    // 0. A step path needs two: the third row uses its 0, while the fifth has it left over. The
    // fourth falls back to 0.01, the crawl. In the last row the list is complete, so 0.001 is used
    // as it stands and passes, being above zero.
    const Case cases[] = {
        {R"({"moveType": 0, "patrolData": {"wp": [{"x": 0}, {"x": 1}, {"x": 2}], "vel": [1, 1, 0]}})", 1},
        {R"({"moveType": 0, "patrolData": {"wp": [{"x": 0}, {"x": 1}, {"x": 2}], "vel": [1, 0]}})", 0},
        {R"({"moveType": 1, "patrolData": {"wp": [{"x": 0}, {"x": 1}, {"x": 2}], "vel": [1, 0]}})", 1},
        {R"({"moveType": 1, "patrolData": {"wp": [{"x": 0}, {"x": 1}, {"x": 2}], "vel": [0]}})", 1},
        {R"({"moveType": 1, "patrolData": {"wp": [{"x": 0}, {"x": 1}, {"x": 2}], "vel": [1, 2, 0]}})", 0},
        {R"({"moveType": 0, "patrolData": {"wp": [{"x": 0}, {"x": 1}], "vel": [0.001, 3]}})", 0},
    };
    for (const auto& c : cases) {
        std::string withView = c.obstacle;
        // Inserted just before the closing brace of the obstacle. Without a view each row would
        // have one problem more than the speeds account for.
        withView.insert(withView.size() - 1, R"(, "view": {"size": {"x": 1, "y": 1, "z": 1}})");
        const std::string text = R"({"floors": [{"height": 5, "obst": [)" + withView + "]}]}";
        const auto report = PackValidator::CheckText("p", text, 16.0f);
        EXPECT_EQ(static_cast<int>(report.problems.size()), c.problems) << c.obstacle;
    }
}

TEST(PackValidatorTest, TransitHeightIsAParameter) {
    const std::string text = R"({"floors": [{"height": 6.5}, {"height": 6}]})";
    EXPECT_EQ(PackValidator::CheckText("p", text, 16.0f).problems.size(), 0u);
    // The tallest floor allowed is now 7 - 1 = 6, so 6.5 is reported while 6 itself still passes.
    const auto report = PackValidator::CheckText("p", text, 7.0f);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0], "p: floor 0: height: height 6.5 is taller than 6 (transit floor height 7 less 1)");
}

TEST(PackValidatorTest, AbsurdSizesAreReportedNotFatal) {
    std::string obst;
    for (int i = 0; i < 10001; ++i) obst.append(i ? ",{}" : "{}");
    std::string text = R"({"floors": [{"height": 5, "obst": [)";
    text.append(obst).append("]}]}");
    const auto report = PackValidator::CheckText("p", text, 16.0f);
    // The empty obstacles can break rules of their own, so the number of problems is left open and
    // only the first, about the length of the list, is compared.
    ASSERT_FALSE(report.problems.empty());
    EXPECT_EQ(report.problems[0], "p: floor 0: obst: too many entries (10001, at most 10000); the rest are ignored");
    // Counted after the cut, so the entry beyond the limit is not included.
    EXPECT_EQ(report.obstacles, 10000);
}

}  // namespace
}  // namespace game
