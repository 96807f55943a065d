#include "module/MenuActions.h"

#include <cstdio>

#include "input/Bindings.h"
#include "module/Commands.h"
#include "module/Module.h"
#include "pilot/ViewFile.h"
#include "settings/Settings.h"
#include "sound/SoundEffects.h"
#include "ui/AboutDialog.h"
#include "ui/KeyDialogs.h"
#include "ui/Menu.h"
#include "ui/SetupDialog.h"

namespace orbisight {

namespace {

// The switches behave exactly as their commands do.
int RunCommand(Module& m, const char* name)
{
    KeyBinding binding{};
    std::snprintf(binding.command, sizeof binding.command, "%s", name);
    DispatchCommand(m, binding);
    return 1;
}

int FlipSound(Settings& settings, SoundState& sound)
{
    settings.SoundOn = 1 - settings.SoundOn;
    if (settings.SoundOn != 0) {
        ResumeAllSounds(sound, settings.SoundOn);
    } else {
        StopAllSounds(sound, settings.SoundOn);
    }
    return 1;
}

ViewFolder LastViewFolder(Module& m) { return ViewFolder{m.lastViewFolder, sizeof m.lastViewFolder}; }

}  // namespace

int HandleMenuCommand(Module& m, WindowHandle window, std::uint32_t id)
{
    switch (id) {
    case kMenuFlyById: return RunCommand(m, "ToggleFlyBy");
    case kMenuApproachViewId: return RunCommand(m, "ToggleApproachView");
    case kMenuSetupId: SetupDialog(*m.dialogs, window, m.hostMainWindow, m.settings, m.padlock); return 1;
    case kMenuInternalViewId: return RunCommand(m, "ToggleInternalView");
    case kMenuExternalViewId: return RunCommand(m, "ToggleExternalView");
    case kMenuTrafficViewId: return RunCommand(m, "ToggleTrafficView");
    case kMenuLookAtViewId: return RunCommand(m, "ToggleLookAtView");
    case kMenuWheelZoomId: return RunCommand(m, "ToggleWheelZoom");
    case kMenuMouseInSpotId: return RunCommand(m, "ToggleUseMouseInSpot");
    case kMenuSoundId: return FlipSound(m.settings, m.sound);
    case kMenuLoadViewsId: LoadViewFile(*m.fileDialogs, *m.platform, window, LastViewFolder(m), m.presets, &m.log); return 0;
    case kMenuSaveViewsId: SaveViewFile(*m.fileDialogs, *m.platform, window, LastViewFolder(m), m.presets); return 0;
    case kMenuAboutId: AboutDialog(*m.dialogs, window); return 1;
    case kMenuKeysId: {
        const KeyDialogContext keys{*m.dialogs,    *m.platform,     *m.controllers,
                                    m.joysticks, m.hostMainWindow, m.keyBindings};
        KeyAssignmentDialog(keys, m.hostMainWindow);
        return 0;
    }
    case kMenuTowerModeId: return RunCommand(m, "ToggleTowerMode");
    case kMenuHeadTrackerId: return RunCommand(m, "ToggleHeadTracker");
    default: return 0;
    }
}

}  // namespace orbisight
