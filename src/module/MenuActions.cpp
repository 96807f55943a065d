/*
 * Carries out a choice from the module's popup menu and keeps the list of profiles on it current.
 * An id is tried first as a command entry, then as a listed profile, and last against the fixed
 * ids. The listing and the lookup of profiles share the state in m.menu. The return value tells
 * only whether the message was consumed, not whether the action succeeded.
 */
#include "module/MenuActions.h"

#include <cstdio>

#include "input/Bindings.h"
#include "input/CommandTable.h"
#include "module/Commands.h"
#include "module/Module.h"
#include "module/Profiles.h"
#include "pilot/FreeCamera.h"
#include "pilot/ViewFile.h"
#include "settings/Settings.h"
#include "sound/SoundEffects.h"
#include "ui/AboutDialog.h"
#include "ui/KeyDialogs.h"
#include "ui/Menu.h"
#include "ui/HeadTrackerDialog.h"
#include "ui/SetupDialog.h"

namespace orbisight {

namespace {

// An entry that carries a command runs it as a key bound to it would.
int RunCommand(Module& m, const CommandInfo& command)
{
    // Zero-filled, so the dispatch sees a binding with nothing set but the command's name.
    KeyBinding binding{};
    std::snprintf(binding.command, sizeof binding.command, "%s", command.name);
    DispatchCommand(m, binding);
    return 1;
}

int FlipSound(Settings& settings, SoundState& sound)
{
    // Turns 1 into 0 and 0 into 1, so it relies on SoundOn holding one of the two. It changes
    // before the calls below, which are handed the new value.
    settings.SoundOn = 1 - settings.SoundOn;
    if (settings.SoundOn != 0) {
        ResumeAllSounds(sound, settings.SoundOn);
    } else {
        StopAllSounds(sound, settings.SoundOn);
    }
    return 1;
}

// Loading and saving views share this one buffer.
ViewFolder LastViewFolder(Module& m) { return ViewFolder{m.lastViewFolder, sizeof m.lastViewFolder}; }

}  // namespace

void ShowProfilesOnMenu(Module& m)
{
    if (m.menus == nullptr || m.menu.profilesMenu == 0) return;
    ProfileNames names;
    // Stays -1 when no listed name matches the current profile, so an empty or deleted one matches
    // no entry.
    int current = -1;
    const int count = ListProfileNames(m, names, current);
    ListProfilesOnMenu(*m.menus, names, count, current, m.menu);
}

int HandleMenuCommand(Module& m, WindowHandle window, std::uint32_t id)
{
    if (const CommandInfo* command = CommandOnMenu(id)) return RunCommand(m, *command);
    if (const char* profile = ProfileOnMenu(m.menu, id)) {
        // A profile that can't be read or is damaged leaves settings and views as they were, yet
        // the entry still counts as consumed.
        ChooseProfile(m, profile);
        return 1;
    }
    switch (id) {
    case kMenuSetupId:
        SetupDialog(*m.dialogs, window, m.hostMainWindow, m.settings, m.padlock, m.headTracker, m.log);
        return 1;
    case kMenuTrackerDialogId:
        HeadTrackerDialog(*m.dialogs, window, m.hostMainWindow, m.settings, m.headTracker);
        return 1;
    case kMenuSoundId: return FlipSound(m.settings, m.sound);
    case kMenuLoadViewsId: LoadViewFile(*m.fileDialogs, *m.platform, window, LastViewFolder(m), m.presets, &m.log); return 0;
    // This must come before the save, which writes m.presets.
    case kMenuSaveViewsId:
        // A free camera flying now is saved where it is.
        if (m.settings.FreeCameraActive != 0) m.presets.freeCamera = FreeCameraPlaceOf(m.pilot.freeCamera);
        SaveViewFile(*m.fileDialogs, *m.platform, window, LastViewFolder(m), m.presets);
        return 0;
    case kMenuAboutId: AboutDialog(*m.dialogs, window); return 1;
    case kMenuMakeProfileId:
        if (MakeProfile(m, window) != 0) ShowProfilesOnMenu(m);  // the new one listed and checked
        return 0;
    case kMenuKeysId: {
        const KeyDialogContext keys{*m.dialogs,    *m.platform,     *m.controllers,
                                    m.joysticks, m.hostMainWindow, m.keyBindings};
        KeyAssignmentDialog(keys, m.hostMainWindow);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace orbisight
