/*
 * Runs a thread that looks for the process's dialogs at short intervals, reads each new one,
 * answers it by the first matching rule or a default, and presses again if it stays open. What it
 * sees goes into notes_, which Flush writes to the trace when Settle, Stop or the hang path calls
 * it. The same thread watches heartbeat_ and ends the process when it stands still too long.
 * open_, stepDialogs_ and notes_ are shared with the UI thread under openLock_, while seen_ and
 * ruleUses_ are used by the watchdog thread alone once it runs.
 */
#include "windows/Watchdog.h"

#include <string>

namespace testhost {

namespace {

constexpr DWORD kRoundMs = 25;
// Multiplied in Handle by the number of attempts so far, counted from the first sight of the
// dialog.
constexpr DWORD kEscalateMs = 1500;
// A dialog the steps drive is closed only when they seem to have forgotten it.
constexpr DWORD kStepsGraceMs = 20000;
// The low word of the control id -1, which is why Inspect masks ids to 16 bits before comparing.
constexpr int kMessageBoxTextId = 0xFFFF;

constexpr UINT kSendTimeoutMs = 1000;

// Texts of the UI thread's windows come by message, which the dialog's modal
// loop answers; a UI thread that does not answer must not stop the watchdog too.
std::string WindowText(HWND w)
{
    // Zeroed, so a window that does not answer in time reads as an empty text. Longer texts are
    // cut to fit.
    char buffer[1024] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, sizeof buffer - 1, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

// Sent rather than posted: the call waits for the control, within the timeout, so the text is
// normally in place before Handle posts the button press.
void SetControlText(HWND dialog, int id, const std::string& text)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                        SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
}

void SetControlCheck(HWND dialog, int id, int state)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(GetDlgItem(dialog, id), BM_SETCHECK, static_cast<WPARAM>(state), 0, SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
}

std::string ClassOf(HWND w)
{
    char buffer[64] = {};
    GetClassNameA(w, buffer, sizeof buffer);
    return buffer;
}

struct DialogContents {
    std::string caption;
    std::string text;  // the message box's text, or all static texts joined
    Json statics = Json::array();
    Json buttons = Json::array();
    Json fields = Json::array();  // edit boxes and combo boxes, which rules may type into
    int firstButton = 0;
    bool isMessageBox = false;
};

// Walks the dialog's direct children once and sorts them by window class. Rules are matched
// against the caption and text gathered here.
DialogContents Inspect(HWND dialog)
{
    DialogContents c;
    c.caption = WindowText(dialog);
    std::string joined;
    for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string cls = ClassOf(child);
        const int id = GetDlgCtrlID(child) & 0xFFFF;
        const std::string text = WindowText(child);
        if (_stricmp(cls.c_str(), "Static") == 0) {
            // A message box has one text of that id; a dialog's labels share it, many of them.
            if (id == kMessageBoxTextId) {
                // The first such static marks a message box and supplies its text; a second one
                // clears the mark again. With a non-empty first text, c.text then keeps a third
                // from setting it, and the joined text replaces c.text at the end.
                c.isMessageBox = !c.isMessageBox && c.text.empty();
                if (c.isMessageBox) c.text = text;
            }
            if (!text.empty()) {
                c.statics.push_back(text);
                if (!joined.empty()) joined += "\n";
                joined += text;
            }
        } else if (_stricmp(cls.c_str(), "Edit") == 0 || _stricmp(cls.c_str(), "ComboBox") == 0 ||
                   _stricmp(cls.c_str(), "ComboBoxEx32") == 0) {
            c.fields.push_back({{"id", id}, {"class", cls}, {"text", text}});
        } else if (_stricmp(cls.c_str(), "Button") == 0) {
            // The low four bits hold the button's type. Check boxes, radio buttons and group boxes
            // are also of class Button, and must not be taken for something to press.
            const LONG style = GetWindowLongA(child, GWL_STYLE) & 0x0F;
            if (style == BS_PUSHBUTTON || style == BS_DEFPUSHBUTTON) {
                if (c.firstButton == 0) c.firstButton = id;
                c.buttons.push_back({{"id", id}, {"text", text}});
            }
        }
    }
    // Joining all labels lets a rule's text match any one of them in an ordinary dialog.
    if (!c.isMessageBox) c.text = joined;
    return c;
}

// EnumWindows passes every top-level window, so those of other processes are filtered out here.
// "#32770" is the system's dialog class, which message boxes use too. Returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectDialogs(HWND w, LPARAM param)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == GetCurrentProcessId() && ClassOf(w) == "#32770") {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(w);
    }
    return TRUE;
}

}  // namespace

