#pragma once
// The ten cockpit view presets in a file the user chooses: one line per slot,
// "View.N=kind,x,y,z,pitch,heading,bank,zoom".
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ports/Platform.h"

namespace orbisight {

struct PresetTable;
struct ModuleLog;
class FileDialogs;

// The folder in which the next file dialog opens; the folder of the last file
// chosen in either dialog.
struct ViewFolder {
    char* path;
    std::uint32_t size;
};

// The file dialog's name buffer, and so the longest path a view file has.
constexpr std::uint32_t kViewPathSize = 260;
// Lines are read in pieces of at most this many characters, each taken as a line.
constexpr std::size_t kViewLineLimit = 1023;
// A slot number or field text longer than this is damage: its line is skipped.
constexpr std::size_t kViewFieldLimit = 127;
// OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, for both dialogs.
constexpr std::uint32_t kViewFileDialogFlags = 0x280006;

// Lets the user choose a view file and loads its presets; returns 1. Each
// damaged slot line skipped is said in the log, when there is one.
int LoadViewFile(FileDialogs& dialogs, FileSystem& platform, WindowHandle owner, ViewFolder folder,
                 PresetTable& presets, ModuleLog* log = nullptr);
// Lets the user choose a file and writes the ten presets to it; returns 1.
int SaveViewFile(FileDialogs& dialogs, FileSystem& platform, WindowHandle owner, ViewFolder folder,
                 const PresetTable& presets);

// Asks the user for a view file in the folder. True with the full path; the
// folder then becomes the chosen file's. False when the user cancelled, with
// the folder unchanged.
bool ChooseViewFile(FileDialogs& dialogs, WindowHandle owner, bool forSaving, ViewFolder folder,
                    char (&path)[kViewPathSize]);

// The file itself: ten slot lines written, slot lines read into the table.
// 1 when the file could be opened (and, for writing, the new file is in place:
// it goes to a temporary beside the file, which replaces the old one only once
// complete).
int WriteViewFile(FileSystem& platform, const char* path, const PresetTable& presets);
int ReadViewFile(FileSystem& platform, const char* path, PresetTable& presets, ModuleLog* log = nullptr);
// The ten lines to a stream opened for text writing; 1 when all were written.
int WriteViewLines(std::FILE* file, const PresetTable& presets);
// The reader over bytes in memory.
void ParseViewFile(const char* text, std::size_t size, PresetTable& presets, ModuleLog* log = nullptr);

}  // namespace orbisight
