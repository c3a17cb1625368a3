/*
 * Builds a complete screen that reports a failed start: backdrop, icon, captioned rows of text and
 * a quit button. BuildErrorScreen makes its own canvas and event system, and Line lays out each
 * row at a fixed height. The texts are copied into the labels, so after the build only the quit
 * callback is still needed.
 */
#include "game/scene/ErrorScreen.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scene/ShellPrefabs.h"
#include "game/visuals/VisualPrefabs.h"

namespace game {

namespace {
// Anchor and pivot are both top centre, so y is where the row's top edge lies, negative going
// down: y -640 with height 150 covers 640 to 790 below the top.
engine::Text& Line(engine::Node& parent, const char* name, float y, float height, float size, const std::string& text,
                   engine::Color color, bool bold = false) {
    engine::Node& node = parent.GetScene().CreateNode(name, &parent);
    auto& rt = node.AddComponent<engine::RectTransform>();
    rt.anchorMin = rt.anchorMax = rt.pivot = engine::Vec2(0.5f, 1.0f);
    rt.anchoredPosition = engine::Vec2(0.0f, y);
    rt.sizeDelta = engine::Vec2(940.0f, height);
    auto& label = node.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.bold = bold;
    label.color = color;
    label.wrap = true;
    // Paths and reasons can be long, so text wraps and then shrinks to 45% of its size at the
    // least, 50 down to 22.5.
    label.shrinkToFit = true;
    label.minFontSize = size * 0.45f;
    label.alignment = engine::TextAnchor::UpperLeft;
    return label;
}
}  // namespace

void BuildErrorScreen(engine::Scene& scene, const ErrorScreenText& text, std::function<void()> onQuit) {
    engine::Node& canvas = MakeCanvas(scene, nullptr, "ErrorCanvas", 0);
    // The quit button gets its presses through this.
    scene.CreateNode("EventSystem").AddComponent<engine::EventSystem>();
    engine::Node& back = scene.CreateNode("Backdrop", &canvas);
    back.AddComponent<engine::RectTransform>().Stretch();
    back.AddComponent<engine::Image>().color = engine::Color(0.12f, 0.1f, 0.16f, 1.0f);

    const engine::Color white(1.0f), dim(1.0f, 1.0f, 1.0f, 0.7f), warm(1.0f, 0.72f, 0.45f, 1.0f);
    engine::Node& icon = scene.CreateNode("Icon", &canvas);
    auto& iconRt = icon.AddComponent<engine::RectTransform>();
    iconRt.anchorMin = iconRt.anchorMax = iconRt.pivot = engine::Vec2(0.5f, 1.0f);
    iconRt.anchoredPosition = engine::Vec2(0.0f, -150.0f);
    iconRt.sizeDelta = engine::Vec2(200.0f);
    auto& iconImg = icon.AddComponent<engine::Image>();
    iconImg.sprite = engine::Sprite::FromIcon(engine::Icon::Close);
    iconImg.color = warm;
    iconImg.raycastTarget = false;

    // The rows are placed by hand: the file caption starts at 580 and is 60 high, so its value
    // starts at 640. Making a row taller means moving those below it.
    Line(canvas, "Title", -400.0f, 150.0f, 80.0f, "The game cannot start", white, true);
    Line(canvas, "FileCaption", -580.0f, 60.0f, 44.0f, "File", dim);
    Line(canvas, "File", -640.0f, 150.0f, 50.0f, text.file.empty() ? std::string("(game data)") : text.file, white, true);
    Line(canvas, "ReasonCaption", -820.0f, 60.0f, 44.0f, "What is wrong", dim);
    Line(canvas, "Reason", -880.0f, 420.0f, 50.0f, text.reason, white);
    Line(canvas, "LogCaption", -1330.0f, 60.0f, 44.0f, "The log has the details", dim);
    Line(canvas, "Log", -1390.0f, 150.0f, 44.0f, text.logPath, white);

    engine::Node& quit = scene.CreateNode(std::string(ButtonNames::QUIT), &canvas);
    auto& quitRt = quit.AddComponent<engine::RectTransform>();
    // Anchored to the bottom, unlike the rows, so the button keeps its 160 units from the edge on
    // any canvas height.
    quitRt.anchorMin = quitRt.anchorMax = quitRt.pivot = engine::Vec2(0.5f, 0.0f);
    quitRt.anchoredPosition = engine::Vec2(0.0f, 160.0f);
    quitRt.sizeDelta = engine::Vec2(420.0f, 150.0f);
    auto& quitBack = quit.AddComponent<engine::Image>();
    quitBack.sprite = engine::Sprite::Rounded(45.0f);
    quitBack.color = warm;
    engine::Node& quitLabel = scene.CreateNode("Text", &quit);
    quitLabel.AddComponent<engine::RectTransform>().Stretch();
    auto& label = quitLabel.AddComponent<engine::Text>();
    label.text = "QUIT";
    label.fontSize = 70.0f;
    label.bold = true;
    label.color = engine::Color(0.12f, 0.1f, 0.16f, 1.0f);
    label.alignment = engine::TextAnchor::MiddleCenter;
    auto& button = quit.AddComponent<engine::Button>();
    button.pressedScale = 0.95f;
    // Captured by value because the parameter is gone by the time of a press. Calling an empty
    // std::function throws, hence the test.
    button.onClick.Subscribe([onQuit] {
        if (onQuit) onQuit();
    });
}

}  // namespace game