bool Watchdog::LeftToSteps(HWND dialog) const
{
    EnterCriticalSection(&openLock_);
    const bool steps = stepDialogs_.count(dialog) != 0;
    LeaveCriticalSection(&openLock_);
    return steps;
}

void Watchdog::Note(const std::string& name, Json fields)
{
    EnterCriticalSection(&openLock_);
    notes_.emplace_back(name, std::move(fields));
    LeaveCriticalSection(&openLock_);
}

void Watchdog::Flush()
{
    std::vector<std::pair<std::string, Json>> notes;
    EnterCriticalSection(&openLock_);
    // Swapping under the lock and writing after it keeps the watchdog from being held up by trace
    // output, and the notes stay in order.
    notes.swap(notes_);
    LeaveCriticalSection(&openLock_);
    for (const auto& [name, fields] : notes) trace_.Event(name, fields);
}

void Watchdog::Settle()
{
    constexpr int kSettleLimitMs = 3000;
    for (int waited = 0; waited < kSettleLimitMs; ++waited) {
        bool pending = false;
        EnterCriticalSection(&openLock_);
        // A dead window still in open_ is one whose end Round has not noted yet. Once none is
        // left, each such note is already in notes_ for the Flush below.
        for (HWND w : open_) pending = pending || !IsWindow(w);
        LeaveCriticalSection(&openLock_);
        if (!pending) break;
        Sleep(1);
    }
    Flush();
}

bool Watchdog::Start()
{
    // The counters must match rules_ in size before the thread starts, as Handle indexes both with
    // the same number.
    ruleUses_.assign(rules_.size(), 0);
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr);
    if (thread_ == nullptr) return false;
    // ready_ is set after the first Round. A false result means that the thread could not be
    // created or that the round took longer than ten seconds.
    return WaitForSingleObject(ready_, 10000) == WAIT_OBJECT_0;
}

