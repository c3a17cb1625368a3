/*
 * Builds the effects' node tree in code and hands the finished parts to one GameFX component. The
 * component's node stays inactive while settings are copied and pointers filled in, and is
 * switched on as the very last step, because waking checks those pointers. Screen parts hang under
 * a canvas of their own, bursts under the GameFX node. The helpers stack up: a rectangle and a
 * text make a banner, a world-following element becomes the item a pool's factory builds. Nothing
 * is animated here; items are left hidden, parked or stopped for GameFX to start.
 */
#include "game/visuals/EffectPrefabs.h"

#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/Curver.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/TweenComponents.h"
#include "game/visuals/VisualPrefabs.h"
#include "game/visuals/WorldAnchor.h"

namespace game {

namespace {

// Puts both anchors on one point of the parent, so the element keeps its given size whatever the
// parent measures. The pivot is the centre, which the slides rely on when they add half a width to
// clear the screen edge.
engine::RectTransform& Rect(engine::Node& node, engine::Vec2 anchor, engine::Vec2 size) {
    auto& rt = node.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = engine::Vec2(0.5f);
    rt.sizeDelta = size;
    return rt;
}

engine::Text& Label(engine::Node& node, float size, const char* text) {
    auto& label = node.AddComponent<engine::Text>();
    label.fontSize = size;
    label.bold = true;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.text.reserve(32);  // praise and numbers fit, so changing them never allocates
    label.text = text;
    return label;
}

// A banner on the shared centre-anchored frame, hidden until it slides in.
engine::RectTransform& Banner(engine::Node& frame, const char* name, float fontSize, const char* text,
                              engine::Text** label) {
    engine::Node& node = frame.CreateChild(name);
    // The height leaves room around the glyphs: a font size of 84 gives 117.6 units. The width
    // matters to the slides too, which start and end half of it, 500 units, beyond the edge marks.
    engine::RectTransform& rt = Rect(node, engine::Vec2(0.5f), engine::Vec2(1000.0f, fontSize * 1.4f));
    engine::Text& t = Label(node, fontSize, text);
    // Only banners whose text changes later ask for the label; those with a fixed text pass null.
    if (label) *label = &t;
    node.SetActive(false);
    return rt;
}

// A rising label or image: a screen element kept over a world position.
engine::Node& WorldElement(engine::Node& parent, const char* name, engine::Vec2 size, HudLine hud) {
    engine::Node& node = parent.CreateChild(name);
    Rect(node, engine::Vec2(0.0f), size);
    // The group serves two ends: it keeps the element from catching touches meant for what lies
    // below, and it is the alpha that GameFX fades.
    node.AddComponent<engine::CanvasGroup>().blocksRaycasts = false;
    auto& anchor = node.AddComponent<WorldAnchor>();
    anchor.hudClearance = hud.clearance;
    anchor.hudFade = hud.fade;
    return node;
}

// Makes a container node under the canvas and fills it through the given factory. The container
// keeps the factory, so whatever the factory captures must outlive this call.
ObjectContainer& Pool(engine::Node& canvas, const char* name, ObjectContainer::Prefab prefab, int prefill) {
    engine::Node& node = canvas.CreateChild(name);
    auto& pool = node.AddComponent<ObjectContainer>(std::move(prefab));
    // Room for eight items beyond the prefill, so a default bonus pool of 4 reserves 12.
    pool.Reserve(static_cast<std::size_t>(prefill) + 8);
    pool.Prefill(prefill);
    // Prefilled items must start hidden: GameFX switches an item on only after it has placed it,
    // and an idle one left active would show on the canvas.
    for (std::size_t i = 0; i < node.ChildCount(); ++i) node.Child(i).SetActive(false);
    return pool;
}

// Copies one burst's settings into a stopped particle system. The start colour is left out on
// purpose: it depends on the running theme, so GameFX sets it from the burst's look at each play.
engine::ParticleSystem& MakeBurst(engine::Node& parent, const char* name, const BurstSettings& s,
                                  const std::shared_ptr<engine::Material>& material) {
    engine::Node& node = parent.CreateChild(name);
    node.SetPosition(GameFX::PARKING);
    node.SetLocalEulerAngles(engine::Vec3(0.0f, 0.0f, s.rotation));
    auto& ps = node.AddComponent<engine::ParticleSystem>();
    ps.burstCount = s.count;
    ps.emissionRate = s.rate;
    ps.duration = s.duration;
    ps.loop = s.loop;
    ps.startSpeed = s.speed;
    ps.startSize = s.size;
    ps.sizeOverLifetimeEnd = s.sizeEnd;
    // Variation only takes away: a speed of 3 with variation 0.6 gives particles between 1.2 and 3
    // units per second.
    ps.speedVariation = s.speedVariation;
    ps.sizeVariation = s.sizeVariation;
    ps.startLifetime = s.lifetime;
    ps.gravity = s.gravity;
    ps.spreadAngle = s.spread;
    ps.material = material;
    ps.sortingOrder = 20;
    // Bright at birth, gone at the end: soft discs that fade rather than pop.
    // One colour key: the ball recolours its death burst through the first key.
    ps.colorOverLifetime = engine::Gradient({{engine::Color(1.0f), 0.0f}},
                                            {{1.0f, 0.0f}, {0.9f, 0.35f}, {0.0f, 1.0f}});
    ps.colorOverLifetimeEnabled = true;
    // Warm: the first play in a run must not grow the particle storage.
    ps.Emit(1);
    // Removes the warming particle again, and the stop below leaves the system idle, so that
    // GameFX::Wind finds it not playing and starts it.
    ps.Clear();
    ps.Stop();
    return ps;
}

// The cast relies on ColorRole keeping the order of the numbers listed at
// BurstSettings::colorRole, 0 for Ball up to 6 for Fixed. Reordering the enum would recolour
// bursts without any error.
GameFX::BurstLook Look(const BurstSettings& s) {
    return {static_cast<GameFX::ColorRole>(s.colorRole), s.tint};
}

}  // namespace

GameFX& MakeGameFX(engine::Scene& scene, const EffectSettings& s, HudLine hud) {
    // A static of Curver, so the cap applies to every curve and not just to this scene's effects.
    Curver::MAX_POINTS = s.maxCurvePoints;

    engine::Node& root = scene.CreateNode("GameFX");
    root.SetActive(false);  // its links are set before it wakes
    GameFX& fx = root.AddComponent<GameFX>();
    fx.bonusTime = s.bonusTime;
    fx.bonusEase = s.bonusEase;
    fx.bonusPopHeight = s.bonusPopHeight;
    fx.bonusFadeTime = s.bonusFadeTime;
    fx.extraBonusLift = s.extraBonusLift;
    fx.slideTexts = s.slideTexts;
    fx.slideInTime = s.slideInTime;
    fx.slideOutTime = s.slideOutTime;
    fx.idleTime = s.idleTime;
    fx.slideInEase = s.slideInEase;
    fx.slideOutEase = s.slideOutEase;
    fx.slideSpeedUp = s.slideSpeedUp;
    fx.maxSpeedCoef = s.maxSpeedCoef;
    fx.preStageSwipeDelay = s.preStageSwipeDelay;
    fx.stageValDelay = s.stageValDelay;
    fx.stageIdle = s.stageIdle;
    // The settings hold these offsets as one vertical number; GameFX adds them to screen
    // positions, hence the zero x.
    fx.stageSecondOffset = engine::Vec2(0.0f, s.stageSecondOffset);
    fx.stageLift = engine::Vec2(0.0f, s.stageLift);
    fx.hurryOffset = engine::Vec2(0.0f, s.hurryOffset);
    fx.hideHurryDelay = s.hideHurryDelay;
    fx.hideHurryTime = s.hideHurryTime;
    fx.tutorialOffset = s.tutorialOffset;

    // Screen side.
    engine::Node& canvas = MakeCanvas(scene, nullptr, "FxCanvas", FX_CANVAS_ORDER);
    engine::Node& frame = canvas.CreateChild("Banners");
    // The frame fills the canvas because GameFX::AnchorPosition takes the screen size from it. The
    // edge marks and the banners must stay its direct children to share one coordinate frame.
    frame.AddComponent<engine::RectTransform>().Stretch();
    engine::Node& left = frame.CreateChild("LeftAnchor");
    // The marks have no size: only their anchor points count, x 0 and 1 for the two edges and
    // slideHeight for the height of the banner line.
    fx.leftAnchor = &Rect(left, engine::Vec2(0.0f, s.slideHeight), engine::Vec2(0.0f));
    engine::Node& right = frame.CreateChild("RightAnchor");
    fx.rightAnchor = &Rect(right, engine::Vec2(1.0f, s.slideHeight), engine::Vec2(0.0f));
    // Banners are placed from the frame's centre (where the slides compute
    // their positions); they wait beyond the left edge.
    const auto centred = [&](engine::RectTransform& rt) {
        rt.anchorMin = rt.anchorMax = engine::Vec2(0.5f);
        // A 1000-unit banner centred here has its right edge at -1500, outside any frame less than
        // 3000 units wide.
        rt.anchoredPosition = engine::Vec2(-2000.0f, 0.0f);
    };
    fx.slideViewRt = &Banner(frame, "Praise", s.slideFontSize, "", &fx.slideText);
    centred(*fx.slideViewRt);
    fx.stageFirstView = &Banner(frame, "StageTitle", s.stageFontSize, "STAGE", nullptr);
    centred(*fx.stageFirstView);
    fx.stageSecondView = &Banner(frame, "StageNumber", s.stageValueFontSize, "", &fx.stageLabel);
    centred(*fx.stageSecondView);
    fx.hurrySlideRt = &Banner(frame, "Hurry", s.hurryFontSize, "HURRY UP!", nullptr);
    centred(*fx.hurrySlideRt);
    // The hurry label gets a group because it leaves by fading, while the other banners slide out.
    fx.hurryGroup = &fx.hurrySlideRt->GetNode().AddComponent<engine::CanvasGroup>();
    fx.hurryGroup->blocksRaycasts = false;

    // Copied into locals so the factories below capture plain numbers: the pools keep them after
    // this call, when the settings may be gone.
    const float bonusSize = s.bonusFontSize, fatSize = s.fatBonusFontSize, gemSize = s.gemImageSize;
    fx.bonusPool = &Pool(canvas, "BonusPool", [bonusSize, hud](engine::Node& p) -> engine::Node& {
        engine::Node& n = WorldElement(p, "Bonus", engine::Vec2(400.0f, bonusSize * 1.3f), hud);
        // The text stays empty here; GameFX::InternalBonus writes value and colour each time a
        // label is taken out.
        Label(n, bonusSize, "");
        return n;
    }, s.bonusPrefill);
    fx.fatBonusPool = &Pool(canvas, "FatBonusPool", [fatSize, hud](engine::Node& p) -> engine::Node& {
        engine::Node& n = WorldElement(p, "FatBonus", engine::Vec2(500.0f, fatSize * 1.3f), hud);
        Label(n, fatSize, "");
        return n;
    }, s.bonusPrefill);
    fx.gemImgPool = &Pool(canvas, "GemImagePool", [gemSize, hud](engine::Node& p) -> engine::Node& {
        engine::Node& n = WorldElement(p, "GemImage", engine::Vec2(gemSize), hud);
        auto& img = n.AddComponent<engine::Image>();
        img.sprite = engine::Sprite::Shape(engine::SpriteShape::Gem);
        img.color = engine::Color(0.45f, 0.95f, 1.0f, 1.0f);  // the gem counter's colour
        img.raycastTarget = false;
        return n;
    }, s.gemImagePrefill);

    // A single element instead of a pool, since one hint shows at a time and GameFX moves it from
    // place to place.
    engine::Node& hint = WorldElement(canvas, "TutorialHint", engine::Vec2(1000.0f, s.tutorialFontSize * 1.4f), hud);
    Label(hint, s.tutorialFontSize, s.tutorialText.c_str());
    fx.tutorial = hint.GetComponent<WorldAnchor>();
    fx.tutorial->position = GameFX::PARKING;
    fx.tutorialFade = &hint.AddComponent<TweenGroupAlpha>();
    // The tween drives the group WorldElement has already added, so the hint fades as a whole.
    fx.tutorialFade->target = hint.GetComponent<engine::CanvasGroup>();
    fx.tutorialFade->duration = s.tutorialFadeTime;
    fx.tutorialFade->ease = EaseType::EaseOutQuad;
    hint.SetActive(false);

    // World side.
    auto material = engine::Material::Create("EffectParticles", engine::ShaderKind::Particles);
    // As children of the inactive root the bursts wake together with GameFX. They share one
    // material and differ only in their settings.
    engine::Node& bursts = root.CreateChild("Bursts");
    fx.nextLevelParticles = &MakeBurst(bursts, "Landing", s.landing, material);
    fx.distance = &MakeBurst(bursts, "Highscore", s.highscore, material);
    fx.ballDead = &MakeBurst(bursts, "BallDead", s.death, material);
    fx.gameoverPopup = &MakeBurst(bursts, "Gameover", s.gameover, material);
    fx.gemParticle = &MakeBurst(bursts, "Gem", s.gem, material);
    fx.wind = &MakeBurst(bursts, "Wind", s.wind, material);
    // Each look must sit under the Burst value GameFX passes along with the matching particle
    // system, or a burst would wear another one's colour.
    fx.looks[GameFX::LANDING] = Look(s.landing);
    fx.looks[GameFX::HIGHSCORE] = Look(s.highscore);
    fx.looks[GameFX::DEATH] = Look(s.death);
    fx.looks[GameFX::GAMEOVER] = Look(s.gameover);
    fx.looks[GameFX::GEM] = Look(s.gem);
    fx.looks[GameFX::WIND] = Look(s.wind);

    // Waking runs GameFX::OnCreate, which checks the required links, so all of them have to be set
    // above this line.
    root.SetActive(true);
    return fx;
}

}  // namespace game
