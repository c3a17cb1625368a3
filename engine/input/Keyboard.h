#pragma once
// Keys: key-down and key-up events with our own key codes and modifiers, so
// game code and tests never see SDL. The window pushes them, tests inject
// them with Push; the application loop dispatches them at the start of the
// frame, after the window's events were read and before the pointer's.
// Main thread.
//
//   token = engine::KeyboardInput::OnKey.Subscribe([](const engine::KeyEvent& e) {
//       if (e.phase == engine::KeyPhase::Down && e.key == engine::Key::Escape) Back();
//   });
//
// The window keeps its own shortcuts (F11 and Alt+Enter: fullscreen; Ctrl+Q:
// quit) and does not pass them on; every other key reaches OnKey, Escape,
// Space and Enter among them: what they mean is the game's business.

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

enum class Key : std::uint8_t {
    Unknown,
    Escape, Enter, Space, Tab, Backspace, Delete,
    Up, Down, Left, Right, Home, End, PageUp, PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// Bit flags; left and right keys of a kind are one flag.
enum KeyMod : std::uint8_t {
    KeyModNone = 0,
    KeyModShift = 1 << 0,
    KeyModCtrl = 1 << 1,
    KeyModAlt = 1 << 2,
    KeyModSuper = 1 << 3,
};

enum class KeyPhase : std::uint8_t { Down, Up };

struct KeyEvent {
    KeyPhase phase = KeyPhase::Down;
    Key key = Key::Unknown;
    std::uint8_t mods = KeyModNone;  // KeyMod flags held with the key
    bool repeat = false;             // a held key's automatic repeat (downs only)

    // True when exactly these modifiers are held (Ctrl+Q is not Ctrl+Shift+Q).
    bool Only(std::uint8_t wanted) const { return mods == wanted; }
    bool IsDown(Key k) const { return phase == KeyPhase::Down && key == k; }
};

class KeyboardInput {
public:
    static void Push(const KeyEvent& e) { queue.push_back(e); }
    static void Dispatch();
    static void Clear() { queue.clear(); }
    static inline Event<const KeyEvent&> OnKey;

private:
    friend class EngineContext;  // captures and restores the queue
    static inline std::vector<KeyEvent> queue;
    static inline std::vector<KeyEvent> dispatching;
};

inline void KeyboardInput::Dispatch() {
    if (queue.empty()) return;
    dispatching.swap(queue);
    for (const auto& e : dispatching) OnKey.Raise(e);
    dispatching.clear();
}

// What the desktop window does itself with a key combination. The window
// acts on the first press, and keeps the presses and their repeats from the
// game (a held Alt+Enter must not also press the focused button).
enum class WindowShortcut : std::uint8_t { None, ToggleFullscreen, Quit };

inline WindowShortcut ShortcutFor(const KeyEvent& e) {
    if (e.key == Key::F11 && e.Only(KeyModNone)) return WindowShortcut::ToggleFullscreen;
    if (e.key == Key::Enter && e.Only(KeyModAlt)) return WindowShortcut::ToggleFullscreen;
    if (e.key == Key::Q && e.Only(KeyModCtrl)) return WindowShortcut::Quit;
    return WindowShortcut::None;
}

}  // namespace engine
