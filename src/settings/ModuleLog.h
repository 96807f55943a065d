#pragma once
// The module's own log: "Orbisight.log" beside the bindings file, one line for
// each thing the module refused or could not do that its user would want to
// know about (a change it could not save, a sound file it would not play, a
// view-file line it skipped, a port it could not open). The module shows no
// message box for these: most happen at unload or while the simulator flies.
// Lines are appended, each with the date and time of day; the file is kept at
// most kModuleLogLimit bytes by dropping its oldest lines.
//
// Where the simulator's folder takes no new file (a limited user with the
// simulator under Program Files), nothing the module saves can be kept there,
// the log included: the log then lives in the user's own application-data
// folder, "<APPDATA>\Orbisight\Orbisight.log", and says why it is there.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

constexpr std::uint32_t kModuleLogLimit = 32 * 1024;
// The longest line, its date and time included, without its line end.
constexpr std::uint32_t kModuleLogLineLimit = 511;
constexpr char kModuleLogName[] = "Orbisight.log";
constexpr char kModuleLogFolder[] = "Orbisight";  // in the user's application-data folder

struct ModuleLog {
    FileSystem* platform;  // nullptr: no log (a module not started, or a test that keeps none)
    Clock* clock;          // the time of day each line carries
    char path[320];
    // The simulator's folder takes no new file: changes cannot be saved there.
    std::int32_t folderRefused;
    std::int32_t refusalShown;  // and the user has been told so
};

// The log in folder (the simulator's folder, where the bindings file lives),
// or in the user's own folder when that one takes no new file.
void OpenModuleLog(ModuleLog& log, Platform& platform, const char* folder);
// Appends one line, printf-style, cut at kModuleLogLineLimit characters. Does
// nothing without a log; a log that cannot be written loses the line. A path
// in the line is logged by its file's name: the folders around it are the
// user's (they carry the user's name) and the log may be handed to others.
void LogLine(ModuleLog* log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

}  // namespace orbisight
