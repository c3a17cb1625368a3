/*
 * Builds the nodes, components and materials of the backdrop, overlay, HUD and floor labels,
 * copying tuned values out of the settings structs. Small local helpers create a child node, give
 * it a fixed rectangle and add its text, and the builders stack these into trees. The builders
 * leave raw pointers to the parts they made in the components that animate them, so those parts
 * must live as long as their users. Order matters in one place: PaintHudWithTheme reads what
 * AttachScoreUi and MakeStageUi have wired, so it belongs after both. Node names are part of the
 * contract where a later step finds a node by name.
 */
#include "game/visuals/VisualPrefabs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GeneratedTextures.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/visuals/Background.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/Fog.h"
#include "game/visuals/LevelIndicator.h"
#include "game/visuals/Overlay.h"
#include "game/visuals/Score.h"
#include "game/visuals/StageUI.h"

namespace game {

namespace {

engine::Node& Child(engine::Node& parent, const char* name) {
    return parent.GetScene().CreateNode(name, &parent);
}

// A rectangle anchored at `anchor` of its parent, its pivot there too.
engine::RectTransform& Rect(engine::Node& node, engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    auto& rt = node.AddComponent<engine::RectTransform>();
    // With both anchors on one point the rectangle does not stretch, so sizeDelta is its real
    // size. Sharing the pivot makes the position an inset from that point: anchor {1, 1} with
    // position {-210, -82} puts the top right corner 210 units left of and 82 below the parent's.
    rt.anchorMin = rt.anchorMax = rt.pivot = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

engine::Text& Label(engine::Node& node, float size, bool bold, engine::TextAnchor alignment) {
    auto& text = node.AddComponent<engine::Text>();
    text.fontSize = size;
    text.bold = bold;
    text.alignment = alignment;
    text.text.reserve(16);  // numbers never outgrow it, so updates never allocate
    return text;
}

std::shared_ptr<engine::Material> MakeMaterial(const char* name, engine::ShaderKind shader) {
    return engine::Material::Create(name, shader);
}

}  // namespace

// The ball and the obstacles get the rim-lit shader, the mirrors, trail and shine a flat one, and
// the two label materials the text shader. Keep one returned set and give it to both
// ConfigureColorTheme and the renderers, since sharing the same material objects is what lets the
// theme's painting reach them.
ThemeMaterials MakeThemeMaterials() {
    using engine::ShaderKind;
    ThemeMaterials m;
    m.trail = MakeMaterial("ThemeTrail", ShaderKind::Unlit);
    m.ball = MakeMaterial("ThemeBall", ShaderKind::RimLit);
    m.ballMirror = MakeMaterial("ThemeBallMirror", ShaderKind::Unlit);
    m.obstacle = MakeMaterial("ThemeObstacle", ShaderKind::RimLit);
    m.sphereMirror = MakeMaterial("ThemeSphereMirror", ShaderKind::Unlit);
    m.cubeMirror = MakeMaterial("ThemeCubeMirror", ShaderKind::Unlit);
    m.obstaclesShine = MakeMaterial("ThemeObstacleShine", ShaderKind::Unlit);
    m.background = MakeMaterial("ThemeBackground", ShaderKind::Gradient);
    m.scoreBonus = MakeMaterial("ThemeScoreBonus", ShaderKind::Text);
    m.swipeLabel = MakeMaterial("ThemeSwipeLabel", ShaderKind::Text);
    return m;
}

engine::Node& MakeCanvas(engine::Scene& scene, engine::Node* parent, const char* name, int sortingOrder) {
    engine::Node& node = scene.CreateNode(name, parent);
    node.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    auto& scaler = node.AddComponent<engine::CanvasScaler>();
    scaler.referenceResolution = engine::Vec2(1080.0f, 1920.0f);
    // Zero means the width alone sets the scale, so a canvas is 1080 units wide on any screen
    // while its height varies: a 1080x2160 screen gives 2160 units. Offsets from the top or bottom
    // edge therefore hold everywhere, but nothing may rely on a height of 1920.
    scaler.matchWidthOrHeight = 0.0f;
    node.AddComponent<engine::RectTransform>();
    return node;
}

void ConfigureColorTheme(ColorTheme& theme, const ThemeSettings& s, const ThemePresets& presets,
                         const ThemeMaterials& m, engine::Image* fogImg) {
    // The obstacle mode here and the obstacle material below go through setters, unlike the plain
    // fields around them; keep it so when adding to this list.
    theme.SetObstacleMode(s.ObstacleMode);
    theme.isDebugMode = s.isDebugMode;
    theme.debugColorThemeIndeces = s.debugColorThemeIndeces;
    theme.debugPresetOnly = s.debugPresetOnly;
    theme.minSteps = s.minSteps;
    theme.maxSteps = s.maxSteps;
    theme.crossFadeTime = s.crossFadeTime;
    theme.presets = presets.presets;
    theme.debugPreset = presets.debugPreset;
    theme.trail = m.trail;
    theme.ball = m.ball;
    theme.ballMirror = m.ballMirror;
    theme.SetObstacleMaterial(m.obstacle);
    theme.sphereMirror = m.sphereMirror;
    theme.cubeMirror = m.cubeMirror;
    theme.obstaclesShine = m.obstaclesShine;
    theme.background = m.background;
    theme.scoreBonus = m.scoreBonus;
    theme.swipeLabel = m.swipeLabel;
    theme.fogImg = fogImg;
}

// Adds the gradient quad under the camera and the fog and pulse frame under backCanvas, and wires
// all of them into one Background. The fog image it creates stays reachable through the returned
// object's fogImg.
Background& MakeBackground(engine::Node& cameraNode, engine::Node& backCanvas, const BackgroundSettings& s,
                           std::shared_ptr<engine::Material> gradient) {
    engine::Node& quad = Child(cameraNode, "Background");
    quad.SetLocalPosition(engine::Vec3(0.0f, 0.0f, s.distance));
    auto& renderer = quad.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Quad;
    // Far below the overlay's 100, so the backdrop sorts behind and the overlay in front.
    renderer.sortingOrder = -100;
    renderer.SetSharedMaterial(gradient);
    Background& bg = quad.AddComponent<Background>();
    // Moved only now, after the renderer has been given the same material; moving earlier would
    // hand the renderer an empty pointer.
    bg.material = std::move(gradient);
    bg.renderer = &renderer;
    bg.camera = cameraNode.GetComponent<engine::Camera>();
    bg.nPulseUpTime = s.nPulseUpTime;
    bg.nPulseDownTime = s.nPulseDownTime;
    bg.StateStartWhiteScale = s.StateStartWhiteScale;
    bg.StageStartPulseUpTime = s.StageStartPulseUpTime;
    bg.StageStartPulseDownTime = s.StageStartPulseDownTime;
    bg.StageIdleTime = s.StageIdleTime;
    bg.StateEndWhiteScale = s.StateEndWhiteScale;
    bg.StageEndPulseUpTime = s.StageEndPulseUpTime;
    bg.StageEndPulseDownTime = s.StageEndPulseDownTime;
    bg.deathPulseUpTime = s.deathPulseUpTime;
    bg.deathPulseDownTime = s.deathPulseDownTime;
    bg.deathWarningLabelAlpha = s.deathWarningLabelAlpha;

    // The fog lies along the bottom edge, where floors leave the screen, in
    // the gradient's colour there.
    engine::Node& fog = Child(backCanvas, "Fog");
    auto& fogRect = fog.AddComponent<engine::RectTransform>();
    fogRect.anchorMin = engine::Vec2(0.0f, 0.0f);
    fogRect.anchorMax = engine::Vec2(1.0f, 0.0f);
    fogRect.pivot = engine::Vec2(0.5f, 0.0f);
    // The anchors span the full width, so a width of 0 here means exactly as wide as the parent.
    // They coincide vertically, so fogHeight is the real height.
    fogRect.sizeDelta = engine::Vec2(0.0f, s.fogHeight);
    bg.fogImg = &fog.AddComponent<engine::Image>();
    bg.fogImg->raycastTarget = false;
    fog.AddComponent<Fog>();

    // The new-floor and warning pulse: one soft glow along the four edges,
    // fading inward, its corners no brighter than its sides.
    engine::Node& frame = Child(backCanvas, "PulseCanvas");
    frame.AddComponent<engine::RectTransform>().Stretch();
    bg.pulseCanvas = &frame.AddComponent<engine::CanvasGroup>();
    // Starts fully transparent and lets touches through, as the frame covers the whole canvas once
    // stretched.
    bg.pulseCanvas->alpha = 0.0f;
    bg.pulseCanvas->blocksRaycasts = false;
    // The width is part of the texture's name, cut to a whole number: 70.0 gives PulseVignette70.
    // The sprite below finds the picture by this same string, so both uses must stay in step.
    const std::string vignette = "PulseVignette" + std::to_string(static_cast<int>(s.pulseEdgeWidth));
    // Drawn when first shown: a run without a window never draws it.
    const float edgeWidth = s.pulseEdgeWidth;
    // The width is captured by value because the picture may be drawn long after this call, when
    // the settings reference could be gone.
    engine::GeneratedTextures::PutLater(vignette, [edgeWidth] { return EdgeVignette(edgeWidth); });
    engine::Node& img = Child(frame, "Vignette");
    img.AddComponent<engine::RectTransform>().Stretch();
    auto& image = img.AddComponent<engine::Image>();
    image.sprite = engine::Sprite::FromTexture(vignette);
    image.raycastTarget = false;
    bg.pulseImgs.push_back(&image);
    // Switched off last, once the frame and its image are complete; it has to be activated before
    // the pulse can be seen.
    frame.SetActive(false);
    return bg;
}

// Computes each texel's alpha from its distance to the nearest vertical and horizontal edge,
// leaving the colour white so that the image's own colour can tint it.
engine::PixelImage EdgeVignette(float edgeWidth) {
    // One texel every 4 canvas units of the 1080x1920 reference, stretched over the screen.
    constexpr int W = 270, H = 480;
    constexpr float UNIT = 4.0f;
    engine::PixelImage image;
    image.width = W;
    image.height = H;
    // Fills every channel with 255; the loop then overwrites only the fourth byte of each texel,
    // its alpha.
    image.rgba.assign(static_cast<std::size_t>(W) * H * 4, 255);
    // Keeps the division in fall away from zero, as a width of 0 is a permitted setting. The
    // outermost texel centres lie 2 units in, so a width of 1 leaves the picture fully
    // transparent.
    const float width = std::max(edgeWidth, 1.0f);
    // Strong at the edge, gone `width` units in, with a soft shoulder.
    const auto fall = [width](float d) {
        // The clamp makes everything beyond the width exactly 0; without it the curve would give
        // nonzero values again further in.
        const float t = std::clamp(1.0f - d / width, 0.0f, 1.0f);
        return t * t * (3.0f - 2.0f * t);
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // Distance from the texel's centre to the nearer side, in canvas units. With a width
            // of 70, column 0 lies at 2 units and gets alpha 254, column 8 at 34 units gets 133,
            // and column 17 at 70 units gets 0. Column 269 mirrors column 0.
            const float dx = (static_cast<float>(std::min(x, W - 1 - x)) + 0.5f) * UNIT;
            const float dy = (static_cast<float>(std::min(y, H - 1 - y)) + 0.5f) * UNIT;
            // The nearer edge's glow: a corner is as bright as an edge, never twice.
            const float a = std::max(fall(dx), fall(dy));
            image.rgba[(static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x)) * 4 + 3] =
                static_cast<std::uint8_t>(std::lround(a * 255.0f));
        }
    }
    return image;
}

