// The wiring check on the scene the game builds: the real scene passes, an
// unset optional link is fine, and one required link taken off any component
// type of that scene is named with its component, node and link.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <typeinfo>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Links.h"
#include "engine/scene/Scene.h"
#include "game/core/AppManager.h"
#include "game/core/FloorManager.h"
#include "game/core/GameScreen.h"
#include "game/core/MenuScreen.h"
#include "game/core/StageController.h"
#include "game/core/Tower.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/CrystalController.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/TransitionFloor.h"
#include "game/floors/TutorialFloor.h"
#include "game/play/Ball.h"
#include "game/play/BallExplosion.h"
#include "game/play/CameraController.h"
#include "game/play/LineSling.h"
#include "game/play/TransitSling.h"
#include "game/scene/RunCounters.h"
#include "game/scene/SceneAssembly.h"
#include "game/services/HouseAdverts.h"
#include "game/ui/CustomToggle.h"
#include "game/ui/FadeView.h"
#include "game/ui/GameoverPopup.h"
#include "game/ui/GamePopupManager.h"
#include "game/ui/GiftButton.h"
#include "game/ui/ImageFillTimer.h"
#include "game/ui/PausePopup.h"
#include "game/ui/RecordsScreen.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ResurrectPopup.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/ui/SaveNotice.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopButton.h"
#include "game/ui/ShopItemBtn.h"
#include "game/visuals/Background.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"
#include "game/visuals/StageUI.h"
#include "tests/game/bot/GameRun.h"

