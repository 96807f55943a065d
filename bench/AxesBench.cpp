// Joystick axes' share of a frame: four controllers read every frame in the
// virtual cockpit, with only buttons bound (range 0) and with a zoom lever
// and an absolute and a rate stick bound on each of them, all moving (range 1).
// The difference is what following the axes costs a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/HeapPerTick.h"
#include "input/Bindings.h"
#include "input/Joysticks.h"
#include "module/AxisInput.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

std::string Bindings(bool axes)
{
    std::string text = "[Keyboard]\n";
    for (int n = 1; n <= 4; ++n) {
        const std::string j = "JOYSTICK_" + std::to_string(n);
        text += "ToggleFlyBy=" + j + "_BUTTON_1\nPilotHeadLeft=" + j + "_BUTTON_2,DOUBLE\n";
        if (!axes) continue;
        text += "ZoomAxis=" + j + "_SLIDER_1\nHeadYawAxis=" + j + "_AXIS_X,NZ5\nHeadPitchAxis=" + j +
                "_AXIS_Y,RATE,CURVE1.5\n";
    }
    return text;
}

void BM_FrameTickJoystickAxes(benchmark::State& state)
{
    const bool axes = state.range(0) != 0;
    SimHost host;
    SimScene scene(host);
    host.services.recordReads = false;
    host.joysticks.Attach(4);
    StartModule(host.module);
    host.module.settings.InternalViewActive = 1;
    host.module.keyBindings.count = 0;
    const std::string text = Bindings(axes);
    ParseBindings(text.data(), text.size(), "Keyboard", host.module.keyBindings);
    host.platform.now = 10000;
    std::int32_t sweep = 0;
    auto frame = [&] {
        // Every axis travels a little each frame, beyond its jitter: each binding drives its command.
        sweep = (sweep + 997) % 60000;
        for (int c = 0; c < 4; ++c) {
            for (std::int32_t& a : host.joysticks[c].axes) a = 2000 + sweep;
        }
        host.platform.now += 33;
        FrameTick(host.module);
    };
    for (int i = 0; i < 200; ++i) frame();
    const HeapPerTick heap(state);
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameTickJoystickAxes)->Arg(0)->Arg(1);

}  // namespace

namespace {

// The axis bindings' own work in such a frame, without the frame around it.
void BM_AxisBindingsAlone(benchmark::State& state)
{
    SimHost host;
    host.joysticks.Attach(4);
    Module& m = host.module;
    StartModule(m);
    m.keyBindings.count = 0;
    const std::string text = Bindings(true);
    ParseBindings(text.data(), text.size(), "Keyboard", m.keyBindings);
    PollJoysticks(*m.controllers, m.joysticks);
    std::int32_t sweep = 0;
    for (auto _ : state) {
        sweep = (sweep + 997) % 60000;
        for (JoystickSlot& slot : m.joysticks.slots) {
            for (std::int32_t& a : slot.axes) a = 2000 + sweep;
            slot.axesRead = 1;
        }
        ApplyAxisBindings(m.keyBindings, m.joysticks, m.settings, 0.033, m.axes, m.pilot);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AxisBindingsAlone);

}  // namespace
