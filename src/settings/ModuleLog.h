#pragma once
// The module's own log: "Orbisight.log" beside the bindings file, one line for
// each thing the module refused or could not do that its user would want to
// know about (a change it could not save, a sound file it would not play, a
// view-file line it skipped, a port it could not open). The module shows no
// message box for these: most happen at unload or while the simulator flies.
// Lines are appended; the file is kept under kModuleLogLimit bytes by dropping
// its oldest lines.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

constexpr std::uint32_t kModuleLogLimit = 32 * 1024;
constexpr std::uint32_t kModuleLogLineLimit = 511;
constexpr char kModuleLogName[] = "Orbisight.log";

struct ModuleLog {
    FileSystem* platform;  // nullptr: no log (a module not started, or a test that keeps none)
    char path[320];
};

// The log in folder (the simulator's folder, where the bindings file lives).
void OpenModuleLog(ModuleLog& log, FileSystem& platform, const char* folder);
// Appends one line, printf-style, cut at kModuleLogLineLimit characters. Does
// nothing without a log; a log that cannot be written loses the line.
void LogLine(ModuleLog* log, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

}  // namespace orbisight
