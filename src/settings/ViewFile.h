#pragma once
// The ten cockpit view presets in a file the user chooses: one line per slot,
// "View.N=kind,x,y,z,pitch,heading,bank,zoom".
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "ports/Platform.h"

namespace orbisight {

struct Module;
struct PresetTable;
class FileDialogs;

// The file dialog's name buffer, and so the longest path a view file has.
constexpr std::uint32_t kViewPathSize = 260;
// Lines are read in pieces of at most this many characters, each taken as a line.
constexpr std::size_t kViewLineLimit = 1023;
// A slot number or field text longer than this is damage: its line is skipped.
constexpr std::size_t kViewFieldLimit = 127;

// OFN_LONGNAMES | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, for both dialogs.
constexpr std::uint32_t kViewFileDialogFlags = 0x280006;

// Asks the user for a view file in lastViewFolder. True with the full path;
// the folder then becomes the chosen file's. False when the user cancelled,
// with the folder unchanged.
bool ChooseViewFile(FileDialogs& dialogs, std::uintptr_t instance, WindowHandle owner, bool forSaving,
                    char* lastViewFolder, std::uint32_t folderSize, char (&path)[kViewPathSize]);

// Writes all ten slots through a temporary beside the file, which replaces the
// old file only once complete. 1 when the new file is in place.
int WriteViewFile(Platform& platform, const char* path, const PresetTable& table);
// The ten lines to a stream opened for text writing; 1 when all were written.
int WriteViewLines(std::FILE* file, const PresetTable& table);

// Reads the slot lines of a view file into the table; 1 when the file opened.
int ReadViewFile(Platform& platform, const char* path, PresetTable& table);
// The same reader over bytes in memory.
void ParseViewFile(const char* text, std::size_t size, PresetTable& table);

// The menu's and LoadPreset's entries: the dialog, then the read or the write.
// Nothing is reported either way; both return 1.
int LoadViewFile(Module& module, WindowHandle owner);
int SaveViewFile(Module& module, WindowHandle owner);

}  // namespace orbisight
