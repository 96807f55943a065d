#pragma once
// The simulator's windows: the FS98MAIN main window with its menu bar, and the
// FS98CHILD 3D view window inside it. Their window procedures count what
// reaches them, which is how the trace tells a message the module passed on
// from one it consumed.
#include <windows.h>

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Trace.h"

namespace testhost {

struct DisplayInfo {
    double horizonPitch = 0;  // degrees, positive: the horizon moves up (looking down)
    double horizonBank = 0;
    std::vector<std::string> lines;
    // The host's last drawn view (rows top to bottom, 0x00RRGGBB), painted in
    // place of the plain horizon when a scenario draws one.
    std::vector<std::uint32_t> picture;
    int pictureWidth = 0, pictureHeight = 0;
};

struct SeenMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool view;  // reached the view window (else the main window)
    char modifiers[4];  // "S", "C", "A" as GetAsyncKeyState had them when the message arrived
};

class HostWindow {
public:
    // withMainWindow false: the view window stands alone as a top-level window
    // and there is no FS98MAIN at all.
    bool Create(bool withMainWindow, std::string& error);
    // Creates the main window later (a simulator whose main window appears
    // after the modules were loaded).
    bool CreateLate(std::string& error);
    HWND Main() const { return main_; }
    HWND View() const { return view_; }
    HMENU MenuBar() const { return menuBar_; }

    void SetDisplay(const DisplayInfo& info);
    void Repaint();

    // A timer on the main window that calls tick on every period, in whatever
    // message loop holds the thread (the host's own, a dialog's, a menu's).
    void StartFrameTimer(UINT periodMs, std::function<void()> tick);
    void StopFrameTimer();
    // Between WM_ENTERMENULOOP and WM_EXITMENULOOP of the main window.
    bool InMenuLoop() const { return menuLoop_; }
    // WM_NCLBUTTONDOWN with HTSYSMENU, which the main window answers itself.
    long SysMenuClicks() const { return sysMenuClicks_; }
    std::vector<Json> TakeSysMenuClicks();

    long FrameMessagesSeen() const { return frameMessages_; }
    void ForgetFrameMessages(long n) { frameMessages_ -= n; }
    long MouseMovesSeen() const { return mouseMoves_; }
    std::vector<SeenMessage> TakeSeen();
    std::vector<Json> TakeHostCommands();

    // A fresh menu bar in place of the old one (the old one destroyed), as a
    // simulator may build its menus anew.
    void RebuildMenuBar();
    // The screen rectangle of an item of the menu bar or of an open popup,
    // by the texts along its path; false when it is not there or not shown.
    bool MenuItemRect(const std::vector<std::string>& path, RECT& rect) const;

    // Dumps the menu bar (every popup, recursively) for the trace.
    Json DescribeMenuBar() const;
    // Finds a command id by the texts along its path ("Views", "View Mode"...);
    // the match ignores '&' and case. 0 when there is none.
    UINT FindMenuCommand(const std::vector<std::string>& path) const;

private:
    static LRESULT CALLBACK MainProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ViewProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam);
    bool RegisterClasses(std::string& error);
    bool CreateMain(std::string& error);
    bool CreateView(HWND parent, std::string& error);
    void Record(UINT message, WPARAM wParam, LPARAM lParam, bool view);
    void Paint(HWND w);
    void PaintHorizon(HDC dc, int width, int height) const;
    void PaintPicture(HDC dc, int width, int height) const;
    HMENU BuildMenuBar();

    HWND main_ = nullptr;
    HWND view_ = nullptr;
    HMENU menuBar_ = nullptr;
    long frameMessages_ = 0;
    long mouseMoves_ = 0;
    POINT lastMove_ = {LONG_MIN, LONG_MIN};  // on the screen
    std::vector<SeenMessage> seen_;
    std::vector<Json> hostCommands_;
    std::vector<Json> sysMenuNotices_;
    std::function<void()> tick_;
    bool menuLoop_ = false;
    long sysMenuClicks_ = 0;
    DisplayInfo display_;
};

}  // namespace testhost