// Places a scaled quad one unit in front of the camera, with its own material starting at zero
// _Transparency, and gives the Overlay the material and renderer it works on.
Overlay& MakeOverlay(engine::Node& cameraNode, const BackgroundSettings& s) {
    engine::Node& node = Child(cameraNode, "Overlay");
    node.SetLocalPosition(engine::Vec3(0.0f, 0.0f, 1.0f));
    auto* cam = cameraNode.GetComponent<engine::Camera>();
    // An orthographic size is half the view's height, so a size of 5 gives 10 and a quad scale of
    // 20 both ways. Without a camera component the height falls back to 10. The scale is taken
    // once, so a later change of the camera's size does not reach it.
    const float height = cam ? cam->orthographicSize * 2.0f : 10.0f;
    node.SetLocalScale(engine::Vec3(height * 2.0f, height * 2.0f, 1.0f));  // covers any portrait screen
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Quad;
    renderer.sortingOrder = 100;
    auto material = engine::Material::Create("Overlay", engine::ShaderKind::Unlit);
    material->SetMainColor(s.overlayColor);
    material->SetFloat("_Transparency", 0.0f);
    renderer.SetSharedMaterial(material);
    Overlay& overlay = node.AddComponent<Overlay>();
    // The renderer already holds its share of the material, so this one can be moved into the
    // overlay; both refer to the same object.
    overlay.material = std::move(material);
    overlay.renderer = &renderer;
    overlay.StageStartPulseUpTime = s.overlayUpTime;
    overlay.StageStartPulseDownTime = s.overlayDownTime;
    overlay.StageIdleTime = s.overlayIdleTime;
    return overlay;
}

