/*
 * Writes the run's trace as one JSON object per line; Frame and Event build their rows and pass
 * them to Write, which serialises outside the lock and flushes under it. Rows written before Open
 * or after Close are dropped without an error.
 */
#include "platform/Trace.h"

namespace testhost {

bool Trace::Open(const std::string& path)
{
    file_ = std::fopen(path.c_str(), "wb");
    return file_ != nullptr;
}

void Trace::Close()
{
    // The lock keeps a row from another thread from meeting a half-closed file.
    EnterCriticalSection(&lock_);
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
    LeaveCriticalSection(&lock_);
}

void Trace::Write(const Json& row)
{
    // Invalid bytes from the module (texts are ANSI) must not stop the trace.
    const std::string line = row.dump(-1, ' ', false, Json::error_handler_t::replace);
    EnterCriticalSection(&lock_);
    if (file_ != nullptr) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }
    LeaveCriticalSection(&lock_);
}

void Trace::Frame(const Json& row)
{
    // "type" is put in first because ordered rows keep insertion order.
    Json out = {{"type", "frame"}};
    for (const auto& [key, value] : row.items()) out[key] = value;
    Write(out);
}

void Trace::Event(const std::string& name, const Json& fields)
{
    Json out = {{"type", "event"}, {"event", name}, {"frame", frame_.load()},
                {"t", static_cast<double>(timeMs_.load()) / 1000.0}};
    // The row's own keys stay the row's.
    for (const auto& [key, value] : fields.items()) {
        if (key != "type" && key != "event") out[key] = value;
    }
    Write(out);
}

}  // namespace testhost
