/*
 * Pins down how pack text becomes floor records and back. PackJson::Read has two outcomes: text
 * that is not a JSON object gives no pack and one problem, while a bad field inside an object
 * gives a pack with an empty value in that place and a problem that names it. The read tests
 * therefore assert r.pack first, then the problems, then the records. The write tests send one
 * full pack through Write and Read and compare the two field by field.
 */
#include "game/floors/PackJson.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Needs a pack with a floor list, so callers assert r.pack first; an index past the end throws
// from at(). The reference points into r's records, so r must outlive it.
const FloorData& FloorAt(const PackReadResult& r, std::size_t i) {
    return *(*r.pack->floors).at(i);
}

// Joins the formatted problems for failure messages, so a test that expected none shows what was
// reported. Gives an empty string when there are none.
std::string AllProblems(const PackReadResult& r) {
    std::string text;
    for (const auto& p : r.problems) text += FormatProblem("pack", p) + "\n";
    return text;
}

// The absent parts take two forms: slingData is a null pointer, while obst and spawners are empty
// lists that can be looped over without a check.
TEST(PackJsonReadTest, AFloorMayOmitSlingObstaclesAndSpawners) {
    const auto r = PackJson::Read(R"({"id": 1, "floors": [{"id": 3, "name": "Bare", "height": 5.5}]})");
    ASSERT_TRUE(r.pack);
    EXPECT_TRUE(r.problems.empty()) << AllProblems(r);
    EXPECT_EQ(r.pack->id, LevelPackType::Medium);
    ASSERT_EQ(r.pack->FloorCount(), 1);
    const FloorData& f = FloorAt(r, 0);
    EXPECT_EQ(f.id, 3);
    EXPECT_EQ(f.name, "Bare");
    EXPECT_FLOAT_EQ(f.height, 5.5f);
    EXPECT_EQ(f.slingData, nullptr);
    EXPECT_TRUE(f.obst.empty());
    EXPECT_TRUE(f.spawners.empty());
}

// A null field counts as a missing one and is not a problem: name becomes "" and the numbers
// become 0. An empty object is different from a missing one, so slingData {} gives a record with
// its defaults, while the missing view stays a null pointer.
TEST(PackJsonReadTest, MissingAndNullKeysGiveEmptyValues) {
    const auto r = PackJson::Read(R"({"floors": [
        {"name": null, "obst": [{"patrolData": {"wp": [{"x": 1}]}}], "spawners": null, "slingData": {}}
    ]})");
    ASSERT_TRUE(r.pack);
    EXPECT_TRUE(r.problems.empty()) << AllProblems(r);
    EXPECT_EQ(r.pack->id, LevelPackType::Easy);
    const FloorData& f = FloorAt(r, 0);
    EXPECT_EQ(f.id, 0);
    EXPECT_EQ(f.name, "");
    EXPECT_EQ(f.height, 0.0f);
    ASSERT_EQ(f.obst.size(), 1u);
    EXPECT_EQ(f.obst[0].moveType, MoveType::Patrol);
    EXPECT_EQ(f.obst[0].view, nullptr);
    ASSERT_NE(f.obst[0].patrolData, nullptr);
    ASSERT_EQ(f.obst[0].patrolData->wp.size(), 1u);
    EXPECT_EQ(f.obst[0].patrolData->wp[0], engine::Vec2(1.0f, 0.0f));
    ASSERT_NE(f.slingData, nullptr);
    EXPECT_FALSE(f.slingData->useCustomSling);

    // The floor list is optional, so a missing list and an empty one can be told apart, though
    // only the empty one is asked for its count here.
    const auto noFloors = PackJson::Read(R"({"id": 2})");
    ASSERT_TRUE(noFloors.pack);
    EXPECT_FALSE(noFloors.pack->floors.has_value()) << "a missing list stays absent";
    const auto emptyFloors = PackJson::Read(R"({"id": 2, "floors": []})");
    ASSERT_TRUE(emptyFloors.pack && emptyFloors.pack->floors.has_value());
    EXPECT_EQ(emptyFloors.pack->FloorCount(), 0);
}