// Creates the two counters and stores their labels in the score, both showing 0 from the start.
// Boxes scale with the font sizes, so a larger font needs no other change here: a score font of
// 150 gives a box 180 units tall, from 95 to 275 below the top.
void AttachScoreUi(Score& score, engine::Node& hud, const ScoreSettings& s) {
    engine::Node& scoreNode = Child(hud, "ScoreLabel");
    // The HUD ends well above the next floor's sling line and the gem on it
    // (some 450 canvas units down at rest): score, then the stage bar under it.
    Rect(scoreNode, {0.5f, 1.0f}, {0.0f, -95.0f}, {600.0f, s.scoreFontSize * 1.2f});
    score.scoreLabel = &Label(scoreNode, s.scoreFontSize, true, engine::TextAnchor::MiddleCenter);
    SetNumber(*score.scoreLabel, 0);

    // Laid out as the menu's counter (EconomyPrefabs' GemCount), on the same spot.
    engine::Node& gems = Child(hud, "GemCounter");
    score.gemsLabel = &Rect(gems, {1.0f, 1.0f}, {GEM_COUNTER_RIGHT, GEM_COUNTER_TOP},
                            {s.gemFontSize * 6.0f, s.gemFontSize * 1.3f});
    // PaintHudWithTheme looks this node up by its name under the counter, and a renamed icon would
    // silently go unpainted.
    engine::Node& icon = Child(gems, "GemIcon");
    Rect(icon, {1.0f, 0.5f}, {0.0f, 0.0f}, {s.gemFontSize, s.gemFontSize});
    auto& iconImg = icon.AddComponent<engine::Image>();
    iconImg.sprite = engine::Sprite::Shape(engine::SpriteShape::Gem);
    iconImg.color = engine::Color(0.45f, 0.95f, 1.0f, 1.0f);
    iconImg.raycastTarget = false;
    engine::Node& count = Child(gems, "GemLabel");
    // Set left of the icon with a gap of a fifth of the font size. At size 60 the number's right
    // edge is 72 units in, past the 60 wide icon, and its 276 unit box ends at 348, within the
    // counter's 360.
    Rect(count, {1.0f, 0.5f}, {-s.gemFontSize * 1.2f, 0.0f}, {s.gemFontSize * 4.6f, s.gemFontSize * 1.2f});
    score.gemLabel = &Label(count, s.gemFontSize, true, engine::TextAnchor::MiddleRight);
    SetNumber(*score.gemLabel, 0);

    score.ease = s.ease;
    score.scaleFactor = s.scaleFactor;
    score.pulseUpTime = s.pulseUpTime;
    score.pulseDownTime = s.pulseDownTime;
    score.gemBounceDelay = s.gemBounceDelay;
}

