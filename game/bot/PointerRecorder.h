#pragma once
// Records every pointer event that reaches the game, in the pointer-script
// format (`<seconds> down|drag|up <x> <y>`, canvas units), so any run can be
// replayed with --script. Each event is stamped with the game time of the
// frame that dispatches it: a headless replay pushes it in that same frame,
// which is what makes a recorded bot run give the same summary line again.
//
// Subscribes while alive; Save() writes the file atomically. Main thread.

#include <string>

#include "engine/core/Event.h"
#include "engine/input/Pointer.h"

namespace game {

class PointerRecorder {
public:
    explicit PointerRecorder(std::string path);
    ~PointerRecorder();
    PointerRecorder(const PointerRecorder&) = delete;
    PointerRecorder& operator=(const PointerRecorder&) = delete;

    // False with `error` set when the file could not be written.
    bool Save(std::string& error) const;
    int Recorded() const { return recorded; }
    const std::string& Text() const { return text; }

    // Screen pixels of the current engine::Screen to reference canvas units.
    static engine::Vec2 ScreenToCanvas(engine::Vec2 screen);

private:
    void Record(const engine::PointerEvent& e);

    std::string path;
    std::string text;
    int recorded = 0;
    engine::EventToken token{};
};

}  // namespace game
