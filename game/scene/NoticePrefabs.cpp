#include "game/scene/NoticePrefabs.h"

#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "game/scene/UiBuild.h"
#include "game/ui/SaveNotice.h"
#include "game/visuals/VisualPrefabs.h"

namespace game {

SaveNotice& BuildSaveNotice(engine::Scene& scene) {
    using engine::Vec2;
    engine::Node& canvas = MakeCanvas(scene, nullptr, "NoticeCanvas", NOTICE_CANVAS_ORDER);
    engine::Node& strip = ui_build::Child(canvas, "SaveNotice");
    // In the open middle of the play area: clear of the score, the stage bar
    // and the sling the finger is on. It takes no touches.
    ui_build::Place(strip, Vec2(0.5f), Vec2(0.0f, 150.0f), Vec2(1000.0f, 110.0f));
    auto& group = strip.AddComponent<engine::CanvasGroup>();
    group.alpha = 0.0f;
    group.blocksRaycasts = false;
    auto& back = strip.AddComponent<engine::Image>();
    back.sprite = engine::Sprite::Rounded(30.0f);
    back.color = engine::Color(0.1f, 0.1f, 0.14f, 0.85f);
    back.raycastTarget = false;
    engine::Text& label = ui_build::Label(strip, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(940.0f, 90.0f), 48.0f,
                                          SaveNotice::TextFor(engine::PreferenceStore::SaveProblem::DiskFull));
    SaveNotice& notice = strip.AddComponent<SaveNotice>();
    notice.label = &label;
    notice.group = &group;
    return notice;
}

}  // namespace game