// Appends to the theme's list without clearing it, so a second call with the same parts would list
// them twice.
void PaintHudWithTheme(ColorTheme& theme, const Score& score, const StageUI& stage, const StageBarSettings& s) {
    const auto add = [&theme](engine::Graphic* g, float alpha) {
        // Parts that are absent are skipped without a message, so calling this before the labels
        // are wired leaves them out of the theme.
        if (g) theme.hud.push_back({g, alpha});
    };
    add(score.scoreLabel, 1.0f);
    add(score.gemLabel, 1.0f);
    if (score.gemsLabel) {
        if (engine::Node* icon = score.gemsLabel->GetNode().Find("GemIcon")) add(icon->GetComponent<engine::Image>(), 1.0f);
    }
    add(stage.currentStageLabel, 1.0f);
    add(stage.nextStageLabel, 1.0f);
    if (stage.fillRt) {
        add(stage.fillRt->GetNode().GetComponent<engine::Image>(), s.fillColor.a);
        // The bar's background is reached as the fill's parent, so MakeStageUi must keep Fill
        // directly under Bar.
        if (engine::Node* bar = stage.fillRt->GetNode().Parent()) add(bar->GetComponent<engine::Image>(), s.barColor.a);
    }
}

StageUI& MakeStageUi(engine::Node& hud, const StageBarSettings& s, const StageCounters& counters) {
    const float barWidth = static_cast<float>(s.maxFillWidth);
    const float barHeight = 22.0f;
    engine::Node& node = Child(hud, "StageBar");
    // Leaves 110 units at each end of the bar for the stage numbers. With a bar of 551 the node is
    // 771 wide, and the 100 unit label boxes stop 10 units short of the bar.
    Rect(node, {0.5f, 1.0f}, {0.0f, -240.0f}, {barWidth + 2.0f * 110.0f, 80.0f});

    engine::Node& back = Child(node, "Bar");
    Rect(back, {0.5f, 0.5f}, {0.0f, 0.0f}, {barWidth, barHeight});
    auto& backImg = back.AddComponent<engine::Image>();
    backImg.sprite = engine::Sprite::Rounded(barHeight * 0.5f);
    backImg.color = s.barColor;
    backImg.raycastTarget = false;

    engine::Node& fill = Child(back, "Fill");
    // Anchored and pivoted at the bar's left end, so a change of width moves only the right end.
    // It starts at the minimum width.
    auto& fillRt = Rect(fill, {0.0f, 0.5f}, {0.0f, 0.0f}, {static_cast<float>(s.minFillWidth), barHeight});
    auto& fillImg = fill.AddComponent<engine::Image>();
    fillImg.sprite = engine::Sprite::Rounded(barHeight * 0.5f);
    fillImg.color = s.fillColor;
    fillImg.raycastTarget = false;

    engine::Node& current = Child(node, "CurrentStage");
    Rect(current, {0.0f, 0.5f}, {0.0f, 0.0f}, {100.0f, s.fontSize * 1.2f});
    engine::Node& next = Child(node, "NextStage");
    Rect(next, {1.0f, 0.5f}, {0.0f, 0.0f}, {100.0f, s.fontSize * 1.2f});

    // Dormant until wired, so its first refresh sees its labels.
    node.SetActive(false);
    StageUI& ui = node.AddComponent<StageUI>();
    ui.currentStageLabel = &Label(current, s.fontSize, true, engine::TextAnchor::MiddleCenter);
    ui.nextStageLabel = &Label(next, s.fontSize, true, engine::TextAnchor::MiddleCenter);
    ui.fillRt = &fillRt;
    ui.minFillWidth = s.minFillWidth;
    ui.maxFillWidth = s.maxFillWidth;
    ui.counters = counters;
    node.SetActive(true);
    return ui;
}

