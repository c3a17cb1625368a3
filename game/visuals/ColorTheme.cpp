/*
 * Chooses a colour preset and paints it onto the shared materials, fog and HUD. StartStep begins a
 * run; Step and NewStageTheme move the rotating mode on through ApplyNext, which picks an index
 * and passes the preset to ApplyPreset. From there it is either painted at once or cross-faded by
 * a routine that finishes with the same PaintAtOnce. Current and OnApplyColorPreset carry the
 * result to other components.
 */
#include "game/visuals/ColorTheme.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"
#include "game/storage/GeneralSettings.h"
#include "game/util/Extensions.h"

namespace game {

namespace {

// Gives ObstaclePresets something lasting to return by reference when no list is set.
const std::vector<ObstaclePreset>& NoVariants() {
    static const std::vector<ObstaclePreset> empty;
    return empty;
}

void Set(const std::shared_ptr<engine::Material>& m, const char* property, const engine::Color& c) {
    if (m) m->SetColor(property, c);
}
// A missing material reads as zero, which is harmless in a cross-fade because Set then skips that
// same material.
engine::Color Get(const std::shared_ptr<engine::Material>& m, const char* property) {
    return m ? m->GetColor(property) : engine::Color(0.0f);
}
engine::Color Mix(const engine::Color& from, const engine::Color& to, float k) {
    return engine::LerpVec(from, to, engine::Clamp01(k));
}

}  // namespace

const std::vector<ObstaclePreset>& ColorTheme::ObstaclePresets() const {
    return obstaclePresets ? *obstaclePresets : NoVariants();
}

// Allocates a new list instead of overwriting the old one, which may still be shared with a
// preset.
void ColorTheme::SetObstaclePresets(std::vector<ObstaclePreset> list) {
    obstaclePresets = std::make_shared<std::vector<ObstaclePreset>>(std::move(list));
}

// Range leaves out its upper bound, as its use for indexing in ApplyNext shows, so the + 1 makes
// maxSteps itself possible.
int ColorTheme::RandomSteps() { return random.Range(minSteps, maxSteps + 1); }

void ColorTheme::StartStep(bool animated) {
    if (obstacleMode) {
        // An id outside the preset list leaves the present colours and variants untouched.
        const int id = GeneralSettings::ThemeId(GetScene());
        if (id < 0 || id >= static_cast<int>(presets.size())) return;
        const ColorPreset& preset = presets[static_cast<std::size_t>(id)];
        obstaclePresets = preset.obstaclePresets;  // the preset's own list, shuffled in place
        // Shuffling reorders the list for every copy of this preset, since copies share it. It
        // comes before ApplyPreset so that listeners told of the preset already find the new
        // order.
        if (obstaclePresets) Extensions::Shuffle(*obstaclePresets, random);
        ApplyPreset(preset, animated);
        return;
    }
    if (debugPresetOnly) {
        // The debug preset never changes, so an animated restart has nothing to fade to.
        if (animated) return;
        counter = 1;
        ApplyPreset(debugPreset, false);
        return;
    }
    usedIndexes.clear();
    iterationStep = RandomSteps();
    counter = 1;
    ApplyNext(animated);
}

void ColorTheme::NewStageTheme() {
    if (!obstacleMode && !debugPresetOnly) ApplyNext(true);
}

void ColorTheme::Step() {
    if (obstacleMode) return;
    // The counter starts at 1, so a preset lasts iterationStep calls: with 3, two calls raise it
    // to 2 and 3, and the third makes it 4, resets it and changes the theme.
    ++counter;
    if (counter > iterationStep) {
        counter = 1;
        iterationStep = RandomSteps();
        ApplyNext(true);
    }
}

void ColorTheme::ApplyDebug() {
    counter = 1;
    ApplyPreset(debugPreset, false);
}

void ColorTheme::ApplyNext(bool animated) {
    if (presets.empty()) return;  // scene data without presets: nothing to show
    if (isDebugMode && !debugColorThemeIndeces.empty()) {
        // Indexes are drawn without replacement and the pool is refilled once empty. One copy is
        // erased per draw, so a list of 2, 2, 5 shows preset 2 twice per cycle. An index outside
        // the presets is used up too, but paints nothing.
        if (usedDebugColorThemeIndeces.empty()) usedDebugColorThemeIndeces = debugColorThemeIndeces;
        const int at = random.Range(0, static_cast<int>(usedDebugColorThemeIndeces.size()));
        const int index = usedDebugColorThemeIndeces[static_cast<std::size_t>(at)];
        usedDebugColorThemeIndeces.erase(
            std::find(usedDebugColorThemeIndeces.begin(), usedDebugColorThemeIndeces.end(), index));
        if (index < 0 || index >= static_cast<int>(presets.size())) return;
        currentIndex = index;
        ApplyPreset(presets[static_cast<std::size_t>(index)], animated);
        return;
    }
    if (obstacleMode) return;
    const int count = static_cast<int>(presets.size());
    const auto used = [this](int i) { return std::find(usedIndexes.begin(), usedIndexes.end(), i) != usedIndexes.end(); };
    int index = random.Range(0, count);
    // Bounds the redraws, since once all presets are used no draw can succeed. With five presets
    // all used, 100 redraws fail, the tour is cleared and the next one opens with preset 0.
    int budget = 100;
    while (used(index) && budget > 0) {
        index = random.Range(0, count);
        --budget;
    }
    if (budget == 0) {
        usedIndexes.clear();
        engine::LogInfo("Clear cp");
        index = 0;
    }
    currentIndex = index;
    usedIndexes.push_back(index);
    ApplyPreset(presets[static_cast<std::size_t>(currentIndex)], animated);
}

void ColorTheme::ApplyPreset(const ColorPreset& preset, bool animated) {
    if (animated) {
        StartRoutine(PresetCrossFadeCoroutine(preset, crossFadeTime, 0.05f));
        return;
    }
    // Materials and Current are both up to date before the event goes out, so listeners can read
    // either.
    PaintAtOnce(preset);
    Current = preset;
    if (OnApplyColorPreset.HasListeners()) OnApplyColorPreset.Raise(Current);
}

void ColorTheme::PaintAtOnce(const ColorPreset& p) {
    Set(ball, "_Color", p.ball);
    Set(ball, "_RimColor", p.ballRim);
    Set(ballMirror, "_Color", p.ballMirror);
    Set(obstacle, "_Color", p.obstacle);
    Set(obstacle, "_RimColor", p.obstacleRim);
    Set(sphereMirror, "_Color", p.obstacleMirror);
    Set(cubeMirror, "_Color", p.obstacleMirror);
    Set(obstaclesShine, "_Color", p.obstacleShine);
    // The gradient's roles cross over: the top colour lives in "_BottomColor".
    Set(background, "_BottomColor", p.backTop);
    Set(background, "_TopColor", p.backBottom);
    if (fogImg) fogImg->color = p.backTop;
    Set(trail, "_Color", p.trail);
    Set(scoreBonus, "_Color", p.scoreBonus);
    Set(swipeLabel, "_Color", p.swipeLabel);
    PaintHud(p.hudText);
}

void ColorTheme::PaintHud(const engine::Color& color) {
    // Stored before the per-item opacity is applied, so the next cross-fade starts from the plain
    // colour and opacity is not multiplied in twice. A colour alpha of 0.8 on an item at 0.5 shows
    // 0.4, while hudColor keeps 0.8.
    hudColor = color;
    for (const HudPaint& h : hud) {
        if (h.graphic) h.graphic->color = engine::Color(color.r, color.g, color.b, color.a * h.alpha);
    }
    for (const LinePaint& l : lines) {
        if (l.material) l.material->SetColor("_Color", engine::Color(color.r, color.g, color.b, color.a * l.alpha));
    }
}

// The preset is taken by value because the fade reads it over many frames, during which the
// caller's object may change. Until the delay has passed, Current still holds the previous preset.
engine::Routine ColorTheme::PresetCrossFadeCoroutine(ColorPreset preset, float animDuration, float delay) {
    if (delay > 0.0f) co_await engine::Seconds(delay);
    Current = preset;
    // Starting colours are read after the delay, from what the materials hold at that moment, and
    // before the event, so a listener that repaints a material cannot shift the starting point.
    const engine::Color ballSolidFrom = Get(ball, "_Color");
    const engine::Color ballRimFrom = Get(ball, "_RimColor");
    const engine::Color ballMirrorFrom = Get(ballMirror, "_Color");
    const engine::Color obstSolidFrom = Get(obstacle, "_Color");
    const engine::Color obstRimFrom = Get(obstacle, "_RimColor");
    const engine::Color obstSphereMirrorFrom = Get(sphereMirror, "_Color");
    const engine::Color obstCubeMirrorFrom = Get(cubeMirror, "_Color");
    const engine::Color obstShineFrom = Get(obstaclesShine, "_Color");
    const engine::Color bgTopFrom = Get(background, "_BottomColor");
    const engine::Color bgBtmFrom = Get(background, "_TopColor");
    const engine::Color trailFrom = Get(trail, "_Color");
    const engine::Color scoreFrom = Get(scoreBonus, "_Color");
    const engine::Color swipeFrom = Get(swipeLabel, "_Color");
    const engine::Color hudFrom = hudColor;
    if (OnApplyColorPreset.HasListeners()) OnApplyColorPreset.Raise(Current);
    co_await engine::Tween(animDuration, engine::TweenClock::Frame(), [&](float k) {
        Set(ball, "_Color", Mix(ballSolidFrom, preset.ball, k));
        Set(ball, "_RimColor", Mix(ballRimFrom, preset.ballRim, k));
        Set(ballMirror, "_Color", Mix(ballMirrorFrom, preset.ballMirror, k));
        Set(obstacle, "_Color", Mix(obstSolidFrom, preset.obstacle, k));
        Set(obstacle, "_RimColor", Mix(obstRimFrom, preset.obstacleRim, k));
        Set(sphereMirror, "_Color", Mix(obstSphereMirrorFrom, preset.obstacleMirror, k));
        Set(cubeMirror, "_Color", Mix(obstCubeMirrorFrom, preset.obstacleMirror, k));
        Set(obstaclesShine, "_Color", Mix(obstShineFrom, preset.obstacleShine, k));
        const engine::Color top = Mix(bgTopFrom, preset.backTop, k);
        Set(background, "_BottomColor", top);
        Set(background, "_TopColor", Mix(bgBtmFrom, preset.backBottom, k));
        if (fogImg) fogImg->color = top;
        Set(trail, "_Color", Mix(trailFrom, preset.trail, k));
        Set(scoreBonus, "_Color", Mix(scoreFrom, preset.scoreBonus, k));
        Set(swipeLabel, "_Color", Mix(swipeFrom, preset.swipeLabel, k));
        PaintHud(Mix(hudFrom, preset.hudText, k));
    });
    // Lands exactly on the preset's colours, whatever the last tween step wrote, before listeners
    // hear of the end.
    PaintAtOnce(preset);
    if (OnApplyColorPreset.HasListeners()) OnApplyColorPreset.Raise(Current);
}

}  // namespace game
