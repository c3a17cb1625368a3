/*
 * Creates the shell's node trees and joins them with plain pointers and click lambdas.
 * MakeTopControls runs first, because its result travels to BuildShell inside the ShellWiring.
 * BuildShell keeps the application and menu nodes inactive while it fills their fields, then wakes
 * the popup manager, the menu and the application in that order. Clicks go from a button to the
 * game screen, the menu, the application or a popup's own script. The lambdas hold those
 * components by reference, so the components have to live as long as the buttons can be pressed.
 */
#include "game/scene/ShellPrefabs.h"

#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/AppManager.h"
#include "game/core/GameScreen.h"
#include "game/core/MenuScreen.h"
#include "game/core/StageController.h"
#include "game/ui/CustomToggle.h"
#include "game/ui/FadeView.h"
#include "game/ui/GamePopupManager.h"
#include "game/ui/GameoverPopup.h"
#include "game/ui/ImageFillTimer.h"
#include "game/ui/IphoneXOffset.h"
#include "game/ui/PausePopup.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ResurrectPopup.h"
#include "game/ui/ShellSettings.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/UIEmptyGraphic.h"
#include "game/scene/UiBuild.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/VisualPrefabs.h"

namespace game {

namespace {

using engine::Color;
using engine::Icon;
using engine::Vec2;

using ui_build::ACCENT;
using ui_build::Child;
using ui_build::Fill;
using ui_build::INK;
using ui_build::Place;
using ui_build::WHITE;
// Quarter-opaque white for the quiet parts: the pause button's disc, the tracks under the
// countdown rings and the deny button.
const Color SOFT(1.0f, 1.0f, 1.0f, 0.25f);

// Labels here are centred; some are regular weight.
engine::Text& Label(engine::Node& parent, std::string_view name, Vec2 anchor, Vec2 position, Vec2 size, float fontSize,
                    std::string_view text, Color color = WHITE, bool bold = true) {
    return ui_build::Label(parent, name, anchor, position, size, fontSize, text, color,
                           engine::TextAnchor::MiddleCenter, bold);
}

// A text on the field or on a popup's backdrop: painted with the theme's HUD
// colour (at the text's own opacity), which every theme keeps readable there.
engine::Text& Themed(ColorTheme* theme, engine::Text& text) {
    // The theme keeps the text's address together with the alpha it has at this moment, so the
    // colour must be final before this call: a caption made at 0.7 is registered at 0.7. Without a
    // theme the text simply keeps the colour Label gave it.
    if (theme) theme->hud.push_back({&text, text.color.a});
    return text;
}

// The child is named after its icon, so a toggle that uses one icon for both states gets two
// children of the same name; they are told apart by pointer, not by name.
engine::Image& IconImage(engine::Node& parent, Icon icon, Color color, float size) {
    engine::Node& node = Child(parent, std::string("Icon_").append(engine::IconName(icon)));
    Place(node, Vec2(0.5f), Vec2(0.0f), Vec2(size));
    auto& img = node.AddComponent<engine::Image>();
    img.sprite = engine::Sprite::FromIcon(icon);
    img.color = color;
    // The touch has to land on the button's own image behind the icon, so the icon stays out of
    // hit testing.
    img.raycastTarget = false;
    return img;
}

// A round or rounded button with an icon; its node carries the name scripts press.
engine::Button& MakeButton(engine::Node& parent, std::string_view name, Vec2 anchor, Vec2 position, Vec2 size, Icon icon,
                           Color back = WHITE, Color ink = INK, bool round = true) {
    engine::Node& node = Child(parent, name);
    Place(node, anchor, position, size);
    auto& img = node.AddComponent<engine::Image>();
    img.sprite = round ? engine::Sprite::Shape(engine::SpriteShape::Circle) : engine::Sprite::Rounded(size.y * 0.3f);
    img.color = back;
    // Sized from the shorter side so the icon stays inside a button that is not square; a 130 unit
    // button gets an icon of 67.6.
    IconImage(node, icon, ink, std::min(size.x, size.y) * 0.52f);
    auto& button = node.AddComponent<engine::Button>();
    button.pressedScale = 0.93f;
    return button;
}

// A two-state button showing one of two icons.
engine::Toggle& MakeToggle(engine::Node& parent, std::string_view name, Vec2 anchor, Vec2 position, float size, Icon on,
                           Icon off, CustomToggle*& look) {
    engine::Node& node = Child(parent, name);
    Place(node, anchor, position, Vec2(size));
    auto& img = node.AddComponent<engine::Image>();
    img.sprite = engine::Sprite::Shape(engine::SpriteShape::Circle);
    img.color = WHITE;
    auto& toggle = node.AddComponent<engine::Toggle>();
    toggle.pressedScale = 0.93f;
    // look is a reference to the caller's pointer, so a call can pass a script's field, such as
    // pauseContent.soundToggle, and have it filled right here. The Toggle reports the taps; the
    // CustomToggle holds the two icons.
    look = &node.AddComponent<CustomToggle>();
    look->onImage = &IconImage(node, on, INK, size * 0.55f).GetNode();
    // An off state without an icon of its own is the same icon, faded.
    look->offImage = &IconImage(node, off, off == on ? Color(INK.r, INK.g, INK.b, 0.3f) : INK, size * 0.55f).GetNode();
    // Both icons sit on the same spot, so one has to be hidden before anyone sets the state. The
    // on icon is the one shown at first.
    look->offImage->SetActive(false);
    return toggle;
}

// Pointers into one popup's tree: the view belongs to the root, the other three to the part that
// is switched off while closed. The nodes own the components, so BuildShell can drop this struct
// once the popup is wired.
struct Popup {
    FadeView* view = nullptr;
    engine::Node* body = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::Image* backdrop = nullptr;
};

// A full-screen popup: the view on an always-on root, the body under it
// starting closed, a tinted backdrop that keeps touches from the play field.
Popup MakePopup(engine::Node& canvas, std::string_view name, float duration) {
    Popup p;
    engine::Node& root = Child(canvas, name);
    Fill(root);
    engine::Node& body = Child(root, "Body");
    Fill(body);
    p.group = &body.AddComponent<engine::CanvasGroup>();
    // The group starts where a fade-in begins: invisible and not taking taps.
    p.group->alpha = 0.0f;
    p.group->interactable = false;
    engine::Node& back = Child(body, "Backdrop");
    Fill(back);
    p.backdrop = &back.AddComponent<engine::Image>();
    p.backdrop->color = Color(0.1f, 0.1f, 0.15f, 0.94f);
    p.backdrop->fillsWindow = true;  // the whole window dims, not only the play area
    p.view = &root.AddComponent<FadeView>();
    p.view->canvasGroup = p.group;
    p.view->duration = duration;
    // This curve is fast at first and then settles: at half the duration the fade is already at 1
    // - 0.5 * 0.5 = 0.75.
    p.view->fadeCurve = EaseType::EaseOutQuad;
    // BuildShell adds each popup's script to a body that is already off, so the script's fields
    // are filled before the body is first switched on.
    body.SetActive(false);
    p.body = &body;
    return p;
}

using ui_build::TopGroup;

}  // namespace

// Builds the bar hidden; the caller decides when the view fades it in. No click handler is
// attached yet, because the game screen it would call is created later, in BuildShell.
TopControls MakeTopControls(engine::Node& hudCanvas, float fade) {
    TopControls t;
    engine::Node& root = Child(hudCanvas, "TopControls");
    Fill(root);
    engine::Node& body = Child(root, "Body");
    Fill(body);
    auto& group = body.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.interactable = false;
    // Needed here and not in MakePopup: this body stays active while hidden, so its invisible
    // controls could otherwise still catch touches meant for the play field.
    group.blocksRaycasts = false;
    t.view = &root.AddComponent<FadeView>();
    t.view->canvasGroup = &group;
    t.view->duration = fade;
    // Its score and stage bar keep listening while hidden: the body stays on.
    t.view->controlCanvas = false;
    // What callers get as body is the inner top group, not the full-screen node that carries the
    // CanvasGroup. Whatever they add still fades, since it sits below that group.
    t.body = &TopGroup(body);
    t.pause = &MakeButton(*t.body, ButtonNames::PAUSE, Vec2(0.0f, 1.0f), Vec2(50.0f, -50.0f), Vec2(130.0f), Icon::Pause,
                          SOFT, WHITE);
    return t;
}

// Needs w.popups, which is dereferenced without a check; a null theme, settings, hudCanvas or
// top.pause is handled. Meant to run once per scene, because each call appends texts to the
// theme's list and subscribes to the pause button again. The returned pointers do not own
// anything: the components belong to their nodes.
ShellParts BuildShell(engine::Scene& scene, const ShellWiring& w) {
    ShellParts parts;
    const ShellSettings defaults;
    // May refer to the local defaults, so it is good only until this function returns; no lambda
    // below captures it. Values meant to last are written into component fields.
    const ShellSettings& tuning = w.settings ? *w.settings : defaults;
    GamePopupManager& popups = *w.popups;
    parts.popups = &popups;

    engine::Node& appNode = scene.CreateNode("AppManager");
    // Switched off before the components are added, so that neither AppManager nor the GameScreen
    // below it runs while its pointers are still null. The last step of this function switches it
    // back on.
    appNode.SetActive(false);
    AppManager& app = appNode.AddComponent<AppManager>();
    GameScreen& game = Child(appNode, "GameScreen").AddComponent<GameScreen>();
    parts.app = &app;
    parts.game = &game;
    game.tower = w.tower;
    game.popupManager = &popups;
    game.topControls = w.top.view;
    if (w.top.pause) w.top.pause->onClick.Subscribe([&game] { game.OnPauseClick(); });

    // ---- the main menu ----
    engine::Node& menuCanvas = MakeCanvas(scene, nullptr, "MenuCanvas", MENU_CANVAS_ORDER);
    menuCanvas.SetActive(false);  // the menu takes its first theme step when it wakes, wired
    MenuScreen& menu = menuCanvas.AddComponent<MenuScreen>();
    parts.menu = &menu;
    // The drag tip is a sibling of MenuRoot, not a child, so the menu's CanvasGroup can fade the
    // title and buttons without touching the tip's own fade.
    engine::Node& menuRoot = Child(menuCanvas, "MenuRoot");
    Fill(menuRoot);
    menu.canvas = &menuRoot.AddComponent<engine::CanvasGroup>();
    menu.menuObj = &menuRoot;
    menu.ball = w.ball;
    menu.theme = w.theme;
    menu.camera = w.camera;
    engine::Node& menuTop = TopGroup(menuRoot);
    Themed(w.theme, Label(menuTop, "Title", Vec2(0.5f, 1.0f), Vec2(0.0f, -230.0f), Vec2(1000.0f, 230.0f), 200.0f, "UPSLING"));
    menu.bestLabel = &Themed(w.theme, Label(menuTop, "Best", Vec2(0.5f, 1.0f), Vec2(0.0f, -450.0f), Vec2(800.0f, 90.0f), 64.0f, "BEST 0",
                            Color(1.0f, 1.0f, 1.0f, 0.85f)));
    CustomToggle* menuSound = nullptr;
    engine::Toggle& soundToggle =
        MakeToggle(menuTop, ButtonNames::SOUND, Vec2(0.0f, 1.0f), Vec2(50.0f, -50.0f), 130.0f, Icon::SoundOn,
                   Icon::SoundOff, menuSound);
    menu.soundToggle = menuSound;
    soundToggle.onValueChanged.Subscribe([&menu](bool on) { menu.OnSoundToggleClick(on); });
    MakeButton(menuTop, ButtonNames::LEADERBOARD, Vec2(1.0f, 1.0f), Vec2(-50.0f, -50.0f), Vec2(130.0f),
               Icon::Leaderboard)
        .onClick.Subscribe([&menu] { menu.OnLeaderboardsClick(); });

    engine::Node& menuBottom = Child(menuRoot, "Bottom");
    // Clear of the banner strip along the bottom edge.
    Place(menuBottom, Vec2(0.5f, 0.0f), Vec2(0.0f, 200.0f), Vec2(1000.0f, 180.0f));
    // The row is spaced by 220 units: shop at -330, gift at -110, rate at 110, play at 330. With
    // buttons 160 wide that leaves gaps of 60, so a wider button or a fifth one needs new
    // positions.
    engine::Button& shop = MakeButton(menuBottom, ButtonNames::SHOP, Vec2(0.5f), Vec2(-330.0f, 0.0f), Vec2(160.0f),
                                      Icon::Shop);
    engine::Button& gift = MakeButton(menuBottom, ButtonNames::GIFT, Vec2(0.5f), Vec2(-110.0f, 0.0f), Vec2(160.0f),
                                      Icon::Gift);
    // Usable once the economy is attached to them (BuildEconomy).
    shop.interactable = false;
    gift.interactable = false;
    parts.menuTop = &menuTop;
    parts.giftButton = &gift.GetNode();
    parts.shopButton = &shop.GetNode();
    // Subscribed now although both buttons start non-interactable; once they are enabled, taps
    // reach the menu with no further wiring.
    shop.onClick.Subscribe([&menu] { menu.OnShopClick(); });
    gift.onClick.Subscribe([&menu] { menu.OnGiftCollectClick(); });
    engine::Button& rate = MakeButton(menuBottom, ButtonNames::RATE, Vec2(0.5f), Vec2(110.0f, 0.0f), Vec2(160.0f),
                                      Icon::Star);
    rate.onClick.Subscribe([&menu] { menu.OnRateClick(); });
    menu.rateButton = &rate.GetNode();
    // rateButton is set first, so that the menu already has the node when it learns whether there
    // is a page to open; an empty page means no rate button.
    menu.SetRatePage(w.ratePage);
    engine::Button& play = MakeButton(menuBottom, ButtonNames::PLAY, Vec2(0.5f), Vec2(330.0f, 0.0f), Vec2(160.0f),
                                      Icon::Play, ACCENT, WHITE);
    // Unlike the rest of the row, play calls the application, which holds both the menu and the
    // game screen.
    play.onClick.Subscribe([&app] { app.OnGameClick(); });

    // The drag hint, placed near the ball by the menu.
    engine::Node& tipRoot = Child(menuCanvas, "DragTip");
    // Anchored to a corner rather than the centre, so the position reads as plain canvas
    // coordinates. 540 is half the 1080 reference width, a starting spot until the menu moves the
    // tip.
    Place(tipRoot, Vec2(0.0f), Vec2(540.0f, 900.0f), Vec2(700.0f, 120.0f));
    engine::Node& tipBody = Child(tipRoot, "Body");
    Fill(tipBody);
    auto& tipGroup = tipBody.AddComponent<engine::CanvasGroup>();
    tipGroup.alpha = 0.0f;
    // The tip lies where the player is asked to drag, so it must let that drag through to the
    // field.
    tipGroup.blocksRaycasts = false;
    Themed(w.theme, Label(tipBody, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(700.0f, 110.0f), 64.0f, "DRAG TO PLAY"));
    auto& tip = tipRoot.AddComponent<FadeView>();
    tip.canvasGroup = &tipGroup;
    tip.duration = tuning.dragTip.duration;
    tip.delay = tuning.dragTip.delay;
    // Closed the same way as a popup: the body is off at alpha 0, while the FadeView sits on the
    // root, which stays active and can open it.
    tipBody.SetActive(false);
    menu.dragTip = &tip;

    // ---- popups ----
    engine::Node& popupCanvas = MakeCanvas(scene, nullptr, "PopupCanvas", POPUP_CANVAS_ORDER);

    // Pause.
    Popup pause = MakePopup(popupCanvas, "PausePopup", tuning.pauseFade);
    PausePopup& pauseContent = pause.body->AddComponent<PausePopup>();
    pauseContent.background = pause.backdrop;
    Themed(w.theme, Label(*pause.body, "Title", Vec2(0.5f), Vec2(0.0f, 430.0f), Vec2(900.0f, 180.0f), 150.0f, "PAUSED"));
    engine::Button& resume = MakeButton(*pause.body, ButtonNames::RESUME, Vec2(0.5f), Vec2(0.0f, 120.0f), Vec2(280.0f),
                                        Icon::Play, ACCENT, WHITE);
    resume.onClick.Subscribe([&game] { game.OnPausePopupResumeClick(); });
    MakeButton(*pause.body, ButtonNames::PAUSE_RESTART, Vec2(0.5f), Vec2(-140.0f, -200.0f), Vec2(170.0f), Icon::Restart)
        .onClick.Subscribe([&game] { game.OnPausePopupRestartClick(); });
    MakeButton(*pause.body, ButtonNames::PAUSE_MENU, Vec2(0.5f), Vec2(140.0f, -200.0f), Vec2(170.0f), Icon::Home)
        .onClick.Subscribe([&game] { game.OnPausePopupMenuClick(); });
    engine::Toggle& pauseSound = MakeToggle(*pause.body, ButtonNames::SOUND, Vec2(0.5f), Vec2(-140.0f, -440.0f), 150.0f,
                                            Icon::SoundOn, Icon::SoundOff, pauseContent.soundToggle);
    pauseSound.onValueChanged.Subscribe([&pauseContent](bool on) { pauseContent.OnSoundToggleClick(on); });
    // Passing the same icon twice makes MakeToggle draw the off state as that icon at 0.3 alpha.
    engine::Toggle& vibro = MakeToggle(*pause.body, ButtonNames::VIBRATION, Vec2(0.5f), Vec2(140.0f, -440.0f), 150.0f,
                                       Icon::Vibration, Icon::Vibration, pauseContent.vibrationToggle);
    vibro.onValueChanged.Subscribe([&pauseContent](bool on) { pauseContent.OnVibroToggleClick(on); });

    // Game over, carrying the result and its revive offer. Its fade lasts as
    // long as the result's guard against stray taps.
    Popup over = MakePopup(popupCanvas, "GameoverPopup", ResultPopup::INTERACTABLE_DELAY);
    over.body->SetActive(false);
    GameoverPopup& gameover = over.body->AddComponent<GameoverPopup>();
    // Two scripts share one body, and both get the same backdrop and CanvasGroup. A change of
    // alpha or interactable made by one is therefore seen by the other, so change their timing
    // together.
    ResultPopup& result = over.body->AddComponent<ResultPopup>();
    parts.result = &result;
    gameover.background = over.backdrop;
    gameover.canvasGroup = over.group;
    result.background = over.backdrop;
    result.canvasGroup = over.group;
    // These two capture nothing and read the current value when called, so no progress or revive
    // count is frozen at build time.
    result.stageProgress = [] { return StageController::Progress(); };
    result.revivesLeft = [] { return GameScreen::RevivesLeft(); };
    engine::Node& overTop = TopGroup(*over.body);
    gameover.highScoreLabel =
        &Themed(w.theme, Label(overTop, "Best", Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f), Vec2(700.0f, 90.0f), 64.0f, "BEST 0"));
    engine::Toggle& overSound = MakeToggle(overTop, ButtonNames::SOUND, Vec2(1.0f, 1.0f), Vec2(-50.0f, -50.0f), 130.0f,
                                           Icon::SoundOn, Icon::SoundOff, gameover.soundToggle);
    overSound.onValueChanged.Subscribe([&gameover](bool on) { gameover.OnSoundToggleClick(on); });
    // The score, the progress and the revive offer hang below this node, so centerControls moves
    // them as one. Restart is a child of the body, anchored to the bottom edge, and stays put.
    engine::Node& centre = Child(*over.body, "Center");
    result.centerControls = &Place(centre, Vec2(0.5f), Vec2(0.0f, 0.0f), Vec2(1000.0f, 1400.0f));
    Themed(w.theme, Label(centre, "ScoreCaption", Vec2(0.5f), Vec2(0.0f, 600.0f), Vec2(800.0f, 80.0f), 60.0f, "SCORE",
          Color(1.0f, 1.0f, 1.0f, 0.7f)));
    result.scoreLabel = &Themed(w.theme, Label(centre, "Score", Vec2(0.5f), Vec2(0.0f, 460.0f), Vec2(900.0f, 220.0f), 210.0f, "0"));
    result.stageProgressLabel =
        &Themed(w.theme, Label(centre, "Progress", Vec2(0.5f), Vec2(0.0f, 290.0f), Vec2(600.0f, 110.0f), 96.0f, "0%"));
    Themed(w.theme, Label(centre, "ProgressCaption", Vec2(0.5f), Vec2(0.0f, 210.0f), Vec2(800.0f, 60.0f), 44.0f, "OF THIS STAGE",
          Color(1.0f, 1.0f, 1.0f, 0.7f)));
    // The revive offer: the button inside its shrinking ring.
    engine::Node& offer = Child(centre, "ReviveOffer");
    Place(offer, Vec2(0.5f), Vec2(0.0f, -110.0f), Vec2(380.0f));
    auto& ringBack = offer.AddComponent<engine::Image>();
    ringBack.sprite = engine::Sprite::Ring(0.12f);
    ringBack.color = SOFT;
    ringBack.raycastTarget = false;
    // Same size and ring thickness as the track behind it, so the part that drains away uncovers
    // the track exactly.
    engine::Node& ring = Child(offer, "Timer");
    Place(ring, Vec2(0.5f), Vec2(0.0f), Vec2(380.0f));
    auto& ringFill = ring.AddComponent<engine::Image>();
    ringFill.sprite = engine::Sprite::Ring(0.12f);
    ringFill.color = ACCENT;
    ringFill.type = engine::Image::Type::Filled;
    ringFill.fillMethod = engine::Image::FillMethod::Radial360;
    ringFill.raycastTarget = false;
    ImageFillTimer& timer = offer.AddComponent<ImageFillTimer>();
    timer.image = &ringFill;
    timer.time = tuning.resultTimer.time;
    timer.delay = tuning.resultTimer.delay;
    result.timer = &timer;
    // A 270 disc centred in the 380 ring leaves (380 - 270) / 2 = 55 units on each side for the
    // ring.
    engine::Button& revive =
        MakeButton(offer, ButtonNames::REVIVE, Vec2(0.5f), Vec2(0.0f), Vec2(270.0f), Icon::Video, ACCENT, WHITE);
    revive.GetNode().AddComponent<RewardedButton>();
    revive.onClick.Subscribe([&game] { game.OnGameoverPopupResurectClick(); });
    Themed(w.theme, Label(offer, "ReviveLabel", Vec2(0.5f), Vec2(0.0f, -250.0f), Vec2(600.0f, 80.0f), 60.0f, "REVIVE"));
    // The timer and the revive button belong to this node and sleep with it, so no countdown can
    // run before the offer is switched on.
    offer.SetActive(false);
    engine::Button& restart = MakeButton(*over.body, ButtonNames::RESTART, Vec2(0.5f, 0.0f), Vec2(0.0f, 200.0f),
                                         Vec2(200.0f), Icon::Restart);
    result.restartButton = &restart.GetNode();
    // popups and app are references to components, not to locals, so capturing them by reference
    // stays valid after BuildShell returns.
    restart.onClick.Subscribe([&popups, &app] {
        // Leaves the result: the run ends the way the menu button ends it.
        popups.ClearQueue();
        popups.CloseActivePopup(false);
        app.OnMenuClick();
    });