void AttachLevelLabel(LevelIndicator& indicator, engine::Node& labelCanvas, const LevelIndicatorSettings& s) {
    engine::Node& node = Child(labelCanvas, "LevelLabel");
    auto& rt = node.AddComponent<engine::RectTransform>();
    // Anchored at the canvas's lower left corner, so the label's position is measured from there.
    rt.anchorMin = rt.anchorMax = engine::Vec2(0.0f);
    rt.pivot = engine::Vec2(1.0f, 0.0f);  // the floor places its label at the right edge; the text runs left
    rt.sizeDelta = engine::Vec2(200.0f, s.fontSize * 1.2f);
    engine::Text& text = Label(node, s.fontSize, true, engine::TextAnchor::LowerRight);
    text.color = s.color;
    indicator.label = &text;
    indicator.alpha = s.color.a;
    indicator.pulseMaxScale = s.pulseMaxScale;
    indicator.pulseDuration = s.pulseDuration;
    indicator.hudClearance = s.hudClearance;
    indicator.hudFade = s.hudFade;
    indicator.bannerClearance = s.bannerClearance;
    // The label hangs under the canvas and not under its indicator, so it does not inherit the
    // indicator's active state and has to be matched to it here.
    node.SetActive(indicator.GetNode().ActiveInHierarchy());
}

}  // namespace game
