#pragma once
// A profile: the settings of the setup and head tracker dialogs and the ten
// cockpit views, in one text file of the user's. The first line names the
// file's kind, then one "Name=value" line per setting and the views' lines as
// a view file holds them. A profile is taken whole or not at all: a file with
// a line the reader does not know, a number it cannot read, or a view line
// the view reader would skip, is damaged. A setting the file does not name
// keeps its value: a profile made before that setting existed is still whole.
#include <cstddef>
#include <cstdio>

#include "pilot/ViewPresets.h"
#include "settings/Settings.h"

namespace orbisight {

constexpr char kProfileHeader[] = "[Orbisight profile]";
// A profile file is read whole; one larger than this is damaged.
constexpr std::size_t kProfileSizeLimit = 16 * 1024;

// The header, every dialog setting and the ten views; 1 when all were written.
int WriteProfileLines(std::FILE* file, const Settings& settings, const PresetTable& presets);

// The profile in text: true with every dialog setting of settings and every
// view of presets replaced by the profile's (the other settings kept); false
// with both left exactly as they were and badLine the first damaged line
// (1 for the first; 0 when the text is too large).
bool ParseProfile(const char* text, std::size_t size, Settings& settings, PresetTable& presets, int& badLine);

}  // namespace orbisight