// Reading checks the type of a value, not its meaning. Enum numbers such as 57, 9, 7 and 77 are
// cast and kept, and three points with a single speed are no problem, so code that uses a pack
// must cope with unknown enum values and with lists of unequal length.
TEST(PackJsonReadTest, ShortSpeedAndCurveListsAndUnknownEnumValuesAreKept) {
    const auto r = PackJson::Read(R"({"id": 57, "floors": [{"height": 6, "obst": [{
        "moveType": 9,
        "patrolData": {"wp": [{"x": -3, "y": 2}, {"x": 3, "y": 2}, {"x": 0, "y": 4}], "vel": [2.5], "ease": [77]},
        "view": {"shape": 7, "size": {"x": 1, "y": 1, "z": 1}}
    }]}]})");
    ASSERT_TRUE(r.pack);
    EXPECT_TRUE(r.problems.empty()) << AllProblems(r);
    EXPECT_EQ(static_cast<int>(r.pack->id), 57);
    const ObstacleData& o = FloorAt(r, 0).obst.at(0);
    EXPECT_EQ(static_cast<int>(o.moveType), 9);
    EXPECT_EQ(static_cast<int>(o.view->shape), 7);
    EXPECT_EQ(o.patrolData->wp.size(), 3u);
    EXPECT_EQ(o.patrolData->vel, std::vector<float>{2.5f});
    ASSERT_EQ(o.patrolData->ease.size(), 1u);
    EXPECT_EQ(static_cast<int>(o.patrolData->ease[0]), 77);
}

TEST(PackJsonReadTest, TextThatIsNotJsonGivesLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        int column;
        const char* reason;  // part of the reason
    };
    const Case cases[] = {
        // The position is the last character read of the offending token.
        {"{\n  \"id\": 0,\n  \"floors\": [\n    {\"id\": 1 \"name\": \"x\"}\n  ]\n}", 4, 19, "unexpected string literal"},
        {"{\"id\": 0,", 1, 10, "unexpected end of input"},
        {"", 1, 1, "unexpected end of input"},
        {"{\"id\": 0}\n\nx", 3, 1, "expected end of input"},
        {"{\"floors\": [{\"height\": 1e400}]}", 1, 28, "number overflow"},
        {"{\"name\": \"\xff\"}", 1, 11, "UTF-8"},
    };
    for (const auto& c : cases) {
        const auto r = PackJson::Read(c.text);
        EXPECT_FALSE(r.pack) << c.text;
        ASSERT_EQ(r.problems.size(), 1u) << c.text;
        const PackProblem& p = r.problems[0];
        EXPECT_EQ(p.line, c.line) << c.text;
        EXPECT_EQ(p.column, c.column) << c.text;
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << p.reason;
        // The library starts its messages with a bracketed exception name, which means nothing to
        // someone editing a pack, so Read has to strip it.
        EXPECT_EQ(p.reason.find("json.exception"), std::string::npos) << "library prefix leaks: " << p.reason;
    }
    // A syntax problem is formatted with its line and column, where a field problem has the floor
    // number and the field path.
    EXPECT_EQ(FormatProblem("easyPack.txt", PackJson::Read("{\"id\": 0,").problems[0]),
              "easyPack.txt: line 1, column 10: syntax error while parsing object key - unexpected end of input; "
              "expected string literal");
}

// All four texts are valid JSON, so there is no position to report. The top level is the one place
// where a wrong type costs the whole pack; further down it costs just the value concerned.
TEST(PackJsonReadTest, JsonThatIsNotAnObjectIsNoPack) {
    for (const char* text : {"[1, 2]", "42", "\"pack\"", "null"}) {
        const auto r = PackJson::Read(text);
        EXPECT_FALSE(r.pack) << text;
        ASSERT_EQ(r.problems.size(), 1u) << text;
        EXPECT_NE(r.problems[0].reason.find("must be a JSON object"), std::string::npos) << r.problems[0].reason;
    }
}

