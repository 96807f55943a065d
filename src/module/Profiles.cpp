#include "module/Profiles.h"

#include <cstdio>
#include <cstring>

#include "module/Module.h"
#include "pilot/ProfileFile.h"
#include "pilot/ViewFile.h"
#include "ports/Registry.h"
#include "settings/FileReplacement.h"

namespace orbisight {

namespace {

constexpr char kProfileExtension[] = ".txt";
// The save dialog's filter: pairs of text and pattern, ended by an empty text.
constexpr char kProfileFilter[] = "Orbisight profile (*.txt)\0*.txt\0";
constexpr std::uint32_t kProfilePathSize = kPathSize + 96;

void ProfilesFolder(const Module& m, char (&out)[kProfilePathSize])
{
    std::snprintf(out, sizeof out, "%s\\Orbisight\\Profiles", m.baseFolder);
}

void ProfilePath(const Module& m, const char* name, char (&out)[kProfilePathSize])
{
    std::snprintf(out, sizeof out, "%s\\Orbisight\\Profiles\\%s", m.baseFolder, name);
}

int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// Names as the user's file browser orders and matches them: letters without regard to case.
int CompareNames(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        const int x = LowerAscii(static_cast<unsigned char>(*a));
        const int y = LowerAscii(static_cast<unsigned char>(*b));
        if (x != y || x == 0) return x - y;
    }
}

int ListProfiles(Module& m, ProfileNames& names)
{
    char folder[kProfilePathSize];
    ProfilesFolder(m, folder);
    const int count = static_cast<int>(m.platform->ListFiles(folder, kProfileExtension, names, kProfileListCapacity));
    // Few enough for an insertion sort, and no allocation.
    for (int i = 1; i < count; ++i) {
        char held[64];
        std::memcpy(held, names[i], sizeof held);
        int j = i;
        for (; j > 0 && CompareNames(names[j - 1], held) > 0; --j) std::memcpy(names[j], names[j - 1], sizeof held);
        std::memcpy(names[j], held, sizeof held);
    }
    return count;
}

RegistryValue ProfileValue()
{
    RegistryValue v{};
    v.rootKey = kLocalMachine;
    std::snprintf(v.keyPath, sizeof v.keyPath, "%s", kSettingsKeyPath);
    std::snprintf(v.valueName, sizeof v.valueName, "%s", kProfileRegistryValue);
    return v;
}

void BecomeCurrent(Module& m, const char* name)
{
    std::snprintf(m.profiles.current, sizeof m.profiles.current, "%s", name);
    RegistryValue v = ProfileValue();
    std::snprintf(v.valueText, sizeof v.valueText, "%s", name);
    WriteRegistryString(*m.registry, v);
}

// The profile's file read whole into settings and presets, or nothing taken
// and the reason in the log. With settingsToo false only the views are taken.
bool TakeProfile(Module& m, const char* name, bool settingsToo)
{
    char path[kProfilePathSize];
    ProfilePath(m, name, path);
    std::FILE* file = m.platform->OpenFile(path, "rb");
    if (file == nullptr) {
        LogLine(&m.log, "Profile %s could not be read: not applied", name);
        return false;
    }
    // One byte beyond the limit tells a file too large from one just large enough.
    char text[kProfileSizeLimit + 1];
    const std::size_t size = std::fread(text, 1, sizeof text, file);
    std::fclose(file);
    Settings settings = m.settings;
    PresetTable presets = m.presets;
    int badLine = 0;
    if (!ParseProfile(text, size, settings, presets, badLine)) {
        if (badLine > 0) {
            LogLine(&m.log, "Profile %s is damaged at line %d: not applied", name, badLine);
        } else {
            LogLine(&m.log, "Profile %s is too large: not applied", name);
        }
        return false;
    }
    if (settingsToo) {
        m.settings = settings;
        SaveSettings(*m.registry, m.settings);
    }
    m.presets = presets;
    return true;
}

int WriteProfileText(std::FILE* file, const void* context)
{
    const Module& m = *static_cast<const Module*>(context);
    return WriteProfileLines(file, m.settings, m.presets);
}

// The name part of a path the dialog gave, with the profile's extension.
bool ProfileNameOf(const char* path, char (&name)[64])
{
    const char* last = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') last = p + 1;
    }
    const std::size_t length = std::strlen(last);
    const std::size_t tail = sizeof kProfileExtension - 1;
    const bool hasExtension = length >= tail && CompareNames(last + length - tail, kProfileExtension) == 0;
    const int n = std::snprintf(name, sizeof name, "%s%s", last, hasExtension ? "" : kProfileExtension);
    return length > (hasExtension ? tail : 0) && n > 0 && n < static_cast<int>(sizeof name);
}

}  // namespace

int MakeProfile(Module& m, WindowHandle owner)
{
    char folder[kProfilePathSize];
    std::snprintf(folder, sizeof folder, "%s\\Orbisight", m.baseFolder);
    m.platform->MakeFolder(folder);
    ProfilesFolder(m, folder);
    m.platform->MakeFolder(folder);
    char chosen[kViewPathSize] = "";
    const FileDialogRequest request{owner, kProfileFilter, folder, "Make profile", kViewFileDialogFlags, "txt", true};
    if (!m.fileDialogs->ChooseFile(request, chosen, sizeof chosen)) return 0;
    chosen[sizeof chosen - 1] = '\0';
    // A profile is always kept in the profiles folder, where the switching finds it.
    char name[64];
    if (!ProfileNameOf(chosen, name)) {
        LogLine(&m.log, "Profile %s: the name is too long, nothing made", chosen);
        return 0;
    }
    char path[kProfilePathSize];
    ProfilePath(m, name, path);
    if (ReplaceFileContents(*m.platform, path, WriteProfileText, &m) == 0) {
        LogLine(&m.log, "Profile %s could not be written", name);
        return 0;
    }
    BecomeCurrent(m, name);
    return 1;
}

int SwitchProfile(Module& m, int step)
{
    ProfileNames names;
    int current = -1;
    const int count = ListProfileNames(m, names, current);
    if (count == 0) return 0;
    const int at = current >= 0 ? current : (step > 0 ? -1 : count);
    for (int k = 1; k <= count; ++k) {
        const int i = ((at + (step > 0 ? k : -k)) % count + count) % count;
        if (TakeProfile(m, names[i], true)) {
            BecomeCurrent(m, names[i]);
            return 1;
        }
    }
    return 0;
}

int ListProfileNames(Module& m, ProfileNames& names, int& current)
{
    const int count = ListProfiles(m, names);
    current = -1;
    for (int i = 0; i < count; ++i) {
        if (CompareNames(names[i], m.profiles.current) == 0) current = i;
    }
    return count;
}

int ChooseProfile(Module& m, const char* name)
{
    // A copy: the name may be the current one's own buffer, which becoming current writes over.
    char chosen[64];
    std::snprintf(chosen, sizeof chosen, "%s", name);
    if (!TakeProfile(m, chosen, true)) return 0;
    BecomeCurrent(m, chosen);
    return 1;
}

void RestoreProfile(Module& m)
{
    m.profiles = ProfileState{};
    RegistryValue v = ProfileValue();
    if (ReadRegistryString(*m.registry, v) == 0 || v.valueText[0] == '\0') return;
    char name[64];
    if (!ProfileNameOf(v.valueText, name)) return;
    std::snprintf(m.profiles.current, sizeof m.profiles.current, "%s", name);
    TakeProfile(m, name, false);
}

}  // namespace orbisight
