#pragma once
// The records screen: the best ten runs (score, stage, floors, date) from
// Leaderboards, best first, the player's best marked. Opened by the menu's
// leaderboard button, closed by its close button or Escape. Main thread.

#include <array>
#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"
#include "game/storage/Leaderboards.h"

namespace engine {
class Node;
class Text;
}  // namespace engine

namespace game {

class RecordsScreen : public engine::Component {
public:
    struct Row {
        engine::Node* node = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* score = nullptr;
        engine::Text* stage = nullptr;
        engine::Text* floors = nullptr;
        engine::Text* date = nullptr;
        engine::Node* bestMark = nullptr;
    };
    // Scene references.
    engine::Node* body = nullptr;  // shown while open
    engine::Node* empty = nullptr;  // the line shown while there is no run yet
    std::array<Row, Leaderboards::MAX_RECORDS> rows{};
    std::function<std::int64_t()> utcOffsetSeconds;  // local time for dates; UTC when unset

    bool IsOpen() const;
    void DeclareLinks(engine::Links& links) const override;
    void Open();
    void Close();

    // "2027-01-04" for seconds since 1970 plus an offset.
    static void FormatDate(std::int64_t seconds, std::string& out);
};

}  // namespace game
