#pragma once
// Profiles laid in a simulated host's simulator folder, as a user's would be.
#include <cstdio>
#include <string>

#include "pilot/ProfileFile.h"
#include "simhost/SimHost.h"

namespace orbisight::test {

inline std::string ProfileText(const Settings& settings, const PresetTable& presets)
{
    char buffer[kProfileSizeLimit];
    std::FILE* f = fmemopen(buffer, sizeof buffer, "w");
    WriteProfileLines(f, settings, presets);
    const long n = std::ftell(f);
    std::fclose(f);
    return std::string(buffer, static_cast<std::size_t>(n));
}

// The module's folder is C:\Sim; the profile has the default settings but for
// the fly-by's duration, and view 1 at x = flyByDuration.
inline void PlaceProfile(sim::SimHost& host, const std::string& name, int flyByDuration)
{
    if (host.platform.fileRoot.empty()) host.platform.UseTemporaryFolder();
    std::snprintf(host.module.baseFolder, sizeof host.module.baseFolder, "C:\\Sim");
    Settings s{};
    SetDefaultSettings(s);
    s.FlyByDuration = flyByDuration;
    PresetTable p{};
    p.slots[1] = ViewPreset{kPresetCockpit, {static_cast<double>(flyByDuration), 1, 1}, {0, 0, 0}, 1};
    host.platform.SetFileText("C:\\Sim\\Orbisight\\Profiles\\" + name, ProfileText(s, p));
}

}  // namespace orbisight::test
