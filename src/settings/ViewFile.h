#pragma once
// Cockpit view presets kept in files the user chooses.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

struct PresetTable;

// The folder in which the next file dialog opens; the folder of the last file
// chosen in either dialog.
struct ViewFolder {
    char* path;
    std::uint32_t size;
};

// Lets the user choose a view file and loads its presets; returns 1.
int LoadViewFile(Platform& platform, WindowHandle owner, ViewFolder folder, PresetTable& presets);
// Lets the user choose a file and writes the ten presets to it; returns 1.
int SaveViewFile(Platform& platform, WindowHandle owner, ViewFolder folder, const PresetTable& presets);

// The file itself: ten slot lines written, slot lines read into the table.
// 1 when the file could be opened.
int WriteViewFile(Platform& platform, const char* path, const PresetTable& presets);
int ReadViewFile(Platform& platform, const char* path, PresetTable& presets);

}  // namespace orbisight