namespace {

// The first component of type T anywhere in the scene, awake or dormant.
template <typename T>
T& First(engine::Scene& scene) {
    // Looks through every T in the scene and settles on the first whose type is exactly T. The
    // result is a reference into the scene, valid only while that component lives.
    T* found = nullptr;
    std::vector<T*> all;
    scene.FindComponents(all, true);
    for (T* c : all) {
        // A component derived from T is passed over: the check would report it under its own type
        // name, which would not match the name written in the case.
        if (typeid(*c) == typeid(T)) {
            found = c;
            break;
        }
    }
    // Throwing ends the test with the name of the type, where a null result would crash in the
    // caller.
    if (!found) throw std::runtime_error("no " + engine::SimpleTypeName(typeid(T)) + " in the scene");
    return *found;
}

// Takes one link off; what it returns puts it back (teardown uses required links plainly).
struct Unwired {
    // Both texts are compared with what the check reports, so they must be spelled as the
    // component declares them, with the index for an array slot, as in deathZones[1].
    const char* type;
    const char* link;
    std::function<std::function<void()>(engine::Scene&)> unwire;
};

// Works on any slot that can be copied and set to null. The returned function holds the slot by
// reference and the old value by copy, so it must be called while the component still exists.
template <typename Slot>
std::function<void()> Clear(Slot& slot) {
    Slot was = slot;
    slot = nullptr;
    return [&slot, was] { slot = was; };
}

// Builds a case from a pointer to member: with &game::Tower::ball, unwire nulls the ball of the
// scene's first Tower. A pointer to member cannot name one element of an array, so the cases for
// deathZones[1] and tabButtons[2] write their lambda out.
template <typename T, typename F>
Unwired Take(const char* type, const char* link, F field) {
    // The component is looked up when unwire is called, not when the case is made, so one case can
    // serve any number of scenes.
    return {type, link, [field](engine::Scene& s) { return Clear(First<T>(s).*field); }};
}

// One required link per component type the game's scene holds.
const std::vector<Unwired>& Cases() {
    // Built on the first call and shared by the tests below. It can outlive every game they build
    // because it holds only texts and member pointers, nothing from a scene.
    static const std::vector<Unwired> cases = {
        Take<game::Tower>("Tower", "ball", &game::Tower::ball),
        {"Tower", "deathZones[1]", [](engine::Scene& s) { return Clear(First<game::Tower>(s).deathZones[1]); }},
        Take<game::FloorManager>("FloorManager", "floorProvider", &game::FloorManager::floorProvider),
        Take<game::GameScreen>("GameScreen", "popupManager", &game::GameScreen::popupManager),
        Take<game::MenuScreen>("MenuScreen", "dragTip", &game::MenuScreen::dragTip),
        Take<game::AppManager>("AppManager", "game", &game::AppManager::game),
        Take<game::StageController>("StageController", "floorPicker", &game::StageController::floorPicker),
        Take<game::FloorPicker>("FloorPicker", "conig", &game::FloorPicker::conig),
        Take<game::CompoundFloor>("CompoundFloor", "sling", &game::CompoundFloor::sling),
        Take<game::TransitionFloor>("TransitionFloor", "levelLabel", &game::TransitionFloor::levelLabel),
        Take<game::TutorialFloor>("TutorialFloor", "sling", &game::TutorialFloor::sling),
        Take<game::CrystalController>("CrystalController", "pool", &game::CrystalController::pool),
        Take<game::LineSling>("LineSling", "lineMirror", &game::LineSling::lineMirror),
        Take<game::LineSling>("LineSling", "aimArrow", &game::LineSling::aimArrow),
        Take<game::TransitSling>("TransitSling", "line", &game::TransitSling::line),
        Take<game::Ball>("Ball", "explosion", &game::Ball::explosion),
        Take<game::BallExplosion>("BallExplosion", "particlesContainer", &game::BallExplosion::particlesContainer),
        Take<game::CameraController>("CameraController", "shaker", &game::CameraController::shaker),
        Take<game::HouseAdverts>("HouseAdverts", "banner", &game::HouseAdverts::banner),
        Take<game::StageUI>("StageUI", "fillRt", &game::StageUI::fillRt),
        Take<game::GameFX>("GameFX", "hurryGroup", &game::GameFX::hurryGroup),
        Take<game::Score>("Score", "gemLabel", &game::Score::gemLabel),
        Take<game::Background>("Background", "pulseCanvas", &game::Background::pulseCanvas),
        Take<game::GamePopupManager>("GamePopupManager", "gameover", &game::GamePopupManager::gameover),
        Take<game::PausePopup>("PausePopup", "vibrationToggle", &game::PausePopup::vibrationToggle),
        Take<game::GameoverPopup>("GameoverPopup", "canvasGroup", &game::GameoverPopup::canvasGroup),
        Take<game::ResultPopup>("ResultPopup", "timer", &game::ResultPopup::timer),
        Take<game::ResurrectPopup>("ResurrectPopup", "popup", &game::ResurrectPopup::popup),
        Take<game::FadeView>("FadeView", "canvasGroup", &game::FadeView::canvasGroup),
        Take<game::RewardCollectPopup>("RewardCollectPopup", "bonusLabel", &game::RewardCollectPopup::bonusLabel),
        Take<game::Shop>("Shop", "themePool", &game::Shop::themePool),
        {"Shop", "tabButtons[2]", [](engine::Scene& s) { return Clear(First<game::Shop>(s).tabButtons[2]); }},
        Take<game::Shop>("Shop", "rewardedButton", &game::Shop::rewardedButton),
        Take<game::ShopItemBtn>("ShopItemBtn", "priceIcon", &game::ShopItemBtn::priceIcon),
        Take<game::ShopButton>("ShopButton", "rt", &game::ShopButton::rt),
        Take<game::GiftButton>("GiftButton", "collectLabel", &game::GiftButton::collectLabel),
        Take<game::ImageFillTimer>("ImageFillTimer", "image", &game::ImageFillTimer::image),
        Take<game::CustomToggle>("CustomToggle", "offImage", &game::CustomToggle::offImage),
        Take<game::SaveNotice>("SaveNotice", "group", &game::SaveNotice::group),
        Take<game::RecordsScreen>("RecordsScreen", "empty", &game::RecordsScreen::empty),
        Take<game::RunCounters>("RunCounters", "popups", &game::RunCounters::popups),
    };
    return cases;
}

// The game as it starts, one frame in: the menu has built the shop's tiles.
struct BuiltGame : upsling_test::GameRun {
    BuiltGame() : GameRun(7) { Frame(); }
};

TEST(SceneLinksCheck, TheSceneTheGameBuildsPassesAndStillDoesOnceTheFirstRunHasBuiltItsFloors) {
    BuiltGame run;
    ASSERT_TRUE(run.built) << run.game.ErrorReason();
    // An empty text means that no required link is missing.
    EXPECT_EQ(game::CheckSceneLinks(run.game.Scene()), "");
    // The first run builds its floors from the pools a moment after the start.
    ASSERT_TRUE(run.RunUntil([&] { return run.game.GetTower()->floorManager->Current() != nullptr; }, 600));
    // Checked again because the scene now also holds a current floor, which was not there one
    // frame after the start.
    EXPECT_EQ(game::CheckSceneLinks(run.game.Scene()), "");
}

TEST(SceneLinksCheck, EachRequiredLinkTakenOffIsNamedWithItsComponentNodeAndLinkAndNothingElse) {
    for (const Unwired& c : Cases()) {
        SCOPED_TRACE(std::string(c.type) + "." + c.link);
        // Each case gets a game of its own, so a link taken off in one cannot show up in the next.
        BuiltGame run;
        ASSERT_TRUE(run.built);
        const std::function<void()> rewire = c.unwire(run.game.Scene());
        const std::vector<engine::MissingLink> missing = engine::FindMissingLinks(run.game.Scene());
        // Exactly one: a second entry would mean that the check also blames a link that is still
        // wired.
        ASSERT_EQ(missing.size(), 1u);
        EXPECT_EQ(missing[0].type, c.type);
        // Compares the characters, since a plain comparison of two C strings would compare their
        // addresses.
        EXPECT_STREQ(missing[0].link, c.link);
        const std::string message = game::CheckSceneLinks(run.game.Scene());
        // For the first case the message must contain "Tower on '...': the required link 'ball' is
        // not wired". The node name comes from the list of missing links, so the two ways of
        // asking must agree on the node as well.
        EXPECT_NE(message.find(std::string(c.type) + " on '" + missing[0].node + "': the required link '" + c.link +
                               "' is not wired"),
                  std::string::npos)
            << message;
        // The link goes back before run is destroyed at the end of this pass. The empty list that
        // follows shows that the cleared slot was the only cause of the report.
        rewire();
        EXPECT_TRUE(engine::FindMissingLinks(run.game.Scene()).empty());
    }
}

// A component type added to the scene with required links but no case above
// would have its check untested: every such type has a case.
TEST(SceneLinksCheck, EveryComponentTypeOfTheSceneThatRequiresLinksHasACase) {
    BuiltGame run;
    ASSERT_TRUE(run.built);
    std::vector<engine::Component*> all;
    // Dormant components are included, so popups and pooled objects that are not active yet count
    // too.
    run.game.Scene().FindComponents(all, true);
    std::set<std::string> requiring;
    for (const engine::Component* c : all) {
        // A fresh list for each component, so the links read below belong to that component alone.
        engine::Links links;
        c->DeclareLinks(links);
        for (const engine::Links::Link& l : links.All()) {
            // typeid of the object gives its real type although the pointer is to the base class.
            // The set keeps one entry however many components share a type, and a type with only
            // optional links never enters it.
            if (!l.optional) requiring.insert(engine::SimpleTypeName(typeid(*c)));
        }
    }
    // Types with several cases, such as Shop, fall together here: one case is enough to cover a
    // type.
    std::set<std::string> covered;
    for (const Unwired& c : Cases()) covered.insert(c.type);
    std::vector<std::string> uncovered;
    // Collects every type without a case before the assertion, so one failure lists them all.
    for (const std::string& type : requiring) {
        if (!covered.contains(type)) uncovered.push_back(type);
    }
    EXPECT_TRUE(uncovered.empty()) << "no case for " << testing::PrintToString(uncovered);
    // Guards against an empty pass: if the walk found no components, uncovered would be empty too
    // and the check above would prove nothing.
    EXPECT_GE(requiring.size(), 30u) << "the walk should reach the whole scene";
}

TEST(SceneLinksCheck, OptionalLinksLeftUnsetPassTheCheck) {
    BuiltGame run;
    ASSERT_TRUE(run.built);
    engine::Scene& s = run.game.Scene();
    // All eight links are off at the same time when the check runs. Each slot appears once, so the
    // order in which they are put back does not matter. Should one of them become required, the
    // message in the failure would name it.
    const std::vector<std::function<void()>> rewire = {
        Clear(First<game::MenuScreen>(s).rateButton),       Clear(First<game::MenuScreen>(s).shop),
        Clear(First<game::GamePopupManager>(s).resurectPP), Clear(First<game::GameFX>(s).gemImgPool),
        Clear(First<game::FloorManager>(s).touchInput),     Clear(First<game::GiftButton>(s).look),
        Clear(First<game::ShopButton>(s).newLabel),         Clear(First<game::RewardCollectPopup>(s).image),
    };
    EXPECT_EQ(game::CheckSceneLinks(s), "");
    // Runs while run is still alive, because each function writes through a reference into a
    // component of its scene.
    for (const auto& back : rewire) back();
}

}  // namespace
