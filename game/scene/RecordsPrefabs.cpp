/*
 * Builds a hidden full-screen table of the best runs on its own canvas, together with the recorder
 * that supplies its data. A holder node stays inactive while the store and the recorder are added
 * and wired, and it wakes as the last step, so the recorder finds its tower when it subscribes.
 * From then on the tower drives the data: a landing raises the floor count, and a death turns that
 * count, the score, the stage and the time into one record. The menu button calls the store, whose
 * showRecords callback opens the screen.
 */
#include "game/scene/RecordsPrefabs.h"

#include <chrono>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "game/core/FloorManager.h"
#include "game/core/GameScreen.h"
#include "game/core/Tower.h"
#include "game/scene/UiBuild.h"
#include "game/storage/GeneralSettings.h"
#include "game/storage/Leaderboards.h"
#include "game/ui/IphoneXOffset.h"
#include "game/ui/RecordsScreen.h"
#include "game/visuals/Score.h"
#include "game/visuals/VisualPrefabs.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
using ui_build::ACCENT;
using ui_build::Child;
using ui_build::Fill;
using ui_build::INK;
using ui_build::Label;
using ui_build::Place;
using ui_build::WHITE;

const Color CAPTION(1.0f, 1.0f, 1.0f, 0.7f);

// Columns: centre x (from the left edge) of rank, score, stage, floors, date.
constexpr float COLUMNS[] = {125.0f, 320.0f, 515.0f, 690.0f, 900.0f};
// Same index as COLUMNS. A cell spans its centre plus and minus half its width, so score covers
// 200 to 440 and stage 440 to 590; widening either makes them overlap.
constexpr float WIDTHS[] = {80.0f, 240.0f, 150.0f, 160.0f, 250.0f};
// Row i sits at -360 - 108 * i, so the third is at -576. The step exceeds the height by 12, which
// is the gap between rows.
constexpr float FIRST_ROW = -360.0f, ROW_STEP = 108.0f, ROW_HEIGHT = 96.0f;

// Seconds since 1970 now, from the scene's wall clock (tests set it).
std::int64_t WallSeconds(const engine::Scene& scene) {
    // A scene without a clock falls back to the system time, so records still get a date.
    const auto now = scene.Clock() ? scene.Clock()->WallNow() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

// Writes the running run into the records at each death; its floors count from its start.
class RunRecorder final : public engine::Component {
public:
    Tower* tower = nullptr;
    GameScreen* game = nullptr;
    Leaderboards* leaderboards = nullptr;
    // Taken once on waking and then kept, so that all runs of one launch share it in their ids.
    std::int64_t launch = 0;

    void OnCreate() override {
        launch = WallSeconds(GetScene());
        if (!tower) return;
        // The callbacks capture this, so the tokens are kept for OnDestroy to remove them before
        // the recorder goes away.
        died = tower->PlayerDied.Subscribe([this](int score) { Record(score); });
        if (tower->floorManager) moved = tower->floorManager->MovedToNext.Subscribe([this](float) { Landed(); });
    }
    void OnDestroy() override {
        if (!tower) return;
        tower->PlayerDied.Unsubscribe(died);
        if (tower->floorManager) tower->floorManager->MovedToNext.Unsubscribe(moved);
    }

private:
    engine::EventToken died, moved;
    int session = -1;
    int floors = 0;

    // Notices a new run by comparing the session count, not by an event. If run 3 ended with 12
    // floors, the first landing of run 4 resets the count to 0 and then makes it 1.
    void Follow() {
        const int now = game ? game->sessionCount : 0;
        if (now != session) {
            session = now;
            floors = 0;
        }
    }
    void Landed() {
        Follow();
        ++floors;
    }
    // Follow comes first here too, so a death before any landing reports 0 floors and not those of
    // the previous run. Another death in the same session repeats the run id, with the floors
    // counted on.
    void Record(int score) {
        Follow();
        if (!leaderboards) return;
        // Unique across launches: the launch's second and the run's number in it.
        const std::int64_t run = launch * 1000 + session;
        leaderboards->RecordRun(
            {score, GeneralSettings::CurrentStage(GetScene()), floors, WallSeconds(GetScene()), run});
    }
};

// Turns a column's centre into its left edge: column 1 starts at 320 - 120 = 200. The height is
// 1.25 times the font size, 70 for size 56. The column must be 0 to 4; it is not checked.
engine::Text& Cell(engine::Node& row, int column, std::string_view name, float size, std::string_view text,
                   Color color = WHITE) {
    const auto c = static_cast<std::size_t>(column);
    return Label(row, name, Vec2(0.0f, 0.5f), Vec2(COLUMNS[c] - WIDTHS[c] * 0.5f, 0.0f), Vec2(WIDTHS[c], size * 1.25f),
                 size, text, color);
}

}  // namespace