    // The stand-alone revive popup.
    Popup res = MakePopup(popupCanvas, "ResurrectPopup", tuning.resurrect.fade);
    res.body->SetActive(false);
    ResurrectPopup& resurrect = res.body->AddComponent<ResurrectPopup>();
    resurrect.background = res.backdrop;
    resurrect.popup = res.view;
    resurrect.time = tuning.resurrect.time;
    resurrect.delay = tuning.resurrect.delay;
    resurrect.maxScale = tuning.resurrect.maxScale;
    resurrect.pulseUpTime = tuning.resurrect.pulseUpTime;
    resurrect.pulseDownTime = tuning.resurrect.pulseDownTime;
    resurrect.pulseInterval = tuning.resurrect.pulseInterval;
    resurrect.easeUp = tuning.resurrect.easeUp;
    resurrect.easeDown = tuning.resurrect.easeDown;
    Themed(w.theme, Label(*res.body, "Title", Vec2(0.5f), Vec2(0.0f, 560.0f), Vec2(900.0f, 160.0f), 130.0f, "CONTINUE?"));
    resurrect.scoreLabel = &Themed(w.theme, Label(*res.body, "Score", Vec2(0.5f), Vec2(0.0f, 380.0f), Vec2(800.0f, 180.0f), 170.0f, "0"));
    resurrect.highScoreLabel =
        &Themed(w.theme, Label(*res.body, "Best", Vec2(0.5f), Vec2(0.0f, 250.0f), Vec2(800.0f, 80.0f), 60.0f, "0", ACCENT));
    engine::Node& resOffer = Child(*res.body, "Offer");
    Place(resOffer, Vec2(0.5f), Vec2(0.0f, -100.0f), Vec2(380.0f));
    auto& resRingBack = resOffer.AddComponent<engine::Image>();
    resRingBack.sprite = engine::Sprite::Ring(0.12f);
    resRingBack.color = SOFT;
    resRingBack.raycastTarget = false;
    engine::Node& resRing = Child(resOffer, "Timer");
    Place(resRing, Vec2(0.5f), Vec2(0.0f), Vec2(380.0f));
    auto& resFill = resRing.AddComponent<engine::Image>();
    resFill.sprite = engine::Sprite::Ring(0.12f);
    resFill.color = ACCENT;
    resFill.type = engine::Image::Type::Filled;
    resFill.raycastTarget = false;
    // There is no ImageFillTimer on this ring: the popup script gets the image along with its own
    // time and delay, so the countdown is its job.
    resurrect.image = &resFill;
    engine::Button& resRevive = MakeButton(resOffer, ButtonNames::RESURRECT_REVIVE, Vec2(0.5f), Vec2(0.0f),
                                           Vec2(270.0f), Icon::Video, ACCENT, WHITE);
    resurrect.rewardedButton = &resRevive.GetNode().AddComponent<RewardedButton>();
    // The pulse gets the button's rect, not the offer's, so the ring around it keeps its size. A
    // scale of 1.4 takes the 270 button to 378, just inside the 380 ring; a larger maxScale would
    // cover it.
    resurrect.pulseRt = resRevive.GetNode().GetComponent<engine::RectTransform>();
    // The same handler as the revive on the game-over popup, so a change to it affects both
    // offers.
    resRevive.onClick.Subscribe([&game] { game.OnGameoverPopupResurectClick(); });
    // Put together by hand because MakeButton makes icon buttons and this one carries text. Its
    // image keeps its raycast setting, unlike the ring images, since it is what the finger hits.
    engine::Node& deny = Child(*res.body, ButtonNames::RESURRECT_DENY);
    resurrect.denyRewardButton = &Place(deny, Vec2(0.5f, 0.0f), Vec2(0.0f, 200.0f), Vec2(520.0f, 120.0f));
    auto& denyBack = deny.AddComponent<engine::Image>();
    denyBack.sprite = engine::Sprite::Rounded(40.0f);
    denyBack.color = SOFT;
    Themed(w.theme, Label(deny, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(480.0f, 100.0f), 56.0f, "NO THANKS"));
    engine::Button& denyButton = deny.AddComponent<engine::Button>();
    denyButton.pressedScale = 0.95f;
    // Declining goes to the popup's own Close rather than to the game screen.
    denyButton.onClick.Subscribe([&resurrect] { resurrect.Close(); });

