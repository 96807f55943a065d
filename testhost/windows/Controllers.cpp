/*
 * Hands a scenario's controllers to the stub dinput8.dll and reads back what was asked of them.
 * Setup gets a pointer to the stub's block through an exported function and writes the script into
 * it; Unplug, PlugBack and Report then work on that same block, so Setup has to run first. Without
 * the stub block_ stays null: unplugging then does nothing, and Report traces that there was no
 * stub.
 */
#include "windows/Controllers.h"

#include <map>

namespace testhost {

namespace {

const std::map<std::string, std::int32_t> kFailSteps = {
    {"Create", kFailCreate},
    {"DeviceInfo", kFailDeviceInfo},
    {"DataFormat", kFailDataFormat},
    {"Capabilities", kFailCapabilities},
    {"ButtonObjects", kFailButtonObjects},
};

}  // namespace

// Returns false only with error filled in. True doesn't mean that controllers exist: a run without
// the stub also succeeds when config is empty.
bool Controllers::Setup(const std::string& dinput8, const nlohmann::json& config, Trace& trace, std::string& error)
{
    if (dinput8 == "none") {
        // Proves the run really has none: the module then finds none either.
        HMODULE probe = LoadLibraryA("dinput8.dll");
        trace.Event("dinput8", {{"mode", "none"}, {"loadable", probe != nullptr}});
        // Gives back the probe's own reference, so that the probe doesn't leave the DLL loaded for
        // the module to find.
        if (probe != nullptr) FreeLibrary(probe);
        return true;
    }
    // The handle is kept, not freed: block_ comes from this library, and a later load by the same
    // name gets the copy already loaded.
    library_ = LoadLibraryA("dinput8.dll");
    const auto get = library_ == nullptr ? nullptr
                                         : reinterpret_cast<StubControllersProc>(reinterpret_cast<void*>(
                                               GetProcAddress(library_, kStubControllersExport)));
    block_ = get == nullptr ? nullptr : get();
    // The version is compared before the script is written, since a block with another layout
    // would take the values in the wrong places.
    if (block_ == nullptr || block_->version != kStubBlockVersion) {
        // Only scenarios that script controllers need the stub.
        trace.Event("dinput8", {{"mode", "stub"}, {"stub", false}});
        block_ = nullptr;
        if (!config.empty()) {
            error = "the scenario scripts controllers, but the stub dinput8.dll is not the one loaded";
            return false;
        }
        return true;
    }
    block_->count = config.value("count", 0);
    block_->startFails = config.value("startFails", false) ? 1 : 0;
    // count bounds the loop below and the check in Controller, so it must not go past the block's
    // fixed array.
    if (block_->count < 0 || block_->count > kStubControllerCapacity) {
        error = "joysticks.count must be 0 to " + std::to_string(kStubControllerCapacity);
        return false;
    }
    // "hats": how many each controller says it has, in listing order; "pov":
    // what each one's four hat places read from the start (a number, or null
    // for centred).
    const auto hats = config.value("hats", nlohmann::json::array());
    const auto povs = config.value("pov", nlohmann::json::array());
    // "axes": what each one's eight axes read from the start (X, Y, Z, Rx, Ry,
    // Rz, slider 1, slider 2; 0 to 65535), centred where not given.
    const auto axes = config.value("axes", nlohmann::json::array());
    for (int device = 0; device < block_->count; ++device) {
        StubController& c = block_->controllers[device];
        if (device < static_cast<int>(hats.size())) c.hats = hats[device].get<int>();
        if (c.hats < 0 || c.hats > kStubHats) {
            error = "joysticks.hats must be 0 to 4";
            return false;
        }
        if (device < static_cast<int>(axes.size())) {
            for (int a = 0; a < kStubAxes && a < static_cast<int>(axes[device].size()); ++a) {
                c.axes[a] = axes[device][a].get<std::int32_t>();
            }
        }
        // Skips only the hat readings, which is why they come last in the loop body. With pov
        // [[9000, null]] controller 0 gets 9000 in its first place and centred in its second;
        // controller 1 keeps what it had.
        if (device >= static_cast<int>(povs.size())) continue;
        for (int h = 0; h < kStubHats && h < static_cast<int>(povs[device].size()); ++h) {
            const auto& p = povs[device][h];
            c.pov[h] = p.is_null() ? kStubHatCentred : p.get<std::uint32_t>();
        }
    }
    for (const auto& f : config.value("failAt", nlohmann::json::array())) {
        const int device = f.at("device").get<int>();
        const auto step = kFailSteps.find(f.at("step").get<std::string>());
        // With count 2, device 1 with step "DataFormat" is accepted and device 2 is refused. A
        // controller holds one failStep, so a later entry for the same device replaces the earlier
        // one.
        if (device < 0 || device >= block_->count || step == kFailSteps.end()) {
            error = "joysticks.failAt: unknown device or step " + f.dump();
            return false;
        }
        block_->controllers[device].failStep = step->second;
    }
    trace.Event("dinput8", {{"mode", "stub"}, {"stub", true}, {"count", block_->count},
                            {"startFails", block_->startFails != 0}});
    return true;
}

StubController* Controllers::Controller(int index)
{
    if (block_ == nullptr || index < 0 || index >= block_->count) return nullptr;
    return &block_->controllers[index];
}

// Keeps the frame and the counters as they stand now, because PlugBack reports differences from
// them.
void Controllers::Unplug(int index, std::int64_t frame)
{
    StubController* c = Controller(index);
    if (c == nullptr) return;
    c->unplugged = 1;
    unpluggedAt_[index] = frame;
    acquiresAtUnplug_[index] = c->acquires;
    pollsAtUnplug_[index] = c->polls;
}

void Controllers::PlugBack(int index, std::int64_t frame, Trace& trace)
{
    StubController* c = Controller(index);
    if (c == nullptr) return;
    c->unplugged = 0;
    // Unplugged at frame 100 with 40 polls and back at frame 160 with 43, this traces framesOut 60
    // and pollsWhileOut 3. Unplug must have run for the same index, as it sets the starting
    // values.
    trace.Event("joystickPlugged", {{"device", index},
                                    {"framesOut", frame - unpluggedAt_[index]},
                                    {"pollsWhileOut", c->polls - pollsAtUnplug_[index]},
                                    {"acquiresWhileOut", c->acquires - acquiresAtUnplug_[index]}});
}

void Controllers::Report(Trace& trace)
{
    if (block_ == nullptr) {
        trace.Event("joysticks", {{"stub", false}, {"dinput8Loaded", GetModuleHandleA("dinput8.dll") != nullptr}});
        return;
    }
    nlohmann::ordered_json devices = nlohmann::ordered_json::array();
    for (int i = 0; i < block_->count; ++i) {
        const StubController& c = block_->controllers[i];
        // range is JSON null when none was set, so a reader can tell that from a range of 0 to 0.
        devices.push_back({{"references", c.references}, {"acquired", c.acquired != 0}, {"formatSize", c.formatSize},
                           {"creates", c.creates}, {"polls", c.polls}, {"acquires", c.acquires},
                           {"reads", c.reads}, {"unacquires", c.unacquires},
                           {"enumObjectsFlags", Hex(static_cast<std::uint32_t>(c.enumObjectsFlags))},
                           {"range", c.rangeSet != 0 ? nlohmann::ordered_json::array({c.rangeLeast, c.rangeGreatest})
                                                     : nlohmann::ordered_json()}});
    }
    trace.Event("joysticks", {{"stub", true},
                              {"creates", block_->creates},
                              {"version", Hex(block_->createVersion)},
                              {"interfaceOk", block_->createInterfaceOk != 0},
                              {"enumClass", block_->enumClass},
                              {"enumFlags", block_->enumFlags},
                              {"inputReferences", block_->inputReferences},
                              {"devices", devices}});
}

}  // namespace testhost
