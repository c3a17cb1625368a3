/*
 * Drives the engine's pointer handling with made-up presses, drags and releases and checks which
 * node hears each one, and when buttons and toggles react. The tests build a UiScene, place
 * rectangles in canvas units, and then ask the EventSystem for a hit or send it events in screen
 * pixels. On the default 1080x1920 screen the two units are equal, so a rectangle and a press
 * point can be compared directly. Handlers under test write text lines to a shared Journal, so
 * comparing one list checks the receiver, the kind, the position and the order together. Send
 * reaches the EventSystem at once, while events pushed to PointerInput wait for a frame.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using engine::PointerPhase;
using engine::Vec2;
using enginetest::Journal;
using enginetest::UiScene;

namespace {

// Records every pointer callback as "<name>.<kind>@x,y".
class PointerProbe : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IDragHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler {
public:
    // The journal is held by address and touched only in the callbacks, so it must be alive
    // whenever an event is sent.
    PointerProbe(Journal& j, std::string n) : journal(&j), name(std::move(n)) {}
    void OnPointerDown(const engine::PointerEventData& e) override { Add("down", e); }
    void OnDrag(const engine::PointerEventData& e) override { Add("drag", e); }
    void OnPointerUp(const engine::PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const engine::PointerEventData& e) override { Add("click", e); }
    std::function<void()> onDown;

private:
    // Positions are cut to whole numbers, so test points should be whole too: 50.9 would be
    // recorded as 50.
    void Add(const char* kind, const engine::PointerEventData& e) {
        journal->Add(name + "." + kind + "@" + std::to_string(int(e.position.x)) + "," + std::to_string(int(e.position.y)));
        if (onDown && std::string(kind) == "down") onDown();
    }
    Journal* journal;
    std::string name;
};

// Takes screen pixels and returns the name of the node whose graphic was hit, not of the handler
// that would get the event. A miss becomes "none", so a table can expect it like any other name.
std::string HitName(UiScene& ui, Vec2 p) {
    engine::Graphic* g = ui.events->Raycast(p);
    return g ? g->GetNode().Name() : "none";
}

TEST(EventSystemRaycast, PicksTheTopmostTarget) {
    // back (0..400) is covered by front (200..600, later sibling); front has a
    // child "badge" at its own 0..100. Probe points: (100,100) back only,
    // (350,350) back+front, (250,250) back+front+badge.
    struct Case {
        const char* name;
        // Applied to the finished tree; null leaves the scene as built.
        std::function<void(UiScene&)> change;
        Vec2 point;
        const char* hit;
    };
    // The badge sits at 0..100 inside front, whose corner is at 200, so on the canvas it covers
    // 200..300. That is why (250,250) lies in all three boxes and (350,350) only in back and
    // front. Each case alters one thing, and the expected name is the next candidate down when the
    // top one drops out.
    const Case cases[] = {
        {"only back", nullptr, {100, 100}, "back"},
        {"later sibling on top", nullptr, {350, 350}, "front"},
        {"deeper child on top", nullptr, {250, 250}, "badge"},
        {"outside everything", nullptr, {900, 900}, "none"},
        {"inactive node skipped", [](UiScene& u) { u.driver.scene.FindNode("front")->SetActive(false); }, {350, 350}, "back"},
        {"inactive parent hides child", [](UiScene& u) { u.driver.scene.FindNode("front")->SetActive(false); }, {250, 250}, "back"},
        {"raycastTarget off", [](UiScene& u) { u.driver.scene.FindNode("badge")->GetComponent<engine::Image>()->raycastTarget = false; }, {250, 250}, "front"},
        {"disabled graphic", [](UiScene& u) { u.driver.scene.FindNode("front")->GetComponent<engine::Image>()->SetEnabled(false); }, {350, 350}, "back"},
        {"group not blocking lets the pointer through", [](UiScene& u) { u.driver.scene.FindNode("front")->AddComponent<engine::CanvasGroup>().blocksRaycasts = false; }, {250, 250}, "back"},
        {"non-interactable group still blocks", [](UiScene& u) { u.driver.scene.FindNode("front")->AddComponent<engine::CanvasGroup>().interactable = false; }, {350, 350}, "front"},
        {"invisible group still blocks", [](UiScene& u) { u.driver.scene.FindNode("front")->AddComponent<engine::CanvasGroup>().alpha = 0.0f; }, {350, 350}, "front"},
        {"labels do not catch the pointer", [](UiScene& u) {
             // The label is the last sibling and covers the probe point, so it would be the hit if
             // text caught the pointer.
             u.Box("label", nullptr, {0, 0}, {1000, 1000}).AddComponent<engine::Text>().text = "over everything"; }, {100, 100}, "back"},
        {"higher canvas wins", [](UiScene& u) {
             // Made without a parent, so it is a canvas beside the main one and not nested in it.
             // Its node is passed to ImageBox explicitly, because a null parent would put the box
             // on the main canvas.
             engine::Node& n = u.driver.scene.CreateNode("popup canvas");
             n.AddComponent<engine::Canvas>().sortingOrder = 5;
             u.ImageBox("popup", &n, {0, 0}, {1080, 1920});
             // Both orders are set, 5 against 1, so the case compares two explicit values.
             u.canvas->sortingOrder = 1; }, {250, 250}, "popup"},
        {"lower canvas loses even when made later", [](UiScene& u) {
             // The reverse check: this canvas is newer and its image covers the point, yet its
             // negative order must leave the badge on top.
             engine::Node& n = u.driver.scene.CreateNode("under canvas");
             n.AddComponent<engine::Canvas>().sortingOrder = -1;
             u.ImageBox("under", &n, {0, 0}, {1080, 1920}); }, {250, 250}, "badge"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so that a node hidden or a group added by one case cannot
        // affect the next.
        UiScene ui;
        ui.ImageBox("back", nullptr, {0, 0}, {400, 400});
        // Made after back, which makes it the later sibling and so the one drawn on top.
        engine::Node& front = ui.ImageBox("front", nullptr, {200, 200}, {400, 400}).GetNode();
        ui.ImageBox("badge", &front, {0, 0}, {100, 100});
        if (c.change) c.change(ui);
        EXPECT_EQ(HitName(ui, c.point), c.hit) << c.name;
    }
}

// A full-screen gesture catcher (presses and drags, no clicks), as a play field is.
class Catcher : public engine::Component, public engine::IPointerDownHandler {
public:
    // Handles presses but not clicks, so a press that a nearby control takes shows up here as a
    // count that did not rise.
    void OnPointerDown(const engine::PointerEventData&) override { ++downs; }
    int downs = 0;
};

// Buttons take presses that land within the hit slop of their rectangle,
// measured in canvas units; the catcher under them keeps the rest. On a
// half-size screen, so screen pixels are not canvas units.
TEST(EventSystemRaycast, ANearbyControlTakesAPressWithinTheHitSlop) {
    struct Case {
        const char* name;
        // Halved before the raycast, since the screen is half the size of the canvas.
        Vec2 point;  // canvas units
        const char* hit;
        float slop = 40.0f;
    };
    // "ok" covers 100..300 by 100..200. From (70,150) it is 30 away, inside the slop of 40; from
    // (50,150) it is 50 away. Corners use the straight distance: (70,70) is about 42.4 away and
    // misses, (76,76) about 33.9 and hits. In the gap before "next" at 360, x = 325 is 25 from
    // "ok" and 35 from "next", and x = 335 is the other way round. For the control at twice the
    // scale, 55 canvas units are only 27.5 local ones, so (545,1015) would wrongly hit if the slop
    // were local.
    const Case cases[] = {
        {"inside", {150, 150}, "ok"},
        {"just left of it", {70, 150}, "ok"},
        {"beyond the slop", {50, 150}, "field"},
        {"beyond the slop off a corner", {70, 70}, "field"},
        {"within the slop off a corner", {76, 76}, "ok"},
        {"no slop", {70, 150}, "field", 0.0f},
        {"in a gap, nearer the left one", {325, 150}, "ok"},
        {"in a gap, nearer the right one", {335, 150}, "next"},
        {"a graphic over the point hides a control beside it", {90, 500}, "cover"},
        {"on a button, beside one drawn over it", {790, 150}, "lower"},
        {"a scaled control's slop is still in canvas units", {565, 1015}, "scaled"},
        {"beyond a scaled control's slop", {545, 1015}, "field"},
    };
    for (const Case& c : cases) {
        UiScene ui(540, 960);
        ui.events->hitSlop = c.slop;
        ui.ImageBox("field", nullptr, {0, 0}, {1080, 1920}).GetNode().AddComponent<Catcher>();
        // Made in this order, which is also the draw order. "under" has to come before "cover",
        // and "lower" before "upper", for the overlap cases to mean anything.
        for (auto [name, min] : {std::pair{"ok", Vec2(100, 100)}, std::pair{"next", Vec2(360, 100)},
                                 std::pair{"under", Vec2(100, 450)}, std::pair{"lower", Vec2(600, 100)}}) {
            ui.ImageBox(name, nullptr, min, {200, 100}).GetNode().AddComponent<engine::Button>();
        }
        // Spans y 400..600 and lies over "under". At (90,500) that button is only 10 units away,
        // but it is drawn below the cover and so does not get the press.
        ui.ImageBox("cover", nullptr, {0, 400}, {1080, 200});
        // Starts 10 units right of "lower", which ends at 800. The point (790,150) is within its
        // slop, yet the button that really contains the point wins.
        ui.ImageBox("upper", nullptr, {810, 100}, {200, 100}).GetNode().AddComponent<engine::Button>();
        // 100 x 50 local units at twice the scale: 600..800 x 1000..1100 on the canvas.
        engine::Node& scaled = ui.Box("scaled", nullptr, {600, 1000}, {100, 50});
        // Box puts the pivot at the bottom-left corner, so scaling grows the node up and to the
        // right and its corner stays at (600,1000).
        scaled.SetLocalScale(engine::Vec3(2.0f, 2.0f, 1.0f));
        scaled.AddComponent<engine::Image>();
        scaled.AddComponent<engine::Button>();
        EXPECT_EQ(HitName(ui, c.point * 0.5f), c.hit) << c.name;
    }
}

// The slop counts for the release as well as the press. The button spans x 100..300, so 80 and 320
// are both 20 units outside it and still make a click, while 500 is 200 units away.
TEST(EventSystemRouting, APressBesideAButtonClicksItAndTheFieldHearsNothing) {
    UiScene ui;
    ui.events->hitSlop = 40.0f;
    Catcher& field = ui.ImageBox("field", nullptr, {0, 0}, {1080, 1920}).GetNode().AddComponent<Catcher>();
    auto& button = ui.ImageBox("ok", nullptr, {100, 100}, {200, 100}).GetNode().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    ui.Send(PointerPhase::Down, {80, 150});
    ui.Send(PointerPhase::Up, {320, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(field.downs, 0);
    ui.Send(PointerPhase::Down, {80, 150});
    ui.Send(PointerPhase::Up, {500, 150});
    EXPECT_EQ(clicks, 1) << "released beyond the slop: no click";
    ui.Send(PointerPhase::Down, {500, 150});
    ui.Send(PointerPhase::Up, {500, 150});
    // Exactly one, from the last press: neither earlier gesture leaked to the field, not even the
    // one released over it.
    EXPECT_EQ(field.downs, 1);
}

// The press picks the handler for the whole gesture. Drags and the release go to it wherever the
// pointer is, and a click follows only if the release lands on that same handler.
TEST(EventSystemRouting, DragAndUpGoToThePressedTargetClickNeedsBothOnIt) {
    UiScene ui;
    Journal j;
    ui.ImageBox("a", nullptr, {0, 0}, {100, 100}).GetNode().AddComponent<PointerProbe>(j, "a");
    ui.ImageBox("b", nullptr, {500, 0}, {100, 100}).GetNode().AddComponent<PointerProbe>(j, "b");

    ui.Send(PointerPhase::Down, {50, 50});
    ui.Send(PointerPhase::Drag, {550, 50});  // over b
    ui.Send(PointerPhase::Up, {550, 50});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.down@50,50", "a.drag@550,50", "a.up@550,50"}))
        << "no click: released elsewhere, and b hears nothing";

    // Emptied between gestures so that each list shows one gesture alone.
    j.lines.clear();
    ui.Send(PointerPhase::Down, {10, 10});
    // Leaving the target during a drag does not cancel the click; only the place of the release
    // matters.
    ui.Send(PointerPhase::Drag, {700, 700});
    ui.Send(PointerPhase::Up, {20, 20});  // back over a
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.down@10,10", "a.drag@700,700", "a.up@20,20", "a.click@20,20"}));

    j.lines.clear();
    ui.Send(PointerPhase::Down, {300, 300});  // nothing there
    ui.Send(PointerPhase::Drag, {50, 50});
    ui.Send(PointerPhase::Up, {50, 50});
    EXPECT_TRUE(j.lines.empty()) << "a gesture that began on nothing goes nowhere";
}

// The icon has no handler, so its hits go up to the panel. The click test compares handlers and
// not graphics, otherwise pressing the icon and releasing on the panel would give no click.
TEST(EventSystemRouting, HitOnAChildBubblesToTheNearestHandler) {
    UiScene ui;
    Journal j;
    engine::Node& panel = ui.ImageBox("panel", nullptr, {0, 0}, {500, 500}).GetNode();
    panel.AddComponent<PointerProbe>(j, "panel");
    ui.ImageBox("icon", &panel, {100, 100}, {50, 50});
    ui.Send(PointerPhase::Down, {120, 120});
    ui.Send(PointerPhase::Up, {400, 400});  // icon pressed, released on the panel: same handler
    EXPECT_EQ(j.lines, (std::vector<std::string>{"panel.down@120,120", "panel.up@400,400", "panel.click@400,400"}));
}

TEST(EventSystemRouting, OnePointerAtATime) {
    UiScene ui;
    Journal j;
    ui.ImageBox("a", nullptr, {0, 0}, {1080, 1920}).GetNode().AddComponent<PointerProbe>(j, "a");
    // The last argument is the pointer id. Pointer 0 owns the gesture until its own release;
    // everything from pointer 1 in between is dropped, and its release must not end the gesture of
    // pointer 0.
    ui.Send(PointerPhase::Down, {10, 10}, 0);
    ui.Send(PointerPhase::Down, {20, 20}, 1);
    ui.Send(PointerPhase::Drag, {30, 30}, 1);
    ui.Send(PointerPhase::Up, {30, 30}, 1);
    ui.Send(PointerPhase::Drag, {40, 40}, 0);
    ui.Send(PointerPhase::Up, {40, 40}, 0);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.down@10,10", "a.drag@40,40", "a.up@40,40", "a.click@40,40"}));
}

TEST(EventSystemRouting, EventsArriveThroughTheFrameLoop) {
    UiScene ui;
    Journal j;
    ui.ImageBox("a", nullptr, {0, 0}, {1080, 1920}).GetNode().AddComponent<PointerProbe>(j, "a");
    // Queued, not delivered: the journal stays empty until a frame runs, and then both events
    // arrive in order within that one frame.
    engine::PointerInput::Push({PointerPhase::Down, {5, 5}, 0});
    engine::PointerInput::Push({PointerPhase::Up, {5, 5}, 0});
    EXPECT_TRUE(j.lines.empty());
    ui.driver.Frames(1);
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.down@5,5", "a.up@5,5", "a.click@5,5"}));
    // The count stays at the three lines of the first gesture, although another press is queued
    // and a frame runs.
    ui.events->SetEnabled(false);
    engine::PointerInput::Push({PointerPhase::Down, {5, 5}, 0});
    ui.driver.Frames(1);
    EXPECT_EQ(j.lines.size(), 3u) << "a disabled EventSystem hears nothing";
}

// Regression: the pressed handler destroyed mid-gesture must not be called
// afterwards (ASan reports the use after free).
TEST(EventSystemRouting, HandlerDestroyedDuringAGestureIsForgotten) {
    UiScene ui;
    Journal j;
    engine::Node& a = ui.ImageBox("a", nullptr, {0, 0}, {1080, 1920}).GetNode();
    a.AddComponent<PointerProbe>(j, "a");
    ui.Send(PointerPhase::Down, {5, 5});
    ui.driver.scene.Destroy(a);
    // The frame runs between the destroy and the next events, so the node is gone by the time the
    // drag arrives. The reference to it must not be used from here on.
    ui.driver.Frames(1);
    ui.Send(PointerPhase::Drag, {6, 6});
    ui.Send(PointerPhase::Up, {6, 6});
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.down@5,5"}));
}

TEST(Button, ClicksOnlyWhenInteractableAndTintsWhilePressed) {
    UiScene ui;
    // The one image is both what the pointer hits and what the button tints.
    auto& image = ui.ImageBox("button", nullptr, {0, 0}, {200, 100});
    auto& button = image.GetNode().AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });

    ui.Send(PointerPhase::Down, {50, 50});
    // No frame runs between the press and these checks, so the state and the tint must change
    // while the event is handled.
    EXPECT_TRUE(button.IsPressed());
    EXPECT_EQ(image.tint, button.pressedColor);
    ui.Send(PointerPhase::Up, {60, 50});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.tint, button.normalColor);

    ui.Send(PointerPhase::Down, {50, 50});
    ui.Send(PointerPhase::Up, {500, 500});
    EXPECT_EQ(clicks, 1) << "released off the button";

    auto& group = image.GetNode().AddComponent<engine::CanvasGroup>();
    group.interactable = false;
    ui.Send(PointerPhase::Down, {50, 50});
    ui.Send(PointerPhase::Up, {50, 50});
    EXPECT_EQ(clicks, 1) << "group not interactable";
    // The click count is settled by the events alone; the disabled colour is checked after a
    // frame.
    ui.driver.Frames(1);
    EXPECT_EQ(image.tint, button.disabledColor);

    // The group is switched back on first, so that only the button's own flag can block this
    // click.
    group.interactable = true;
    button.interactable = false;
    ui.Send(PointerPhase::Down, {50, 50});
    ui.Send(PointerPhase::Up, {50, 50});
    EXPECT_EQ(clicks, 1) << "button not interactable";
}

// The button's graphics below it follow its look however the tree changes
// under it: a label added later, a child switched back on, a group above
// that stops being interactable, frames where nothing changes.
TEST(Button, TintReachesGraphicsAddedOrShownLater) {
    UiScene ui;
    auto& image = ui.ImageBox("button", nullptr, {0, 0}, {200, 100});
    auto& button = image.GetNode().AddComponent<engine::Button>();
    auto& icon = ui.ImageBox("icon", &image.GetNode(), {0, 0}, {50, 50});
    ui.driver.Frames(2);
    EXPECT_EQ(icon.tint, button.normalColor);

    auto& label = ui.ImageBox("label", &image.GetNode(), {0, 0}, {50, 50});
    // A tint that is none of the button's own, so the later match proves that the button wrote it.
    label.tint = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    // Hidden before the state changes, so the icon keeps its old tint and has to be brought up to
    // date when it is shown again.
    icon.GetNode().SetActive(false);
    auto& group = image.GetNode().AddComponent<engine::CanvasGroup>();
    ui.driver.Frames(1);
    EXPECT_EQ(label.tint, button.normalColor) << "a graphic added after the first tint";

    group.interactable = false;
    ui.driver.Frames(1);
    EXPECT_EQ(label.tint, button.disabledColor);
    icon.GetNode().SetActive(true);
    ui.driver.Frames(1);
    EXPECT_EQ(icon.tint, button.disabledColor) << "a child shown again";

    group.interactable = true;
    // Several frames, of which the later ones change nothing: the tint must hold through them.
    ui.driver.Frames(3);
    EXPECT_EQ(icon.tint, button.normalColor);
    EXPECT_EQ(label.tint, button.normalColor);
}

// The toggle starts on, so the first click turns it off. Of the four changes only the click and
// SetIsOn(true) report, which gives {false, true}.
TEST(Toggle, ClickFlipsAndReportsTheNewValue) {
    UiScene ui;
    auto& bg = ui.ImageBox("toggle", nullptr, {0, 0}, {100, 100});
    auto& check = ui.ImageBox("check", &bg.GetNode(), {10, 10}, {80, 80});
    // The check mark covers the press point, so it is taken out of raycasts and the hit lands on
    // the background.
    check.raycastTarget = false;
    auto& toggle = bg.GetNode().AddComponent<engine::Toggle>();
    toggle.graphic = &check;
    std::vector<bool> seen;
    toggle.onValueChanged.Subscribe([&](bool v) { seen.push_back(v); });

    ui.Send(PointerPhase::Down, {50, 50});
    ui.Send(PointerPhase::Up, {50, 50});
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(check.Enabled());
    toggle.SetIsOn(false);  // same value: no event
    toggle.SetIsOn(true);
    EXPECT_TRUE(check.Enabled());
    // Skips the event but still updates the check mark.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_FALSE(check.Enabled());
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

}  // namespace