TEST(PackJsonReadTest, BadFieldsAreReportedWithTheirPathAndGetEmptyValues) {
    struct Case {
        const char* floorJson;  // the first floor
        const char* field;
        const char* reason;
    };
    // Field paths start at the floor, not at the pack, and list entries carry their index from 0.
    // For the last case the floor itself is the wrong type, so the path is empty. An id of
    // 10000000000 is a whole number but too large for 32 bits, which makes it out of range rather
    // than a wrong type.
    const Case cases[] = {
        {R"({"height": "tall"})", "height", "expected a number, got string"},
        {R"({"height": 2e6})", "height", "out of range"},
        {R"({"height": -2000000})", "height", "out of range"},
        {R"({"name": 5})", "name", "expected a string, got number"},
        {R"({"id": 1.5})", "id", "expected an integer, got 1.5"},
        {R"({"id": 10000000000})", "id", "out of range"},
        {R"({"obst": {}})", "obst", "expected an array, got object"},
        {R"({"obst": [3]})", "obst[0]", "expected an object, got number"},
        {R"({"obst": [{"moveType": "patrol"}]})", "obst[0].moveType", "expected an integer, got string"},
        {R"({"obst": [{"patrolData": {"vel": [1, "fast"]}}]})", "obst[0].patrolData.vel[1]", "expected a number"},
        {R"({"obst": [{"patrolData": {"wp": [{"x": 1}, [2, 3]]}}]})", "obst[0].patrolData.wp[1]", "expected an object, got array"},
        {R"({"obst": [{"patrolData": {"ease": [true]}}]})", "obst[0].patrolData.ease[0]", "expected an integer, got boolean"},
        {R"({"obst": [{"view": {"size": {"x": true}}}]})", "obst[0].view.size.x", "expected a number, got boolean"},
        {R"({"obst": [{"view": {"color": "red"}}]})", "obst[0].view.color", "expected an object, got string"},
        {R"({"spawners": [{"steps": 5}]})", "spawners[0].steps", "expected an object, got number"},
        {R"({"spawners": [{"dist": {"z": "far"}}]})", "spawners[0].dist.z", "expected a number"},
        {R"({"slingData": {"useCustomSling": 1}})", "slingData.useCustomSling", "expected true or false, got 1"},
        {R"({"slingData": []})", "slingData", "expected an object, got array"},
        {R"(7)", "", "expected an object, got number"},
    };
    for (const auto& c : cases) {
        // A good floor after the bad one must load untouched.
        const std::string text = std::string(R"({"id": 0, "floors": [)") + c.floorJson +
                                 R"(, {"name": "next", "height": 5}]})";
        const auto r = PackJson::Read(text);
        ASSERT_TRUE(r.pack) << c.floorJson;
        // Exactly one: a bad value must not set off further reports about the record that holds
        // it.
        ASSERT_EQ(r.problems.size(), 1u) << c.floorJson << "\n" << AllProblems(r);
        const PackProblem& p = r.problems[0];
        EXPECT_EQ(p.floor, 0) << c.floorJson;
        EXPECT_EQ(p.field, c.field) << c.floorJson;
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << c.floorJson << ": " << p.reason;
        // The bad floor keeps its place in the list, even when it is a bare 7. If it were dropped,
        // later floors would move down and the floor numbers in reports would no longer match the
        // text.
        ASSERT_EQ(r.pack->FloorCount(), 2) << c.floorJson;
        EXPECT_EQ(FloorAt(r, 1).name, "next") << c.floorJson;
        EXPECT_EQ(FloorAt(r, 1).height, 5.0f) << c.floorJson;
    }
}