void Watchdog::Stop()
{
    stop_.store(true);
    if (thread_ != nullptr) {
        // The thread checks stop_ once per round, so it may finish a round first; the wait for it
        // is bounded. The Flush afterwards writes what its last rounds noted.
        WaitForSingleObject(thread_, 5000);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    Flush();
}

DWORD WINAPI Watchdog::ThreadMain(LPVOID param)
{
    auto* self = static_cast<Watchdog*>(param);
    self->Round();
    SetEvent(self->ready_);
    long lastBeat = self->heartbeat_.load();
    DWORD lastProgress = GetTickCount();
    while (!self->stop_.load()) {
        Sleep(kRoundMs);
        self->Round();
        const long beat = self->heartbeat_.load();
        if (beat != lastBeat) {
            lastBeat = beat;
            // Unsigned subtraction gives the right span even when the tick count wraps. With
            // hangSeconds_ at 10, the process ends once no beat has been seen for more than 10000
            // ms.
            lastProgress = GetTickCount();
        } else if (GetTickCount() - lastProgress > static_cast<DWORD>(self->hangSeconds_ * 1000)) {
            // The pending notes go out before the hang event to keep the trace in order. The trace
            // is closed by hand because TerminateProcess runs no destructors.
            self->Flush();
            self->trace_.Event("hang", {{"seconds", self->hangSeconds_}});
            self->trace_.Close();
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
    return 0;
}

void Watchdog::Round()
{
    std::vector<HWND> dialogs;
    EnumWindows(CollectDialogs, reinterpret_cast<LPARAM>(&dialogs));
    // Forget windows that are gone.
    for (std::size_t i = 0; i < seen_.size();) {
        if (!IsWindow(seen_[i].window)) {
            // Noted before the window leaves open_: Settle takes its absence there to mean that
            // the note is queued.
            Note("dialogGone", {{"caption", seen_[i].caption}});
            EnterCriticalSection(&openLock_);
            open_.erase(seen_[i].window);
            stepDialogs_.erase(seen_[i].window);
            LeaveCriticalSection(&openLock_);
            seen_.erase(seen_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (HWND d : dialogs) Handle(d);
}

// At first sight the dialog is read, matched and answered; on later rounds the loop over seen_
// only decides whether to press again.
void Watchdog::Handle(HWND dialog)
{
    for (Seen& s : seen_) {
        if (s.window != dialog) continue;
        // Still there: answered but not closed. Try harder, and say so.
        const DWORD grace = s.steps ? kStepsGraceMs : 0;
        // firstTick stays fixed and attempts starts at 1, so retries come after about 1500 ms
        // (IDCANCEL), 3000 ms (IDOK) and 4500 ms (IDOK and WM_CLOSE), then go on like the last.
        // For a dialog left to the steps the first comes after 21500 ms.
        if (GetTickCount() - s.firstTick > grace + kEscalateMs * static_cast<DWORD>(s.attempts)) {
            ++s.attempts;
            Note("dialogStuck", {{"caption", WindowText(dialog)}, {"attempt", s.attempts}});
            PostMessageA(dialog, WM_COMMAND, s.attempts == 2 ? IDCANCEL : IDOK, 0);
            if (s.attempts > 3) PostMessageA(dialog, WM_CLOSE, 0, 0);
        }
        return;
    }
    // This also drops a handle that died after the enumeration, which would otherwise be taken for
    // a new dialog.
    if (!IsWindowVisible(dialog)) return;  // not shown yet: look again next round
    dialogsSeen_.fetch_add(1);
    const DialogContents c = Inspect(dialog);
    seen_.push_back({dialog, GetTickCount(), 1, false, c.caption});
    // The default when no rule matches: the first push button of a message box, or cancel for
    // other dialogs.
    int press = c.isMessageBox ? (c.firstButton != 0 ? c.firstButton : IDOK) : IDCANCEL;
    int matched = -1;
    // The first rule that fits wins. An empty caption or text fits anything, and a negative times
    // means no limit. With a rule of times 1 ahead of a general one, the first dialog takes the
    // former and the next dialog the latter.
    for (std::size_t i = 0; i < rules_.size(); ++i) {
        const DialogRule& r = rules_[i];
        if (r.times >= 0 && ruleUses_[i] >= r.times) continue;
        if (!r.caption.empty() && c.caption.find(r.caption) == std::string::npos) continue;
        if (!r.text.empty() && c.text.find(r.text) == std::string::npos) continue;
        matched = static_cast<int>(i);
        ++ruleUses_[i];
        for (const auto& [id, text] : r.controlTexts) SetControlText(dialog, id, text);
        for (const auto& [id, state] : r.checks) SetControlCheck(dialog, id, state);
        press = r.press;
        break;
    }
    Note(c.isMessageBox ? "messageBox" : "dialog", {{"caption", c.caption},
                                                            {"text", c.text},
                                                            {"statics", c.statics},
                                                            {"buttons", c.buttons},
                                                            {"fields", c.fields},
                                                            {"rule", matched},
                                                            {"press", press}});
    // Known as open before it is answered, so that its end is waited for.
    EnterCriticalSection(&openLock_);
    open_.insert(dialog);
    if (press == 0) stepDialogs_.insert(dialog);
    LeaveCriticalSection(&openLock_);
    if (press == 0) {
        // The entry pushed above is still the last one. The flag gives the dialog its longer grace
        // before Handle starts pressing buttons.
        seen_.back().steps = true;
        return;
    }
    // Posted, so the watchdog does not wait while the dialog acts on the press.
    PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(press), 0);
}

}  // namespace testhost
