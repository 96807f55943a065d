#pragma once
// A thread that keeps every run moving: it finds the process's message boxes
// and dialogs, records their texts in the trace, answers them as the scenario
// says (or dismisses them), and ends a run whose UI thread stops making progress.
#include <windows.h>

#include <atomic>
#include <set>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "scenario/Scenario.h"

namespace testhost {

class Watchdog {
public:
    Watchdog(Trace& trace, std::vector<DialogRule> rules, double hangSeconds)
        : trace_(trace), rules_(std::move(rules)), hangSeconds_(hangSeconds)
    {
        InitializeCriticalSection(&openLock_);
    }
    ~Watchdog() { DeleteCriticalSection(&openLock_); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    // Starts the thread and waits until it has done one full round, so that
    // none of the calls it makes first can wait for the loader while the
    // module's start-up holds it.
    bool Start();
    void Stop();
    // The UI thread calls this whenever it makes progress.
    void Beat() { heartbeat_.fetch_add(1); }
    int DialogsSeen() const { return dialogsSeen_.load(); }
    // Whether the scenario's steps drive this dialog (its rule presses nothing):
    // false for one the watchdog answers itself, or has not looked at yet.
    bool LeftToSteps(HWND dialog) const;
    // Called on the UI thread between its steps and frames: waits until every
    // dialog the watchdog saw and that is gone since is noted as gone (bounded,
    // a few seconds), then writes what the watchdog noted to the trace. The
    // watchdog's rows thus stand at the same place, with the same frame, in
    // every run, wherever its own thread happened to be.
    void Settle();

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
    // An event for the trace, written at the next Settle (or at Stop).
    void Note(const std::string& name, Json fields);
    void Flush();
    void Round();
    void Handle(HWND dialog);

    struct Seen {
        HWND window;
        DWORD firstTick;
        int attempts;
        bool steps;  // left to the scenario's steps
        std::string caption;
    };

    Trace& trace_;
    std::vector<DialogRule> rules_;
    std::vector<int> ruleUses_;
    double hangSeconds_;
    HANDLE thread_ = nullptr;
    HANDLE ready_ = nullptr;
    std::atomic<bool> stop_{false};
    std::atomic<long> heartbeat_{0};
    std::atomic<int> dialogsSeen_{0};
    std::vector<Seen> seen_;
    // What the UI thread asks about: the dialogs seen and not yet written as
    // gone, and those of them the steps drive. No std::mutex in this MinGW runtime.
    mutable CRITICAL_SECTION openLock_;
    std::set<HWND> open_;
    std::set<HWND> stepDialogs_;
    std::vector<std::pair<std::string, Json>> notes_;
};

}  // namespace testhost
