#pragma once
// The ten cockpit view presets in a file the user chooses: one line per slot,
// "View.N=kind,x,y,z,pitch,heading,bank,zoom".
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "math/VectorMath.h"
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

// The two points a view file of the module's own keeps beside the ten views,
// as the cameras hold them (radians, radians, feet); (0, 0) is not set.
struct KeptPoints {
    GeoPosition lookAt;
    GeoPosition approach;
};

// The views and points of the last flight, in the module's own folder:
// "<base>\Orbisight\Views\Last.obv", a view file with a line for each point
// that is set ("LookAt=" and "Approach=", latitude and longitude in degrees,
// altitude in feet), which other view file readers pass over.
constexpr char kLastViewsFolder[] = "Orbisight\\Views";
constexpr char kLastViewsName[] = "Last.obv";
// The file's path under the base folder; false when it does not fit.
bool LastViewsPath(const char* baseFolder, char (&path)[kViewPathSize]);
// Written whole through a temporary, which replaces the file only once
// complete (the folders made when missing); 1 when the new file is in place,
// each failure said in the log.
int WriteLastViews(FileSystem& platform, const char* baseFolder, const PresetTable& presets,
                   const KeptPoints& points, ModuleLog* log);
// Read into presets and points: 1 when there was a file. A point's line off
// the earth is skipped, and said in the log, as a damaged slot line is.
int ReadLastViews(FileSystem& platform, const char* baseFolder, PresetTable& presets, KeptPoints& points,
                  ModuleLog* log);
// The points' lines alone, after the ten views.
int WritePointLines(std::FILE* file, const KeptPoints& points);
// The reader over bytes in memory, the points' lines read too.
void ParseLastViews(const char* text, std::size_t size, PresetTable& presets, KeptPoints& points,
                    ModuleLog* log = nullptr);

}  // namespace orbisight
