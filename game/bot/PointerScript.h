#pragma once
// Scripted pointer input: a text file of timed gestures replayed through the
// same path as the mouse (engine::PointerInput, then the input panel).
//
// One event a line: `<seconds> down|drag|up <x> <y>`, seconds of unscaled time
// from the start of the run, x and y in canvas units of the 1080 x 1920
// reference screen, origin bottom left, y up. `#` starts a comment; blank
// lines are skipped. `<seconds> press <button-name>` presses a button of the
// game's screens by name where it is on screen (a down and an up at its
// centre, through the same path); a button that is not there to press is
// logged and counted, and the script goes on. Times may not go backwards. A bad line is rejected as a
// whole script, with the file, the line number and the reason.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Pointer.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

struct ScriptEvent {
    double seconds = 0.0;  // unscaled time (it runs on under an advert)
    engine::PointerPhase phase = engine::PointerPhase::Down;
    engine::Vec2 canvas{0.0f};  // reference canvas units, bottom-left origin
    std::string button;         // a press of this button instead of a pointer event
};

class PointerScript {
public:
    static constexpr float REFERENCE_WIDTH = 1080.0f;
    static constexpr float REFERENCE_HEIGHT = 1920.0f;
    static constexpr double MAX_COORDINATE = 1e6;  // canvas units either way

    // False with `error` set to "<file>:<line>: <reason>".
    static bool Parse(std::string_view text, const std::string& fileName, std::vector<ScriptEvent>& out,
                      std::string& error);
    // Reads and parses a file; a file that cannot be read is an error too.
    static bool Load(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);

    // Reference canvas point to screen pixels of the current engine::Screen.
    static engine::Vec2 CanvasToScreen(engine::Vec2 canvas);
};

// Pushes each event in the frame whose game time reaches the event's time.
// Add it to the application as an input source; it must outlive its use.
// `press` lines look for their button in `buttons` (none: every press misses).
class ScriptedInput final : public engine::IInputSource {
public:
    explicit ScriptedInput(std::vector<ScriptEvent> events, const engine::Scene* buttons = nullptr);

    void Poll() override;
    // Pushes every event due by `now` (game seconds) not pushed yet.
    void PushDue(double now);
    bool Finished() const { return next >= events.size(); }
    std::size_t Pushed() const { return next; }
    // Presses whose button was not on screen.
    int MissedPresses() const { return missedPresses; }

private:
    friend class ScriptedInputPlayer;
    std::vector<ScriptEvent> events;
    const engine::Scene* buttons = nullptr;
    std::size_t next = 0;
    int missedPresses = 0;
};

// The same replay from inside the scene, for loops the caller cannot add an
// input source to (the window's). It pushes in LateUpdate what is due by the
// end of the frame, so an event reaches the game at the start of the next
// frame: at most one frame later than through ScriptedInput.
class ScriptedInputPlayer final : public engine::Component {
public:
    explicit ScriptedInputPlayer(std::vector<ScriptEvent> events) : input(std::move(events)) {}
    void OnCreate() override;
    void LateUpdate() override;
    const ScriptedInput& Input() const { return input; }

private:
    ScriptedInput input;
};

}  // namespace game