// The damage stays as small as the value. A bad y becomes 0 and leaves x alone, giving (1, 0), and
// the next point is read in full. A bad view becomes a null pointer, as if it were missing, while
// moveType beside it survives.
TEST(PackJsonReadTest, WrongTypedFieldTakesItsEmptyValueAndNeighboursSurvive) {
    const auto r = PackJson::Read(R"({"floors": [{"height": 6, "obst": [{
        "moveType": 1,
        "patrolData": {"wp": [{"x": 1, "y": "up"}, {"x": 2, "y": 3}], "vel": [4]},
        "view": "cube"
    }]}]})");
    ASSERT_TRUE(r.pack);
    ASSERT_EQ(r.problems.size(), 2u) << AllProblems(r);
    EXPECT_EQ(FormatProblem("p.txt", r.problems[0]), "p.txt: floor 0: obst[0].patrolData.wp[0].y: expected a number, got string");
    EXPECT_EQ(FormatProblem("p.txt", r.problems[1]), "p.txt: floor 0: obst[0].view: expected an object, got string");
    const ObstacleData& o = FloorAt(r, 0).obst.at(0);
    EXPECT_EQ(o.moveType, MoveType::SlaveStepMove);
    EXPECT_EQ(o.view, nullptr);
    ASSERT_EQ(o.patrolData->wp.size(), 2u);
    EXPECT_EQ(o.patrolData->wp[0], engine::Vec2(1.0f, 0.0f));
    EXPECT_EQ(o.patrolData->wp[1], engine::Vec2(2.0f, 3.0f));
}

// A list that is too long gives one problem for the list, not one for each entry dropped. The
// limit holds for a floor's own lists and for number lists nested deeper: here 10005 obstacles and
// 12000 speeds are both cut to 10000.
TEST(PackJsonReadTest, OverlongListsAreCutAndReported) {
    std::string obst, vel;
    // The comma goes in front of each entry but the first, since JSON allows none after the last.
    for (std::size_t i = 0; i < PackJson::MAX_LIST_ENTRIES + 5; ++i) obst += i ? ",{}" : "{}";
    for (int i = 0; i < 12000; ++i) vel += i ? ",1" : "1";
    const std::string text = R"({"floors": [{"height": 5, "obst": [)" + obst +
                             R"(], "spawners": [{"steps": {"vel": [)" + vel + "]}}]}]}";
    const auto r = PackJson::Read(text);
    ASSERT_TRUE(r.pack);
    ASSERT_EQ(r.problems.size(), 2u) << AllProblems(r);
    EXPECT_EQ(r.problems[0].field, "obst");
    EXPECT_EQ(r.problems[0].reason, "too many entries (10005, at most 10000); the rest are ignored");
    EXPECT_EQ(r.problems[1].field, "spawners[0].steps.vel");
    EXPECT_EQ(FloorAt(r, 0).obst.size(), PackJson::MAX_LIST_ENTRIES);
    EXPECT_EQ(FloorAt(r, 0).spawners.at(0).steps->vel.size(), PackJson::MAX_LIST_ENTRIES);
}

// What lies under an unknown key is not looked at, so the text "x" for a height inside version is
// no problem. A repeated key replaces the earlier value whole instead of merging with it: the
// second obst list has two entries, and its first has no view although the first list gave one.
TEST(PackJsonReadTest, UnknownKeysAreIgnoredAndARepeatedKeyKeepsItsLastValue) {
    const auto r = PackJson::Read(R"({"version": {"deep": [[{"height": "x"}]]}, "floors": [
        {"height": 4, "comment": [1, {"a": 2}], "height": 6.5,
         "obst": [{"view": {"size": {"x": 1}}}], "obst": [{"moveType": 1}, {"moveType": 0}]}
    ]})");
    ASSERT_TRUE(r.pack);
    EXPECT_TRUE(r.problems.empty()) << AllProblems(r);
    const FloorData& f = FloorAt(r, 0);
    EXPECT_EQ(f.height, 6.5f);
    ASSERT_EQ(f.obst.size(), 2u);
    EXPECT_EQ(f.obst[0].moveType, MoveType::SlaveStepMove);
    EXPECT_EQ(f.obst[0].view, nullptr);
}

