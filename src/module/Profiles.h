#pragma once
// Named profiles: the settings of the setup and head tracker dialogs and the
// ten cockpit views, one text file each in <simulator>\Orbisight\Profiles.
// The user makes one from what is set now, and steps through them by
// command; the one last used comes back at the next start. The registry
// keeps the current values as ever, so a user without profiles sees nothing
// change.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct Module;

// The file name (with its ".txt") of the profile last used; empty for none.
struct ProfileState {
    char current[64];
};

constexpr int kProfileListCapacity = 64;
constexpr char kProfileRegistryValue[] = "Profile";
using ProfileNames = char[kProfileListCapacity][64];

// The profiles in the folder, in the order of their names as the switching
// steps through them; current is the place of the current one, -1 for none.
// Returns how many.
int ListProfileNames(Module& m, ProfileNames& names, int& current);

// The profile of that file name applied whole and made the current one; a
// damaged one is refused with a line in the log. 1 when it was applied.
int ChooseProfile(Module& m, const char* name);

// Asks for a name (a save dialog in the profiles folder) and writes the
// current settings and views there; the new profile becomes the current one.
// 1 when it was written.
int MakeProfile(Module& m, WindowHandle owner);

// The next (step 1) or previous (step -1) profile by name after the current
// one, round the end, applied whole. A damaged one is skipped with a line in
// the log and the one after it tried. 1 when one was applied.
int SwitchProfile(Module& m, int step);

// At start, after the settings: the profile last used is the current one
// again and its views are back (the settings are the registry's, which holds
// what was set since). A profile gone or damaged is said in the log and left.
void RestoreProfile(Module& m);

}  // namespace orbisight