    popups.pause = pause.view;
    popups.gameover = over.view;
    popups.resurrect = res.view;
    popups.resurectPP = &resurrect;
    // The manager arrives dormant and is switched on only now, so it wakes with its three views
    // and the revive script already set.
    popups.GetNode().SetActive(true);

    // The screen-shape adapter on the root canvas, over every shell canvas.
    IphoneXOffset& notch = popupCanvas.AddComponent<IphoneXOffset>();
    notch.canvs = popupCanvas.GetComponent<engine::RectTransform>();
    // A missing HUD canvas, or a canvas without a scaler, is left out, so the adapter's list holds
    // no null entries. A new shell canvas has to be added here to follow the screen shape.
    for (engine::Node* canvas : {w.hudCanvas, &menuCanvas, &popupCanvas}) {
        if (!canvas) continue;
        if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>()) notch.scalers.push_back(scaler);
    }

    // The menu wakes after its fields and the popup manager are ready, and before the application
    // that refers to it.
    menuCanvas.SetActive(true);
    app.menu = &menu;
    app.game = &game;
    // Lists the popups' buttons ahead of play, whose canvas lies below theirs: order 20 against
    // 30.
    app.confirmButtons = {&resume, &revive, &restart, &resRevive, &play};
    // Comes last: the AppManager and its GameScreen start with the menu, the game and the confirm
    // buttons in place.
    appNode.SetActive(true);
    return parts;
}

}  // namespace game