// Null inside a list is judged by what the list holds. A null floor, obstacle or number is
// reported, while a null point is taken as the origin without a report. In each of these cases an
// entry stays in the list, so the indexes after it still match the text.
TEST(PackJsonReadTest, NullEntriesInListsAndNullNumbers) {
    const auto r = PackJson::Read(R"({"floors": [null, {"obst": [null], "spawners": [{"steps": {"wp": [null, {"x": 2}], "vel": [null]}}]}]})");
    ASSERT_TRUE(r.pack);
    ASSERT_EQ(r.problems.size(), 3u) << AllProblems(r);
    EXPECT_EQ(FormatProblem("p", r.problems[0]), "p: floor 0: expected an object, got null");
    EXPECT_EQ(FormatProblem("p", r.problems[1]), "p: floor 1: obst[0]: expected an object, got null");
    // A number that is null is refused, not read as 0.
    EXPECT_EQ(FormatProblem("p", r.problems[2]), "p: floor 1: spawners[0].steps.vel[0]: expected a number, got null");
    ASSERT_EQ(r.pack->FloorCount(), 2);
    const auto& steps = *FloorAt(r, 1).spawners.at(0).steps;
    EXPECT_EQ(steps.wp, (std::vector<engine::Vec2>{{0.0f, 0.0f}, {2.0f, 0.0f}})) << "a null point is the origin";
    // The refused null still leaves a 0 in the list, so the speeds keep their positions against
    // the points.
    EXPECT_EQ(steps.vel, std::vector<float>{0.0f});
}

// A pack that uses every field, with absent and present nested records mixed.
FloorsPack FullPack() {
    FloorsPack pack;
    pack.id = LevelPackType::Hard;
    FloorData a;
    a.id = 7;
    // Quotes and a two-byte UTF-8 character, so the round trip also covers escaping and text
    // beyond ASCII.
    a.name = "Zig \"Zag\" \xc3\xa9";
    a.height = 7.25f;
    auto path = std::make_shared<MoveStepData>();
    // Three points with two speeds and two eases: the lists must come back with their own lengths,
    // neither padded nor cut to match.
    path->wp = {{-3.2f, 4.3f}, {3.2f, 4.3f}, {0.001f, 1.234f}};
    path->vel = {5.5f, 0.1f};
    path->ease = {EaseType::EaseOutBounce, static_cast<EaseType>(40)};
    auto cube = std::make_shared<ShapeData>();
    cube->shape = ObstacleShape::Cube;
    cube->size = {1.0f, 0.5f, 2.0f};
    cube->color = {0.1f, 0.2f, 0.3f, 1.0f};
    a.obst.push_back({MoveType::Patrol, path, cube});
    // No path and no view, so null pointers must come back as null pointers and not as empty
    // records.
    a.obst.push_back({MoveType::SlaveStepMove, nullptr, nullptr});
    auto steps = std::make_shared<MoveStepData>();
    steps->wp = {{-6.0f, 2.0f}, {6.0f, 2.0f}};
    steps->vel = {3.0f};
    // The same cube record as the first obstacle's. The comparison is by value, so the pack that
    // is read back need not share it.
    a.spawners.push_back({engine::Vec3(2.5f, 0.0f, -0.5f), steps, cube});
    a.slingData = std::make_shared<SlingData>(SlingData{true, {-2.5f, 0.0f, 0.0f}, {2.5f, 0.4f, 0.0f}});
    pack.AddLevel(std::move(a));
    // Sets a height and nothing else, so the defaults and the absent sling go through the round
    // trip too.
    FloorData b;
    b.height = 4.5f;
    pack.AddLevel(std::move(b));
    return pack;
}

