// The popup queue, the fade views and the small interface components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"
#include "game/ui/CustomToggle.h"
#include "game/ui/FMPopupManager.h"
#include "game/ui/FadeView.h"
#include "game/ui/IphoneXOffset.h"
#include "game/ui/UIEmptyGraphic.h"
#include "tests/engine/ui/UiFixture.h"

namespace game {
namespace {

using engine::Vec2;

// Writes "+name" on each opening and "-name" on each closing.
class JournalPopup : public FMPopup {
public:
    std::string name;
    // Points to the fixture's journal and isn't owned. It must be set before the popup first opens
    // or closes, since both overrides use it without a check.
    std::vector<std::string>* journal = nullptr;
    void StartOpenAnimation() override { journal->push_back("+" + name); }
    void StartClosingAnimation() override { journal->push_back("-" + name); }
};

// The manager's initialiser creates its node in the driver's scene, so the driver has to be
// declared before it.
struct QueueFixture {
    enginetest::SceneDriver driver;
    std::vector<std::string> journal;
    FMPopupManager* manager = &driver.scene.CreateNode("popups").AddComponent<FMPopupManager>();
    JournalPopup& Make(const std::string& name) {
        auto& p = driver.scene.CreateNode(name).AddComponent<JournalPopup>();
        p.name = name;
        p.journal = &journal;
        return p;
    }
    // Lists the waiting popups in the order they will open; the active one isn't among them. The
    // cast holds only because the tests queue nothing but popups from Make().
    std::vector<std::string> Queued() const {
        std::vector<std::string> out;
        for (const auto& item : manager->QueuedList()) out.push_back(static_cast<JournalPopup*>(item.popup)->name);
        return out;
    }
};

using P = FMPopupPriority;
using Names = std::vector<std::string>;

// A opens at once, and the rest arrive as B low, C high, D and E normal. Each goes behind those of
// equal or higher priority, giving C, D, E, B.
TEST(PopupQueue, PrioritiesOrderTheQueueFirstComeFirstServedWithinOne) {
    QueueFixture f;
    JournalPopup &a = f.Make("A"), &b = f.Make("B"), &c = f.Make("C"), &d = f.Make("D"), &e = f.Make("E");
    f.manager->Open(&a, P::Normal);
    EXPECT_EQ(f.manager->ActivePopup(), &a) << "nothing active: opens at once, whatever the priority";
    f.manager->Open(&b, P::Low);
    f.manager->Open(&c, P::High);
    f.manager->Open(&d, P::Normal);
    f.manager->Open(&e, P::Normal);
    EXPECT_EQ(f.Queued(), (Names{"C", "D", "E", "B"}));

    f.manager->ClearQueueByPriority(P::Low);
    EXPECT_EQ(f.Queued(), (Names{"C", "D", "E"})) << "the others keep their order";
    // Passing true closes the active popup and opens the head of the queue in its place; false
    // only closes it.
    f.manager->CloseActivePopup(true);
    EXPECT_EQ(f.manager->ActivePopup(), &c);
    f.manager->CloseActivePopup(true);
    f.manager->CloseActivePopup(true);
    EXPECT_EQ(f.manager->ActivePopup(), &e) << "two Normal popups open in the order they were queued";
    EXPECT_EQ(f.journal, (Names{"+A", "-A", "+C", "-C", "+D", "-D", "+E"}));

    // B was cleared and E was the last one opened, so the queue is already empty here. The check
    // that a waiting popup really stays put comes with A and B below.
    f.manager->CloseActivePopup(false);
    EXPECT_EQ(f.manager->ActivePopup(), nullptr);
    // Nothing is active, so A opens directly despite its low priority, and only B has to wait.
    f.manager->Open(&a, P::Low);
    f.manager->Open(&b, P::Low);
    f.manager->CloseActivePopup(false);
    EXPECT_EQ(f.Queued(), (Names{"B"})) << "a close without promotion leaves the queue waiting";
    f.manager->ClearQueue();
    EXPECT_TRUE(f.manager->QueuedList().empty());
}

TEST(PopupQueue, ForceOpenPushesTheActivePopupAsideForGood) {
    QueueFixture f;
    JournalPopup &a = f.Make("A"), &b = f.Make("B"), &d = f.Make("D");
    f.manager->Open(&a, P::Normal);
    f.manager->Open(&b, P::Normal);
    // Closes A and opens D ahead of B, although B has been waiting longer. B keeps its place in
    // the queue.
    f.manager->Open(&d, P::ForceOpen);
    EXPECT_EQ(f.manager->ActivePopup(), &d);
    EXPECT_EQ(f.Queued(), (Names{"B"})) << "A is closed, not queued";
    // The first close brings up B and the second finds the queue empty. A second "+A" in the
    // journal would mean that A had been queued again.
    f.manager->CloseActivePopup(true);
    f.manager->CloseActivePopup(true);
    EXPECT_EQ(f.journal, (Names{"+A", "-A", "+D", "-D", "+B", "-B"}));
    // Counts openings, not requests to open: A, D and B.
    EXPECT_EQ(f.manager->OpenedCount(), 3);
}

// Regression: opening the active popup used to queue a copy, so it showed twice.
TEST(PopupQueue, OpeningTheActivePopupDoesNothing) {
    QueueFixture f;
    JournalPopup& a = f.Make("A");
    f.manager->Open(&a, P::Normal);
    f.manager->Open(&a, P::Normal);
    // Even a forced opening must not close and reopen the popup already on screen; the journal
    // would then hold "+A" twice.
    f.manager->Open(&a, P::ForceOpen);
    EXPECT_TRUE(f.manager->QueuedList().empty());
    f.manager->CloseActivePopup(true);
    EXPECT_EQ(f.manager->ActivePopup(), nullptr);
    EXPECT_EQ(f.journal, (Names{"+A", "-A"}));
}

TEST(PopupQueue, AnAutoClosingPopupGivesWayAfterItsShowTime) {
    QueueFixture f;
    JournalPopup &a = f.Make("A"), &b = f.Make("B");
    // Flag and show time are set before opening. The manager's own queue then brings up B with no
    // call to close.
    a.IsAutoclosingPopup = true;
    a.showTime = 3.0f;
    f.manager->Open(&a, P::Normal);
    f.manager->Open(&b, P::Normal);
    f.driver.Frames(170);  // 2.83 s
    EXPECT_EQ(f.manager->ActivePopup(), &a);
    // 190 frames in all, or 3.17 s, just past the show time of 3 s.
    f.driver.Frames(20);
    EXPECT_EQ(f.manager->ActivePopup(), &b);
    // The elapsed time goes back to zero, so another opening would get its full show time.
    EXPECT_FLOAT_EQ(a.currentShowTime, 0.0f);
}

// A fade view on a canvas with a button in its body.
struct FadeFixture {
    enginetest::UiScene ui;
    FadeView* view = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Button* button = nullptr;
    int clicks = 0;
    // Builds the view on the root and its group on a child, so the view can go on running while
    // the body is off. The type parameter lets a test use a derived view; the fixture keeps it as
    // a FadeView and also returns the exact type. The body is switched off last, and the alpha
    // starts at 0, as for a closed popup.
    template <typename View = FadeView>
    View& Build() {
        engine::Node& root = ui.Box("popup", nullptr, {0, 0}, {1080, 1920});
        engine::Node& body = ui.Box("body", &root, {0, 0}, {1080, 1920});
        group = &body.AddComponent<engine::CanvasGroup>();
        group->alpha = 0.0f;
        // A 200-unit square at (440, 860) has its centre at (540, 960), which is where Tap()
        // presses.
        auto& img = ui.ImageBox("button", &body, {440, 860}, {200, 200});
        button = &img.GetNode().AddComponent<engine::Button>();
        button->onClick.Subscribe([this] { ++clicks; });
        View& v = root.AddComponent<View>();
        v.canvasGroup = group;
        v.duration = 0.5f;
        view = &v;
        body.SetActive(false);
        return v;
    }
    // Press and release at one point with no frame between them, so the fade can't advance during
    // a tap.
    void Tap() {
        ui.Send(engine::PointerPhase::Down, {540, 960});
        ui.Send(engine::PointerPhase::Up, {540, 960});
    }
};

TEST(FadeViews, ButtonsIgnoreTouchesUntilTheFadeInHasEnded) {
    FadeFixture f;
    FadeView& v = f.Build();
    v.delay = 0.2f;
    v.Open();
    EXPECT_TRUE(f.group->GetNode().ActiveSelf()) << "the body is switched on at once";
    f.ui.driver.Frames(30);  // 0.5 s: delay done, fade 60 % in
    EXPECT_GT(f.group->alpha, 0.2f);
    EXPECT_LT(f.group->alpha, 1.0f);
    f.Tap();
    EXPECT_EQ(f.clicks, 0);
    // 45 frames in all are 0.75 s, just over the 0.7 s of delay and fade together.
    f.ui.driver.Frames(15);
    EXPECT_FLOAT_EQ(f.group->alpha, 1.0f);
    EXPECT_TRUE(v.IsShown());
    f.Tap();
    EXPECT_EQ(f.clicks, 1);

    v.Close();
    // No frame has run since Close(), so the group must have been made deaf inside that call and
    // not by the fade.
    f.Tap();
    EXPECT_EQ(f.clicks, 1) << "deaf as soon as it starts closing";
    // 40 frames are 0.67 s: enough for the 0.5 s fade, but not for the 0.2 s delay on top of it.
    f.ui.driver.Frames(40);
    EXPECT_FALSE(f.group->GetNode().ActiveSelf()) << "the body is off once faded out";
    EXPECT_FLOAT_EQ(f.group->alpha, 0.0f);
}

// Regression: a close during a fade-in used to leave the closed popup visible and clickable.
TEST(FadeViews, ACloseDuringTheFadeInWinsAndStartsFromTheAlphaOnScreen) {
    FadeFixture f;
    FadeView& v = f.Build();
    v.Open();
    f.ui.driver.Frames(12);  // 0.2 s of 0.5
    // Kept so that the first closing frame can be compared with what was on screen. A fade-out
    // that began at 1 would come out higher.
    const float reached = f.group->alpha;
    ASSERT_GT(reached, 0.1f);
    v.Close();
    f.ui.driver.Frames(1);
    EXPECT_LT(f.group->alpha, reached) << "fades down from where it was, no jump to 1";
    f.ui.driver.Frames(60);
    EXPECT_FALSE(f.group->GetNode().ActiveSelf());
    EXPECT_FALSE(f.group->interactable);
    f.Tap();
    EXPECT_EQ(f.clicks, 0);
    // And the other way round: reopening mid-close rises from the alpha on screen.
    v.Open();
    f.ui.driver.Frames(40);
    v.Close();
    // 0.1 s into the 0.5 s fade-out, so the alpha is somewhere between its ends when the view is
    // opened again.
    f.ui.driver.Frames(6);
    const float closing = f.group->alpha;
    v.Open();
    f.ui.driver.Frames(1);
    // Equality is allowed, because the first frame of the new fade needn't have moved the alpha
    // yet.
    EXPECT_GE(f.group->alpha, closing);
    f.ui.driver.Frames(60);
    EXPECT_TRUE(v.IsShown());
}

// Regression: such a view opened without its auto-closing flag closed itself on the next frame.
TEST(FadeViews, AutoCloseViewClosesOnlyWhenOpenedAsAutoClosing) {
    FadeFixture f;
    AutoCloseFadeView& v = f.Build<AutoCloseFadeView>();
    v.showTime = 1.0f;
    v.Open();
    // Two seconds, twice the show time, so a view that ignored the flag would have closed by now.
    f.ui.driver.Frames(120);
    EXPECT_TRUE(v.IsOpened) << "without the flag it stays until closed";
    EXPECT_FLOAT_EQ(f.group->alpha, 1.0f);
    v.Close();
    // Lets the fade-out finish, so the second opening starts from a closed view.
    f.ui.driver.Frames(40);
    v.IsAutoclosingPopup = true;
    v.Open();
    // 55 frames are 0.92 s and 65 are 1.08 s. The 1 s show time therefore runs from Open() and
    // includes the 0.5 s fade-in; counted after the fade, it would end only at 1.5 s.
    f.ui.driver.Frames(55);
    EXPECT_TRUE(v.IsOpened);
    f.ui.driver.Frames(10);
    EXPECT_FALSE(v.IsOpened) << "closes once its show time has run out";
}

TEST(CustomToggleLook, UpdateStateShowsTheImagesAndRaisesNoChange) {
    enginetest::UiScene ui;
    auto& img = ui.ImageBox("toggle", nullptr, {0, 0}, {100, 100});
    auto& toggle = img.GetNode().AddComponent<engine::Toggle>();
    auto& look = img.GetNode().AddComponent<CustomToggle>();
    look.onImage = &ui.Box("on", &img.GetNode(), {0, 0}, {50, 50});
    look.offImage = &ui.Box("off", &img.GetNode(), {0, 0}, {50, 50});
    int changes = 0;
    toggle.onValueChanged.Subscribe([&](bool) { ++changes; });
    // The toggle has to start on, or UpdateState(false) would change nothing and the zero count of
    // changes would prove little.
    ASSERT_TRUE(toggle.IsOn());
    look.UpdateState(true);
    EXPECT_TRUE(look.onImage->ActiveSelf());
    EXPECT_FALSE(look.offImage->ActiveSelf());
    look.UpdateState(false);
    EXPECT_FALSE(toggle.IsOn());
    EXPECT_FALSE(look.onImage->ActiveSelf());
    EXPECT_TRUE(look.offImage->ActiveSelf());
    EXPECT_EQ(changes, 0);
}

// Regression: the offset was never computed and the wide check ran once though the window resizes.
TEST(ScreenShape, WideCheckAndNotchOffsetFollowEveryResize) {
    enginetest::UiScene ui(1080, 1920);
    // Off while the references are set, so the component first runs with its canvas and scalers
    // known.
    ui.canvasNode->SetActive(false);
    auto& shape = ui.canvasNode->AddComponent<IphoneXOffset>();
    shape.canvs = ui.canvasNode->GetComponent<engine::RectTransform>();
    shape.scalers = {ui.scaler};
    ui.canvasNode->SetActive(true);
    ui.driver.Frames(1);
    EXPECT_FALSE(shape.WideScreen());
    EXPECT_EQ(shape.Offset(), 96) << "5 % of the 1920-unit canvas";

    engine::Screen::width = 1600;  // the window made landscape
    engine::Screen::height = 1000;
    // Each change of size is followed by one frame, in which the component reads the screen again.
    ui.driver.Frames(1);
    EXPECT_TRUE(shape.WideScreen());
    EXPECT_FLOAT_EQ(ui.scaler->matchWidthOrHeight, 1.0f);
    EXPECT_EQ(shape.Offset(), 96) << "matching the height keeps 1920 units";

    // Matching the width gives a scale of 540 / 1080 = 0.5 and a canvas 2400 units tall. Five per
    // cent of that is 120, less than the notch's 150 / 0.5 = 300, so the notch decides.
    engine::Screen::width = 540;
    engine::Screen::height = 1200;  // taller than the reference
    const engine::ScreenInsets saved = engine::Screen::safeArea;
    engine::Screen::safeArea.top = 150.0f;  // a notch: 300 canvas units at scale 0.5
    ui.driver.Frames(1);
    EXPECT_FALSE(shape.WideScreen());
    EXPECT_FLOAT_EQ(ui.scaler->matchWidthOrHeight, 0.0f);
    EXPECT_EQ(shape.Offset(), 300) << "the safe area wins where it is larger";
    // The safe area is static and would carry over into later tests. The checks above are EXPECTs,
    // which don't leave the function on failure, so this line is still reached.
    engine::Screen::safeArea = saved;
}

TEST(EmptyGraphic, CatchesThePointerWithoutDrawing) {
    enginetest::UiScene ui;
    auto& under = ui.ImageBox("under", nullptr, {0, 0}, {1080, 1920});
    engine::Node& cover = ui.Box("cover", nullptr, {0, 0}, {1080, 1920});
    auto& empty = cover.AddComponent<UIEmptyGraphic>();
    // Both boxes cover the point; the one created later lies on top and takes the pointer.
    EXPECT_EQ(ui.events->Raycast({540, 960}), &empty);
    cover.SetActive(false);
    // With the cover off, the same point reaches the image below, so it was the cover that had
    // been catching it.
    EXPECT_EQ(ui.events->Raycast({540, 960}), &under);
}

}  // namespace
}  // namespace game
