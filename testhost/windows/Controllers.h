#pragma once
// The scenario's game controllers: our stub dinput8.dll loaded before the
// module, told which controllers are attached and how they fail, and read back
// at the end for what the module asked of it.
#include <windows.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/Trace.h"
#include "stubs/dinput8/StubControllers.h"

namespace testhost {

class Controllers {
public:
    // "none": the run has no dinput8.dll at all (the runner disabled it);
    // anything else: the stub, with the controllers of config.
    bool Setup(const std::string& dinput8, const nlohmann::json& config, Trace& trace, std::string& error);
    // Null without the stub.
    StubController* Controller(int index);
    // What the stub saw, once the module is unloaded.
    void Report(Trace& trace);

    // Unplugging: the stretch is traced when the controller comes back.
    void Unplug(int index, std::int64_t frame);
    void PlugBack(int index, std::int64_t frame, Trace& trace);

private:
    HMODULE library_ = nullptr;
    StubControllers* block_ = nullptr;
    std::int64_t unpluggedAt_[kStubControllerCapacity] = {};
    std::int32_t acquiresAtUnplug_[kStubControllerCapacity] = {};
    std::int32_t pollsAtUnplug_[kStubControllerCapacity] = {};
};

}  // namespace testhost