// Compares by value, since the two packs hold separate records. A failed ASSERT leaves this helper
// but not the test that called it, so the checks that follow there still run.
void ExpectSamePath(const std::shared_ptr<MoveStepData>& a, const std::shared_ptr<MoveStepData>& b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    // Both are null here, as the line above has shown, so there is nothing to compare and nothing
    // that may be dereferenced.
    if (!a) return;
    EXPECT_EQ(a->wp, b->wp);
    EXPECT_EQ(a->vel, b->vel);
    EXPECT_EQ(a->ease, b->ease);
}

void ExpectSameShape(const std::shared_ptr<ShapeData>& a, const std::shared_ptr<ShapeData>& b) {
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) return;
    EXPECT_EQ(a->shape, b->shape);
    EXPECT_EQ(a->size, b->size);
    EXPECT_EQ(a->color, b->color);
}

TEST(PackJsonWriteTest, WriteThenReadGivesTheSameRecords) {
    const FloorsPack original = FullPack();
    // -1 is the library's value for compact text on one line, and 2 indents it. Layout must not
    // change what is read.
    for (int indent : {-1, 2}) {
        const std::string text = PackJson::Write(original, indent);
        const auto r = PackJson::Read(text);
        ASSERT_TRUE(r.pack) << text;
        EXPECT_TRUE(r.problems.empty()) << AllProblems(r);
        EXPECT_EQ(r.pack->id, original.id);
        ASSERT_EQ(r.pack->FloorCount(), original.FloorCount());
        for (std::size_t i = 0; i < original.floors->size(); ++i) {
            const FloorData& want = *(*original.floors)[i];
            const FloorData& got = FloorAt(r, i);
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.name, want.name);
            // Exact equality, with no tolerance: the decimal written for a float has to read back
            // as the same float.
            EXPECT_EQ(got.height, want.height);
            ASSERT_EQ(got.obst.size(), want.obst.size());
            for (std::size_t k = 0; k < want.obst.size(); ++k) {
                EXPECT_EQ(got.obst[k].moveType, want.obst[k].moveType);
                ExpectSamePath(got.obst[k].patrolData, want.obst[k].patrolData);
                ExpectSameShape(got.obst[k].view, want.obst[k].view);
            }
            ASSERT_EQ(got.spawners.size(), want.spawners.size());
            for (std::size_t k = 0; k < want.spawners.size(); ++k) {
                EXPECT_EQ(got.spawners[k].dist, want.spawners[k].dist);
                ExpectSamePath(got.spawners[k].steps, want.spawners[k].steps);
                ExpectSameShape(got.spawners[k].view, want.spawners[k].view);
            }
            ASSERT_EQ(got.slingData == nullptr, want.slingData == nullptr);
            if (want.slingData) {
                EXPECT_EQ(got.slingData->useCustomSling, want.slingData->useCustomSling);
                EXPECT_EQ(got.slingData->leftPointPosition, want.slingData->leftPointPosition);
                EXPECT_EQ(got.slingData->rightPointPosition, want.slingData->rightPointPosition);
            }
        }
        // Catches what the field checks would miss, such as a key that is written but not compared
        // above.
        EXPECT_EQ(PackJson::Write(*r.pack, indent), text) << "a second round changes nothing";
    }
}

TEST(PackJsonWriteTest, FloatsAreWrittenAsTheirShortestDecimal) {
    const std::string text = PackJson::Write(FullPack());
    EXPECT_NE(text.find(R"({"x":0.001,"y":1.234})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("height":7.25)"), std::string::npos) << text;
    // This is 0.001f widened to double and printed in full. It would turn up if the floats were
    // handed to the library as doubles without first being shortened.
    EXPECT_EQ(text.find("0.0010000000474974513"), std::string::npos) << text;
}

// The difference between an absent list and an empty one is lost on writing: this text reads back
// as a pack whose list is present with no floors.
TEST(PackJsonWriteTest, AnAbsentFloorListIsWrittenEmpty) {
    FloorsPack pack;
    pack.id = LevelPackType::Medium;
    EXPECT_EQ(PackJson::Write(pack), R"({"id":1,"floors":[]})");
}

}  // namespace
}  // namespace game
