#pragma once
// The user's keyboard and mouse, through the real input path: SendInput from
// inside the host, one event at a time, each followed by a pump of the queue so
// that the asynchronous key state matches the message being handled.
#include <windows.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace testhost {

// Pumps the queue; returns how many input messages (or messages blanked by a
// hook) it took off.
using PumpFn = std::function<int()>;

class Input {
public:
    Input(PumpFn pump) : pump_(std::move(pump)) {}
    void SetViewWindow(HWND view) { view_ = view; }
    // While this says so (a menu's own loop reads the input), events are only
    // queued: the loop that owns them takes them when the step is done.
    void SetQueueOnly(std::function<bool()> queueOnly) { queueOnly_ = std::move(queueOnly); }

    // Parses key names ("A", "F1", "SPACE", "SHIFT"...) or numbers.
    static int KeyCode(const nlohmann::json& key);

    bool Key(int vk, bool down);
    // Modifier keys down, the key pressed (down and up unless only one is
    // asked for), modifiers up: one event per pump.
    bool KeyStroke(int vk, const nlohmann::json& modifiers, const std::string& action);
    // Client coordinates of the view window.
    bool MoveTo(int x, int y);
    bool MoveBy(int dx, int dy);
    // Screen coordinates (a dialog's controls, a menu).
    bool MoveToScreen(int x, int y);
    bool Button(const std::string& button, bool down);
    // Down and up queued together: a window that tracks the button in a loop
    // of its own (a caption's close box, a menu bar) finds the release there.
    bool Click(const std::string& button);
    bool Wheel(int delta);

    POINT Cursor() const { return cursor_; }
    int Failures() const { return failures_; }

private:
    bool Send(INPUT& input);
    bool Send(INPUT* inputs, UINT count);
    static INPUT ButtonEvent(const std::string& button, bool down);
    static int ModifierCode(const std::string& name);

    PumpFn pump_;
    std::function<bool()> queueOnly_;
    HWND view_ = nullptr;
    POINT cursor_ = {0, 0};  // client coordinates of the last move
    int failures_ = 0;
};

}  // namespace testhost
