#pragma once
// The run's trace: JSON lines, one "frame" row per frame and "event" rows for
// everything else (message boxes, dialogs, files written, the module's load
// and unload...). The watchdog thread writes events too, so writes are locked.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include <windows.h>

#include <nlohmann/json.hpp>

namespace testhost {

// Rows keep their keys in the order written, which makes the trace readable.
using Json = nlohmann::ordered_json;

// Addresses, tokens and message numbers as the trace writes them: "0x466".
inline std::string Hex(std::uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

class Trace {
public:
    Trace() { InitializeCriticalSection(&lock_); }
    ~Trace() { DeleteCriticalSection(&lock_); }
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    bool Open(const std::string& path);
    void Close();

    // Frame and time stamped onto every event row.
    void SetNow(std::int64_t frame, double t)
    {
        frame_.store(frame);
        timeMs_.store(static_cast<std::int64_t>(t * 1000.0 + 0.5));
    }
    std::int64_t Frame() const { return frame_.load(); }

    void Frame(const Json& row);
    void Event(const std::string& name, const Json& fields = Json::object());

private:
    void Write(const Json& row);

    std::FILE* file_ = nullptr;
    // The MinGW runtime here has no std::mutex; a critical section does the same.
    CRITICAL_SECTION lock_;
    std::atomic<std::int64_t> frame_{-1};
    std::atomic<std::int64_t> timeMs_{0};
};

}  // namespace testhost
