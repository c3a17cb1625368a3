#include "game/scene/SceneAssembly.h"

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "game/core/DeathZone.h"
#include "game/core/FloorManager.h"
#include "game/core/StageController.h"
#include "game/core/Tower.h"
#include "game/floors/CrystalController.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/FloorProvider.h"
#include "game/play/Ball.h"
#include "game/play/CameraController.h"
#include "game/play/TouchInput.h"
#include "game/scene/AudioPrefabs.h"
#include "game/scene/PlayPrefabs.h"
#include "game/ui/GamePopupManager.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/Background.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/CoverFade.h"
#include "game/visuals/EffectPrefabs.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"
#include "game/visuals/StageUI.h"
#include "game/visuals/VisualPrefabs.h"

namespace game {

namespace {
// The full-screen input panel: the topmost UI target that nothing else
// covers hands its pointer gestures to the touch input.
class InputPanel final : public engine::Component,
                         public engine::IPointerDownHandler,
                         public engine::IDragHandler,
                         public engine::IPointerUpHandler {
public:
    TouchInput* touchInput = nullptr;
    void OnPointerDown(const engine::PointerEventData& e) override {
        if (touchInput) touchInput->OnPointerDown(e.position);
    }
    void OnDrag(const engine::PointerEventData& e) override {
        if (touchInput) touchInput->OnDrag(e.position);
    }
    void OnPointerUp(const engine::PointerEventData& e) override {
        if (touchInput) touchInput->OnPointerUp(e.position);
    }
};

// A node whose components get their references before they wake.
engine::Node& Dormant(engine::Scene& scene, const char* name, engine::Node* parent = nullptr) {
    engine::Node& node = scene.CreateNode(name, parent);
    node.SetActive(false);
    return node;
}
}  // namespace

SceneParts BuildGameScene(engine::Scene& scene, const GameConfigValues& config, const PrefabSettings& baseSettings,
                          engine::PhysicsWorld& physics, engine::AudioDevice* audio) {
    SceneParts parts;
    PrefabSettings settings = baseSettings;
    // The theme's shared materials: every renderer that the theme paints wears one.
    const ThemeMaterials materials = MakeThemeMaterials();
    settings.obstacleMaterial = materials.obstacle;
    engine::Node& backCanvas = MakeCanvas(scene, nullptr, "BackCanvas", BACK_CANVAS_ORDER);
    settings.labelCanvas = &MakeCanvas(scene, nullptr, "LabelCanvas", LABEL_CANVAS_ORDER);
    engine::Node& hud = MakeCanvas(scene, nullptr, "HudCanvas", HUD_CANVAS_ORDER);

    engine::Node& cameraNode = scene.CreateNode("Main Camera");
    cameraNode.SetPosition(engine::Vec3(0.0f, 0.0f, -10.0f));
    parts.camera = &cameraNode.AddComponent<engine::Camera>();
    parts.camera->orthographic = true;
    parts.camera->orthographicSize = 5.0f;
    CameraController& cam = cameraNode.AddComponent<CameraController>();
    Background& background = MakeBackground(cameraNode, backCanvas, settings.visuals.background, materials.background);
    // A window of another shape than the play area shows the gradient around it.
    parts.camera->backdrop = background.renderer;

    // The configuration copies its tuning before anything reads it; the picker reads its table.
    parts.config = &scene.CreateNode("GameConfig").AddComponent<GameConfig>(config);
    parts.picker = &scene.CreateNode("FloorPicker").AddComponent<FloorPicker>(parts.config);
    parts.stageController = &scene.CreateNode("StageController").AddComponent<StageController>(parts.picker);
    ColorTheme& theme = scene.CreateNode("ColorTheme").AddComponent<ColorTheme>();
    if (!settings.themes.presets.empty()) {
        ConfigureColorTheme(theme, settings.visuals.theme, settings.themes, materials, background.fogImg);
    }
    parts.theme = &theme;
    parts.score = &scene.CreateNode("Score").AddComponent<Score>();
    // The score and the stage bar are part of the game screen's top bar, so
    // they fade with it and the menu has the top of the screen to itself.
    parts.hud = &hud;
    parts.topControls = MakeTopControls(hud, settings.shell.topControlsFade);
    AttachScoreUi(*parts.score, *parts.topControls.body, settings.visuals.score);
    StageUI& stageUi = MakeStageUi(*parts.topControls.body, settings.visuals.stageBar,
                                   {&StageController::CurrentLevel, &StageController::LevelsInStage,
                                    &StageController::ProgressUpdated, &StageController::StageUpdated});
    PaintHudWithTheme(theme, *parts.score, stageUi, settings.visuals.stageBar);
    // The sling lines share two materials so the theme can keep them readable.
    settings.play.lineMaterial = engine::Material::Create("SlingLine", engine::ShaderKind::Unlit);
    settings.play.lineMaterial->SetColor("_Color", settings.play.lineColor);
    settings.play.mirrorLineMaterial = engine::Material::Create("SlingMirrorLine", engine::ShaderKind::Unlit);
    settings.play.mirrorLineMaterial->SetColor("_Color", settings.play.mirrorLineColor);
    theme.lines.push_back({settings.play.lineMaterial, settings.play.lineColor.a});
    theme.lines.push_back({settings.play.mirrorLineMaterial, settings.play.mirrorLineColor.a});
    // World texts give way to the HUD along the same line as the floor numbers.
    const HudLine hudLine{settings.visuals.levelIndicator.hudClearance, settings.visuals.levelIndicator.hudFade};
    GameFX& fx = MakeGameFX(scene, settings.effects, hudLine);
    PlaySoundsOf(fx);
    // World texts step back while a popup or the shop covers the field (the shell says when).
    parts.worldTexts = &scene.CreateNode("WorldTextCover").AddComponent<CoverFade>();
    for (engine::Node* canvas : {settings.labelCanvas, scene.FindNode("FxCanvas")}) {
        if (!canvas) continue;
        auto& group = canvas->AddComponent<engine::CanvasGroup>();
        group.blocksRaycasts = false;
        group.interactable = false;
        parts.worldTexts->groups.push_back(&group);
    }
    MakeAudio(scene, nullptr, settings.audio, audio);
    GamePopupManager& popups = Dormant(scene, "Popups").AddComponent<GamePopupManager>();
    parts.popups = &popups;

    engine::Node& gems = Dormant(scene, "Crystals");
    parts.crystals = &gems.AddComponent<CrystalController>();
    parts.crystals->parent = &gems;
    PlaySoundsOf(*parts.crystals);
    const ObstaclePrefabSettings obstacleSettings = settings.obstacles;
    parts.crystals->pool = &gems.CreateChild("Pool").AddComponent<ObjectContainer>(
        [obstacleSettings](engine::Node& p) -> engine::Node& { return MakeCrystal(p, obstacleSettings); });
    parts.crystals->pool->GetNode().SetPosition(settings.floors.poolParking);
    gems.SetActive(true);

    engine::Node& towerNode = Dormant(scene, "Tower");
    Tower& tower = towerNode.AddComponent<Tower>();
    parts.tower = &tower;

    // The UI root with the event system; the input panel is its bottom layer.
    engine::Node& ui = scene.CreateNode("UI");
    ui.AddComponent<engine::Canvas>();
    ui.AddComponent<engine::CanvasScaler>();
    ui.AddComponent<engine::RectTransform>();
    // A finger that lands just beside a button presses it rather than starting a run.
    ui.AddComponent<engine::EventSystem>().hitSlop = settings.shell.buttonHitSlop;
    parts.canvas = &ui;
    engine::Node& panel = ui.CreateChild("InputPanel");
    engine::RectTransform& panelRect = panel.AddComponent<engine::RectTransform>();
    panelRect.anchorMin = engine::Vec2(0.0f);
    panelRect.anchorMax = engine::Vec2(1.0f);
    panelRect.sizeDelta = engine::Vec2(0.0f);
    engine::Image& catcher = panel.AddComponent<engine::Image>();
    catcher.color = engine::Color(0.0f);  // invisible, still a raycast target
    parts.touchInput = &panel.AddComponent<TouchInput>();
    parts.touchInput->translate = [&panelRect](engine::Vec2 screen, engine::Vec2& local) {
        return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(panelRect, screen, local);
    };
    panel.AddComponent<InputPanel>().touchInput = parts.touchInput;

    parts.provider = &MakeFloorProvider(towerNode, settings, parts.picker, &theme);
    engine::Node& stackNode = towerNode.CreateChild("FloorManager");
    parts.floorManager = &stackNode.AddComponent<FloorManager>();
    parts.floorManager->floorProvider = parts.provider;
    parts.floorManager->touchInput = parts.touchInput;
    parts.ball = &MakeBall(towerNode, settings.play);
    parts.ball->modelMaterial = materials.ball;
    if (parts.ball->trail) {
        parts.ball->trailMaterial = materials.trail;
        parts.ball->trail->SetSharedMaterial(materials.trail);
    }

    // The camera puts the flooring root back at the origin on reset; the backdrop sits inside it.
    engine::Node& flooringRoot = scene.CreateNode("FlooringRoot");
    engine::Node& flooringNode = flooringRoot.CreateChild("Flooring");
    tower.flooring = &flooringNode.AddComponent<Flooring>();
    ConfigureCamera(cam, settings.visuals.camera, flooringRoot, towerNode);
    for (int side = 0; side < 2; ++side) {
        engine::Node& zone = towerNode.CreateChild(side == 0 ? "DeathZoneLeft" : "DeathZoneRight");
        zone.SetLayer(settings.play.deathZoneLayer);
        zone.AddComponent<engine::BoxCollider>().SetTrigger(true);
        tower.deathZones[static_cast<std::size_t>(side)] = &zone.AddComponent<DeathZone>();
    }
    // Only the ball can fall into a death zone: the layer matrix (ConfigurePhysicsLayers) says so.
    ConfigurePhysicsLayers(physics, settings.play);

    tower.popupManager = &popups;
    tower.cam = &cam;
    tower.ball = parts.ball;
    tower.floorManager = parts.floorManager;
    tower.bg = &background;
    tower.stageController = parts.stageController;
    tower.theme = &theme;
    towerNode.SetActive(true);
    return parts;
}

}  // namespace game
