#pragma once
// All of the module's state in one object. The DLL owns exactly one; every test
// makes its own, zero-filled, and points its ports at test doubles.
#include <cstdint>

#include "cameras/ApproachView.h"
#include "cameras/FlyBy.h"
#include "cameras/Padlock.h"
#include "cameras/Traffic.h"
#include "input/Bindings.h"
#include "input/Joysticks.h"
#include "module/AxisInput.h"
#include "module/InputRouter.h"
#include "module/Profiles.h"
#include "module/ViewOutput.h"
#include "pilot/Eyepoint.h"
#include "pilot/PilotController.h"
#include "pilot/ViewFile.h"
#include "pilot/ViewPresets.h"
#include "ports/Datagrams.h"
#include "ports/FileDialogs.h"
#include "ports/Dialogs.h"
#include "ports/HostMemory.h"
#include "ports/HostServices.h"
#include "ports/Platform.h"
#include "ports/RandomSource.h"
#include "ports/Registry.h"
#include "ports/SoundDevice.h"
#include "settings/ModuleLog.h"
#include "settings/Settings.h"
#include "module/FrameTick.h"
#include "sound/SoundEffects.h"
#include "tracker/HeadTracker.h"
#include "ui/Menu.h"

namespace orbisight {

constexpr std::uint32_t kPathSize = 260;

struct Module {
    // The outside world.
    Platform* platform;
    HostMemory* memory;
    HostServices* services;
    Registry* registry;
    RandomSource* random;
    FileDialogs* fileDialogs;
    Dialogs* dialogs;
    Menus* menus;
    Joysticks* controllers;
    Datagrams* trackerDatagrams;
    SoundDevice* soundDevice;

    // Lifecycle.
    std::uintptr_t moduleInstance;
    char baseFolder[kPathSize];
    char bindingsFile[kPathSize + 32];
    char lastViewFolder[kPathSize];
    WindowHandle hostMainWindow;
    std::uint32_t hookThread;
    HookHandle callWndProcHook;
    HookHandle getMessageHook;
    ModuleLog log;  // beside the bindings file, from the start on

    Settings settings;
    TickState tick;
    FlightState flight;
    PilotController pilot;
    BindingList keyBindings;
    BindingsFileState bindingsFileState;
    JoystickState joysticks;
    AxisBindingState axes;  // what the axis bindings follow
    PresetTable presets;  // as the last flight left them (RestoreViews), else empty at start
    // The views and points as read at start (or last written): kept at unload only when they changed.
    struct {
        PresetTable presets;
        KeptPoints points;
    } viewsAtStart;
    std::uint32_t emptyViewsSaid;  // a bit for each empty view whose recall the log has told of
    ProfileState profiles;
    SoundState sound;
    FlyByState flyBy;
    ApproachState approach;
    TrafficState traffic;
    PadlockState padlock;
    OutputState output;
    MenuState menu;
    HeadTrackerState headTracker;
    RouterState router;
};

// The ports and records an eyepoint update outside the frame tick works with.
inline EyepointContext EyepointContextOf(Module& module)
{
    return EyepointContext{*module.memory, *module.services, *module.random, module.flight};
}

}  // namespace orbisight
