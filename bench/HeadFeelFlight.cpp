/*
 * Plays a fixed script of attitude, speed and hat positions, driven by the frame count alone, so
 * runs with different parts see the same flight.
 */
#include "bench/HeadFeelFlight.h"

#include <cstdint>

#include "input/Bindings.h"
#include "module/FrameTick.h"
#include "module/Lifecycle.h"

namespace orbisight::bench {

HeadFeelFlight::HeadFeelFlight(int parts) : scene_(host_)
{
    host_.services.recordReads = false;
    host_.joysticks.Attach(1);
    host_.joysticks[0].hats = 1;
    StartModule(host_.module);
    Settings& s = host_.module.settings;
    s.InternalViewActive = 1;
    s.ViewTurbOn = s.GroundTurbOn = s.BuffetTurbOn = 1;
    s.EffectsAtAnyFrameRate = (parts & 1) != 0 ? 1 : 0;
    s.GForceOn = (parts & 2) != 0 ? 1 : 0;
    s.TouchdownOn = (parts & 4) != 0 ? 1 : 0;
    // Tick moves the hat whether or not this bit is set; the bit adds only the binding.
    if ((parts & 8) != 0) {
        const char text[] = "[Keyboard]\nHatLook=JOYSTICK_1_POV\n";
        ParseBindings(text, sizeof text - 1, "Keyboard", host_.module.keyBindings);
    }
    scene_.SetVariable(0x340, 40.0);
    host_.platform.now = 10000;
    // Must come last: these ticks need the settings and bindings above, and leave frame_ at 200.
    for (int warm = 0; warm < 200; ++warm) Tick();
}

void HeadFeelFlight::Tick()
{
    host_.platform.now += 33;
    const int i = ++frame_;
    // A second on the ground, a short hop, down again.
    scene_.SetGround(100.0, (i / 30) % 10 != 0);
    scene_.SetAircraft(47.0, -122.0, 100.0, (i % 7) * 0.5, 10.0 + (i % 11), (i % 5) - 2.0);
    scene_.SetBodyVelocity(0.1 * (i % 3), -0.5 * (i % 2), 100.0 + i % 50);
    // Each phase lasts 20 frames: frame 50 gives phase 2, so 9000; phases 8 to 11 keep the hat
    // centred.
    const int phase = (i / 20) % 12;
    if (phase < 8) {
        host_.joysticks[0].Push(0, static_cast<std::uint32_t>(phase * 4500));
    } else {
        host_.joysticks[0].Centre(0);
    }
    FrameTick(host_.module);
}

}  // namespace orbisight::bench