// Any pointer in the wiring may be null: without a tower nothing is recorded, and without a game
// every run counts as session 0.
RecordsParts BuildRecords(engine::Scene& scene, const RecordsWiring& w) {
    RecordsParts parts;
    engine::Node& holder = scene.CreateNode("Records");
    holder.SetActive(false);
    Leaderboards& boards = holder.AddComponent<Leaderboards>();
    parts.leaderboards = &boards;
    if (w.score) w.score->leaderboards = &boards;
    RunRecorder& recorder = holder.AddComponent<RunRecorder>();
    recorder.tower = w.tower;
    recorder.game = w.game;
    recorder.leaderboards = &boards;

    engine::Node& canvas = MakeCanvas(scene, nullptr, "RecordsCanvas", RECORDS_CANVAS_ORDER);
    RecordsScreen& screen = canvas.AddComponent<RecordsScreen>();
    parts.screen = &screen;
    engine::Node& body = Child(canvas, "Body");
    Fill(body);
    // The body is what gets hidden, not the canvas, so the screen component stays on an active
    // node while the table is closed.
    screen.body = &body;
    // Opaque: the menu does not show through.
    engine::Node& base = Child(body, "Base");
    Fill(base);
    base.AddComponent<engine::Image>().color = Color(0.03f, 0.04f, 0.1f, 1.0f);

    engine::Node& top = ui_build::TopGroup(body);

    engine::Node& close = Child(top, RecordsNames::CLOSE);
    Place(close, Vec2(0.0f, 1.0f), Vec2(50.0f, -50.0f), Vec2(130.0f));
    auto& closeBack = close.AddComponent<engine::Image>();
    closeBack.sprite = engine::Sprite::Shape(engine::SpriteShape::Circle);
    closeBack.color = WHITE;
    engine::Node& closeIcon = Child(close, "Icon");
    Place(closeIcon, Vec2(0.5f), Vec2(0.0f), Vec2(68.0f));
    auto& icon = closeIcon.AddComponent<engine::Image>();
    icon.sprite = engine::Sprite::FromIcon(engine::Icon::Close);
    icon.color = INK;
    icon.raycastTarget = false;
    auto& closeButton = close.AddComponent<engine::Button>();
    closeButton.pressedScale = 0.93f;
    closeButton.onClick.Subscribe([&screen] { screen.Close(); });

    Label(top, "Title", Vec2(0.5f, 1.0f), Vec2(0.0f, -45.0f), Vec2(640.0f, 140.0f), 110.0f, "RECORDS");
    engine::Node& header = Child(top, "Header");
    // Starts at the same left edge and has the same width as the rows, so the captions line up
    // with the cells below.
    Place(header, Vec2(0.0f, 1.0f), Vec2(0.0f, -230.0f), Vec2(1080.0f, 70.0f));
    const char* captions[] = {"#", "SCORE", "STAGE", "FLOORS", "DATE"};
    for (int c = 0; c < 5; ++c) Cell(header, c, captions[c], 40.0f, captions[c], CAPTION);

    for (std::size_t i = 0; i < screen.rows.size(); ++i) {
        RecordsScreen::Row& row = screen.rows[i];
        engine::Node& node = Child(top, "Row" + std::to_string(i + 1));
        Place(node, Vec2(0.0f, 1.0f), Vec2(0.0f, FIRST_ROW - static_cast<float>(i) * ROW_STEP),
              Vec2(1080.0f, ROW_HEIGHT));
        row.node = &node;
        // The best run: an accent strip behind it and a star by its rank.
        engine::Node& mark = Child(node, "Best");
        Place(mark, Vec2(0.5f), Vec2(0.0f), Vec2(1000.0f, ROW_HEIGHT));
        auto& strip = mark.AddComponent<engine::Image>();
        strip.sprite = engine::Sprite::Rounded(30.0f);
        strip.color = Color(ACCENT.r, ACCENT.g, ACCENT.b, 0.2f);
        strip.raycastTarget = false;
        engine::Node& star = Child(mark, "Star");
        Place(star, Vec2(0.0f, 0.5f), Vec2(14.0f, 0.0f), Vec2(48.0f));
        auto& starImg = star.AddComponent<engine::Image>();
        starImg.sprite = engine::Sprite::FromIcon(engine::Icon::Star);
        starImg.color = ACCENT;
        starImg.raycastTarget = false;
        // The star is a child of the strip, so switching this one node shows or hides both.
        row.bestMark = &mark;
        row.rank = &Cell(node, 0, "Rank", 50.0f, "1");
        row.score = &Cell(node, 1, "Score", 56.0f, "0");
        row.stage = &Cell(node, 2, "Stage", 50.0f, "1");
        row.floors = &Cell(node, 3, "Floors", 50.0f, "0");
        row.date = &Cell(node, 4, "Date", 44.0f, "2027-01-01");
        // Room for the ten characters of a date, so rewriting it does not need to grow the string.
        row.date->text.reserve(16);
        // Rows start hidden, so the sample texts above are not seen.
        node.SetActive(false);
    }
    engine::Node& empty = Child(top, "Empty");
    Place(empty, Vec2(0.5f, 1.0f), Vec2(0.0f, -500.0f), Vec2(900.0f, 100.0f));
    Label(empty, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(900.0f, 90.0f), 56.0f, "No runs yet: play one!", CAPTION);
    screen.empty = &empty;
    body.SetActive(false);

    boards.showRecords = [&screen] { screen.Open(); };
    if (w.leaderboardButton) {
        if (auto* button = w.leaderboardButton->GetComponent<engine::Button>())
            button->onClick.Subscribe([&boards] { boards.ShowLeaderboard(); });
    }
    // Must stay last: waking runs the recorder's OnCreate, which subscribes only to what is wired
    // by now.
    holder.SetActive(true);
    return parts;
}

}  // namespace game
