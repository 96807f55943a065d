#include "module/Lifecycle.h"

#include <cstdio>
#include <cstring>

#include "input/Bindings.h"
#include "module/Commands.h"
#include "pilot/ViewFile.h"
#include "module/InputRouter.h"
#include "input/Joysticks.h"
#include "module/FrameTick.h"
#include "host/Messages.h"
#include "module/Module.h"
#include "module/MenuActions.h"
#include "module/Profiles.h"
#include "pilot/Eyepoint.h"
#include "sound/SoundEffects.h"
#include "tracker/HeadTracker.h"
#include "ui/Menu.h"
#ifdef ORBISIGHT_TICK_METER
#include "module/TickMeter.h"
#endif

namespace orbisight {

namespace {

void CutAtLastBackslash(char* path)
{
    char* last = std::strrchr(path, '\\');
    if (last != nullptr) *last = '\0';
}

bool IsKeyMessage(std::uint32_t message)
{
    return message == kMsgKeyDown || message == kMsgKeyUp || message == kMsgSysKeyDown || message == kMsgSysKeyUp;
}

bool IsRoutedWithInternalView(std::uint32_t message)
{
    switch (message) {
    case kMsgKeyDown:
    case kMsgKeyUp:
    case kMsgSysKeyDown:
    case kMsgSysKeyUp:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgRButtonDown:
    case kMsgRButtonUp:
    case kMsgMButtonDown:
    case kMsgMButtonUp:
    case kMsgMouseMove:
    case kMsgMouseWheel:
        return true;
    default:
        return false;
    }
}

// The views and points as a file of the module's own holds them: the
// approach point only when the user set it (the first frame's aircraft
// position belongs to that flight).
KeptPoints PointsToKeep(const Module& m)
{
    return KeptPoints{m.padlock.LookAtPoint, m.approach.approachPointPicked != 0 ? m.approach.ApproachPoint : GeoPosition{}};
}

bool SameViews(const Module& m, const KeptPoints& points)
{
    return std::memcmp(&m.presets, &m.viewsAtStart.presets, sizeof m.presets) == 0 &&
           std::memcmp(&points, &m.viewsAtStart.points, sizeof points) == 0;
}

void RestoreLastViews(Module& m)
{
    m.viewsAtStart.presets = PresetTable{};
    m.viewsAtStart.points = KeptPoints{};
    if (m.settings.RestoreViews == 0) return;
    KeptPoints points{};
    if (ReadLastViews(*m.platform, m.baseFolder, m.presets, points, &m.log) == 0) return;
    m.padlock.LookAtPoint = points.lookAt;
    if (points.approach.latitude != 0.0 || points.approach.longitude != 0.0) {
        m.approach.ApproachPoint = points.approach;
        m.approach.approachPointSet = 1;
        m.approach.approachPointPicked = 1;
    }
    m.viewsAtStart.presets = m.presets;
    m.viewsAtStart.points = PointsToKeep(m);
}

// Written only when something changed since the start (or since the last
// write: an unload that stops twice writes once).
void KeepLastViews(Module& m)
{
    if (m.settings.RestoreViews == 0 || m.platform == nullptr) return;
    const KeptPoints points = PointsToKeep(m);
    if (SameViews(m, points)) return;
    if (WriteLastViews(*m.platform, m.baseFolder, m.presets, points, &m.log) == 0) return;
    m.viewsAtStart.presets = m.presets;
    m.viewsAtStart.points = points;
}

}  // namespace

void ComputeBaseFolder(const char* modulePath, char* baseFolder, std::uint32_t size)
{
    if (size == 0) return;
    std::snprintf(baseFolder, size, "%s", modulePath);
    CutAtLastBackslash(baseFolder);
    CutAtLastBackslash(baseFolder);
}

int StartModule(Module& m)
{
    char modulePath[kPathSize] = {};
    m.platform->ModuleFileName(modulePath, sizeof modulePath);
    modulePath[kPathSize - 1] = '\0';
    ComputeBaseFolder(modulePath, m.baseFolder, sizeof m.baseFolder);
    OpenModuleLog(m.log, *m.platform, m.baseFolder);
    m.sound.log = &m.log;
    m.headTracker.log = &m.log;

    m.settings = Settings{};
    m.tick = TickState{};
    m.flight = FlightState{};
    m.traffic = TrafficState{};

    LoadSettings(*m.registry, m.settings);

    m.hostMainWindow = m.platform->FindTopLevelWindow("FS98MAIN");
    if (m.hostMainWindow == 0) m.platform->ShowMessage("FS window not found");

    m.hookThread = m.platform->CurrentThreadId();
    m.callWndProcHook = m.platform->InstallHook(HookKind::CallWndProc, m.hookThread);
    m.getMessageHook = m.platform->InstallHook(HookKind::GetMessage, m.hookThread);
    if (m.callWndProcHook == 0) m.platform->ShowMessage("Orbisight: Unable to set hook");
    if (m.getMessageHook == 0) m.platform->ShowMessage("Orbisight: Unable to set hook");

    m.pilot = PilotController{};
    m.presets = PresetTable{};
    m.emptyViewsSaid = 0;
    RestoreLastViews(m);

    std::snprintf(m.bindingsFile, sizeof m.bindingsFile, "%s\\Orbisight2004.cfg", m.baseFolder);
    LoadBindingsFile(*m.platform, m.bindingsFile, "Keyboard", m.keyBindings, m.bindingsFileState);
    m.router.bindingList = &m.keyBindings;
    // Bound commands run from the start, as the menu's entries always have:
    // a key and its menu entry never disagree during the warm-up.
    m.router.commandHandler = DispatchCommand;

    std::snprintf(m.lastViewFolder, sizeof m.lastViewFolder, "%s", m.baseFolder);
    RestoreProfile(m);

    OpenJoysticks(*m.controllers, m.joysticks);
    return 1;
}

void StopModule(Module& m, StopMoment moment)
{
    if (moment == StopMoment::BeforeUnload) {
        // The module's threads first, each told to end and joined: no datagram
        // moves the head, and no device opens, after this.
        if (m.trackerDatagrams != nullptr) CloseHeadTracker(*m.trackerDatagrams, m.headTracker);
        CloseSounds(m.sound, m.soundDevice);
    } else if (moment == StopMoment::AtDetach) {
        ReleaseSounds(m.sound);
    }
    if (m.memory != nullptr) LeaveOwnHead(*m.memory, m.pilot);
    // A held button's release reaches the router before the settings are saved,
    // so that no hold-to-use command outlives the module.
    ReleaseJoystickButtons(m.joysticks);
    DispatchJoystickEdges(m);
    CloseJoysticks(*m.controllers, m.joysticks);
    SaveSettings(*m.registry, m.settings);
    KeepLastViews(m);
    if (m.callWndProcHook != 0) {
        m.platform->RemoveHook(m.callWndProcHook);
        m.callWndProcHook = 0;
    }
    if (m.getMessageHook != 0) {
        m.platform->RemoveHook(m.getMessageHook);
        m.getMessageHook = 0;
    }
    SaveBindingsFile(*m.platform, m.bindingsFile, "Keyboard", m.keyBindings, m.bindingsFileState, &m.log);
}

namespace {

// Both hooks: a message the module consumes is emptied so that the host sees
// nothing; every other goes on down the chain.
template <typename Record>
std::intptr_t HookBody(Module& m, HookHandle hook, bool ours, int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (!ours) return m.platform->CallNextHook(hook, code, wParam, lParam);
    auto* record = reinterpret_cast<Record*>(lParam);
    if (HandleHostMessage(m, record->window, record->message, record->wParam, record->lParam) != 0) {
        record->window = 0;
        record->message = kMsgNull;
        return 0;
    }
    return m.platform->CallNextHook(hook, code, wParam, lParam);
}

}  // namespace

std::intptr_t CallWndProcHook(Module& m, int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    const bool ours = code == kHookAction && lParam != 0;
    return HookBody<SentMessageRecord>(m, m.callWndProcHook, ours, code, wParam, lParam);
}

std::intptr_t GetMessageHook(Module& m, int code, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Only messages taken off the queue: a peek that leaves one there would see it twice.
    const bool ours = code == kHookAction && wParam == kPeekRemove && lParam != 0;
    return HookBody<QueuedMessageRecord>(m, m.getMessageHook, ours, code, wParam, lParam);
}

int HandleHostMessage(Module& m, WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam)
{
#ifdef ORBISIGHT_TICK_METER
    if (message == kMsgHostFrame) MeteredFrameTick(m);
#else
    if (message == kMsgHostFrame) FrameTick(m);
#endif

    // The releases of keys held now would go to another window: end their presses here.
    if (IsFocusLoss(*m.platform, window, message, wParam)) {
        ReleaseHeldInput(m);
        return 0;
    }

    if (m.settings.InternalViewActive != 0) {
        if (IsRoutedWithInternalView(message)) return RouteInput(m, window, message, wParam, lParam);
    } else if (IsKeyMessage(message)) {
        return RouteInput(m, window, message, wParam, lParam);
    }

    if (m.hostMainWindow != 0 && window == m.hostMainWindow && message == kMsgInitMenu) {
        if (m.menus != nullptr) BuildModuleMenu(*m.menus, m.hostMainWindow, m.settings, m.menu);
        // The profiles as the folder holds them now: one made or copied there since shows.
        ShowProfilesOnMenu(m);
        return 0;
    }
    if (m.hostMainWindow != 0 && window == m.hostMainWindow && message == kMsgCommand) {
        return HandleMenuCommand(m, window, static_cast<std::uint32_t>(wParam & 0xFFFFu));
    }
    return 0;
}

}  // namespace orbisight
