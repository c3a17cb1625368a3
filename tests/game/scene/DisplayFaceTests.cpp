// Which labels the display face sets: the designer's list in visuals.json,
// applied to the scene the game builds.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "game/bot/UiButtons.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/UiBuild.h"
#include "tests/game/bot/GameRun.h"

namespace {

std::string PathOf(const engine::Node& node) {
    std::string path = node.Name();
    for (const engine::Node* p = node.Parent(); p && p->Parent(); p = p->Parent()) path = p->Name() + "/" + path;
    return path;
}

TEST(DisplayFace, AnEntryNamesTheLabelAndSomeOfItsAncestorsInOrder) {
    engine::Scene scene;
    engine::Node& canvas = scene.CreateNode("ShopCanvas");
    engine::Node& price = scene.CreateNode("Price", &scene.CreateNode("Tile", &scene.CreateNode("Grid", &canvas)));
    engine::Node& text = scene.CreateNode("Text", &price);
    struct Case {
        const char* entry;
        bool names;
    };
    const Case cases[] = {
        {"Text", true},
        {"Price/Text", true},
        {"ShopCanvas/Text", true},
        {"ShopCanvas/Price/Text", true},
        {"ShopCanvas/Grid/Tile/Price/Text", true},
        {"Price", false},                  // an ancestor's name alone is not the label's
        {"Price/ShopCanvas/Text", false},  // out of order
        {"MenuCanvas/Text", false},
        {"Tile/Tile/Text", false},         // one ancestor answers one name
        {"Tex", false},
        {"ShopCanvas/Price/Text/Text", false},
    };
    for (const Case& c : cases) EXPECT_EQ(game::ui_build::NamesNode(c.entry, text), c.names) << c.entry;
}

// Every entry the game ships still finds a label (a renamed node would
// quietly drop its title back to the body face), the titles and numbers a
// player sees first are among them, and body text is not.
TEST(DisplayFace, TheShippedListSetsTitlesAndNumbersAndLeavesBodyText) {
    upsling_test::GameRun run(3);
    ASSERT_TRUE(run.built);
    std::vector<engine::Text*> labels;
    run.game.Scene().FindComponents(labels, true);
    std::string all;
    for (const engine::Text* label : labels)
        if (label->display) all += "\n  " + PathOf(label->GetNode()) + " \"" + label->text + "\"";
    ASSERT_TRUE(engine::Fonts::HasDisplayFace());

    const auto setIn = [&](const std::string& text) {
        for (const engine::Text* label : labels)
            if (label->text == text) return label->display;
        ADD_FAILURE() << "no label reads \"" << text << "\"";
        return false;
    };
    for (const char* title : {"UPSLING", "PAUSED", "SHOP", "RECORDS", "STAGE", "CONTINUE?", "+ 50"})
        EXPECT_TRUE(setIn(title)) << title << "; in the display face:" << all;
    for (const char* bodyText : {"DRAG TO PLAY", "OF THIS STAGE", "NO THANKS", "HURRY UP!"})
        EXPECT_FALSE(setIn(bodyText)) << bodyText;
    for (const engine::Text* label : labels) {
        if (!label->display) continue;
        EXPECT_EQ(&label->GetFont(), &engine::Fonts::Get(engine::FontFace::Display)) << label->text;
    }
}

TEST(DisplayFace, EveryShippedEntryFindsALabel) {
    upsling_test::GameRun run(3);
    ASSERT_TRUE(run.built);
    // The shop's tiles come from its pools as it opens.
    run.RunUntil([] { return false; }, 240);
    ASSERT_TRUE(game::PushButtonPress(run.game.Scene(), "shop"));
    run.RunUntil([] { return false; }, 45);
    std::vector<engine::Text*> labels;
    run.game.Scene().FindComponents(labels, true);
    std::string error;
    const std::optional<game::PrefabSettings> settings = game::LoadPrefabSettings(error);
    ASSERT_TRUE(settings) << error;
    ASSERT_FALSE(settings->visuals.faces.display.empty());
    for (const std::string& entry : settings->visuals.faces.display) {
        int found = 0;
        for (const engine::Text* label : labels) found += game::ui_build::NamesNode(entry, label->GetNode());
        EXPECT_GT(found, 0) << entry << " names no label";
    }
}

}  // namespace
