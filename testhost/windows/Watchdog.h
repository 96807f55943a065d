#pragma once
// A thread that keeps every run moving: it finds the process's message boxes
// and dialogs, records their texts in the trace, answers them as the scenario
// says (or dismisses them), and ends a run whose UI thread stops making progress.
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/Trace.h"
#include "scenario/Scenario.h"

namespace testhost {

class Watchdog {
public:
    Watchdog(Trace& trace, std::vector<DialogRule> rules, double hangSeconds)
        : trace_(trace), rules_(std::move(rules)), hangSeconds_(hangSeconds) {}
    // Starts the thread and waits until it has done one full round, so that
    // none of the calls it makes first can wait for the loader while the
    // module's start-up holds it.
    bool Start();
    void Stop();
    // The UI thread calls this whenever it makes progress.
    void Beat() { heartbeat_.fetch_add(1); }
    int DialogsSeen() const { return dialogsSeen_.load(); }

private:
    static DWORD WINAPI ThreadMain(LPVOID self);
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
};

}  // namespace testhost
