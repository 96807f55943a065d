#include "pilot/ViewFile.h"

#include <cmath>
#include <cstring>

#include "pilot/SurfaceProbe.h"
#include "pilot/ViewPresets.h"
#include "ports/FileDialogs.h"
#include "math/VectorMath.h"
#include "settings/FileReplacement.h"
#include "settings/ModuleLog.h"
#include "settings/Settings.h"

namespace orbisight {

namespace {

constexpr char kSlotPrefix[] = "View.";
constexpr std::size_t kSlotPrefixLength = sizeof kSlotPrefix - 1;
// The free camera's line: no slot's prefix, so that a reader of the ten
// slots alone passes over it.
constexpr char kFreeCameraPrefix[] = "FreeCamera";
constexpr std::size_t kFreeCameraPrefixLength = sizeof kFreeCameraPrefix - 1;
constexpr int kFreeCameraFieldCount = 6;
constexpr double kLeastPlaceZoom = 0.25;
constexpr double kGreatestPlaceZoom = 32.0;
// One entry; the literal's own terminator ends the list.
constexpr char kViewFileFilter[] = "Orbisight View File (*.obv)\0*.obv\0";
constexpr char kViewFileExtension[] = "obv";
constexpr int kFieldCount = 8;

// A number whose four-decimal text would not fit a field (a magnitude of 1e121
// or more writes over 127 characters) could not be read back from the file
// the module writes; it is read, and written, as 0, as a field that is not a
// number is. So is a value that is not finite, which no slot may hold.
constexpr double kLargestFileNumber = 1e120;

double FileNumber(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestFileNumber ? v : 0.0; }

bool EndsText(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// The text from p up to the first of stop, a line break or the end; false
// when it is longer than a field may be.
bool TakeText(const char*& p, char stop, char (&out)[kViewFieldLimit + 1])
{
    std::size_t n = 0;
    while (!EndsText(p[n]) && p[n] != stop) {
        if (n == kViewFieldLimit) return false;
        out[n] = p[n];
        ++n;
    }
    out[n] = '\0';
    p += n;
    return true;
}

// The eight fields after the "=": each after its separator, leading spaces
// skipped; a field missing because the line ended early reads as 0.
bool TakeFields(const char* p, ViewPreset& preset)
{
    double values[kFieldCount - 1] = {};
    for (int field = 0; field < kFieldCount; ++field) {
        if (*p != (field == 0 ? '=' : ',')) break;
        ++p;
        while (*p == ' ') ++p;
        char text[kViewFieldLimit + 1];
        if (!TakeText(p, ',', text)) return false;
        if (field == 0) {
            preset.kind = ParseInteger(text);
        } else {
            values[field - 1] = FileNumber(ParseDecimal(text));
        }
    }
    preset.position = Vector3{values[0], values[1], values[2]};
    preset.angles = Vector3{values[3], values[4], values[5]};
    preset.zoom = values[6];
    return true;
}

// An angle as stored when it lies within a turn either way, else wrapped into
// one, so that a slot read back is the slot written.
double WithinATurn(double degrees)
{
    return degrees >= -360.0 && degrees <= 360.0 ? degrees : WrapDegrees180(degrees);
}

// A walking slot places the pilot's feet on the earth, where the surface probe
// can find what it stands on: latitude within the poles, longitude within a
// turn once wrapped into it, altitude within the probe's reach; its angles are
// wrapped into a turn too.
bool WalkingPlaceInRange(ViewPreset& preset)
{
    if (preset.kind != kPresetWalking) return true;
    const double latitude = preset.position.x;
    const double altitude = preset.position.z;
    if (!(latitude >= -90.0 && latitude <= 90.0)) return false;
    if (!(altitude >= -kProbeRayHeight && altitude <= kProbeRayHeight)) return false;
    const double longitude = WrapDegrees180(preset.position.y);
    if (!(longitude >= -180.0 && longitude <= 180.0)) return false;
    preset.position.y = longitude;
    // The walker turns its angles into the host's orientation words, which
    // hold one turn: an angle of many turns is the same angle within one.
    preset.angles = Vector3{WithinATurn(preset.angles.x), WithinATurn(preset.angles.y), WithinATurn(preset.angles.z)};
    return true;
}

struct LineReader {
    PresetTable* table;
    ModuleLog* log;
    const char* path;
    char line[kViewLineLimit + 1];
    std::size_t length;
    std::uint32_t number;  // of the line being read, from 1
    char previous;         // the byte before
    bool hasNul;
    bool stopped;  // a slot number outside 0 to 9 ends the reading
};

void LogSkipped(const LineReader& r, const char* why)
{
    LogLine(r.log, "View file %s: line %u skipped (%s)", r.path, static_cast<unsigned>(r.number), why);
}

// "FreeCamera=latitude,longitude,altitude,heading,pitch,zoom": a place on
// the earth within the ground probe's reach and a zoom within its limits
// replaces the one the module had; anything else is skipped.
void ApplyFreeCameraLine(LineReader& r, const char* p)
{
    double v[kFreeCameraFieldCount] = {};
    for (int field = 0; field < kFreeCameraFieldCount; ++field) {
        if (*p != (field == 0 ? '=' : ',')) break;
        ++p;
        char text[kViewFieldLimit + 1];
        if (!TakeText(p, ',', text)) {
            LogSkipped(r, "an over-long field");
            return;
        }
        v[field] = FileNumber(ParseDecimal(text));
    }
    const double longitude = WrapDegrees180(v[1]);
    const bool onEarth = v[0] >= -90.0 && v[0] <= 90.0 && longitude >= -180.0 && longitude <= 180.0 &&
                         v[2] >= -kProbeRayHeight && v[2] <= kProbeRayHeight;
    if (!onEarth || !(v[5] >= kLeastPlaceZoom && v[5] <= kGreatestPlaceZoom)) {
        LogSkipped(r, "a free camera place off the earth or a zoom beyond its limits");
        return;
    }
    r.table->freeCamera = FreeCameraPlace{1, 1, v[0], longitude, v[2], WithinATurn(v[3]), v[4], v[5]};
}

// A slot line replaces its slot's whole contents. A damaged line (an over-long
// slot number or field, a zero byte, a walking place off the earth) is skipped
// whole: the slot keeps what it had rather than take values made from part of
// a number.
void ApplyLine(LineReader& r)
{
    const char* line = r.line;
    const bool freeCamera = std::strncmp(line, kFreeCameraPrefix, kFreeCameraPrefixLength) == 0;
    if (!freeCamera && std::strncmp(line, kSlotPrefix, kSlotPrefixLength) != 0) return;
    if (r.hasNul) {
        LogSkipped(r, "a zero byte inside");
        return;
    }
    if (freeCamera) {
        ApplyFreeCameraLine(r, line + kFreeCameraPrefixLength);
        return;
    }
    const char* p = line + kSlotPrefixLength;
    char slotText[kViewFieldLimit + 1];
    if (!TakeText(p, '=', slotText)) {
        LogSkipped(r, "an over-long slot number");
        return;
    }
    const std::int32_t slot = ParseInteger(slotText);
    if (slot < 0 || slot >= kPresetSlotCount) {
        r.stopped = true;
        return;
    }
    ViewPreset preset{};
    if (!TakeFields(p, preset)) {
        LogSkipped(r, "an over-long field");
    } else if (!WalkingPlaceInRange(preset)) {
        LogSkipped(r, "a walking place off the earth or out of the ground probe's reach");
    } else {
        r.table->slots[slot] = preset;
    }
}

void EndLine(LineReader& r)
{
    r.line[r.length] = '\0';
    ApplyLine(r);
    r.length = 0;
    r.hasNul = false;
}

bool BreaksLine(char c) { return c == '\n' || c == '\r'; }

// Lines as any editor ends them (CR LF, LF, CR, or LF CR): each line end byte
// ends a line, and the empty lines between the two bytes of a pair say
// nothing. A line longer than the longest line length is read in pieces of
// that length, each taken as a line. A zero byte leaves the text of a C
// string there, so a line holding one is damaged.
void Feed(LineReader& r, const char* bytes, std::size_t size)
{
    for (std::size_t i = 0; i < size && !r.stopped; ++i) {
        const char c = bytes[i];
        if (BreaksLine(c)) {
            if (r.length > 0) EndLine(r);
            // The second byte of a pair ends no further line.
            if (!(BreaksLine(r.previous) && r.previous != c)) ++r.number;
            r.previous = BreaksLine(r.previous) && r.previous != c ? '\0' : c;
            continue;
        }
        r.previous = c;
        if (c == '\0') r.hasNul = true;
        r.line[r.length++] = c;
        if (r.length == kViewLineLimit) EndLine(r);
    }
}

void Finish(LineReader& r)
{
    if (r.length > 0 && !r.stopped) EndLine(r);
}

int WriteViewText(std::FILE* file, const void* context)
{
    return WriteViewLines(file, *static_cast<const PresetTable*>(context));
}

// The folder of a chosen path: the path cut at its last backslash, or the path
// itself when it has none.
void KeepFolderOf(const char* path, char* folder, std::uint32_t size)
{
    if (folder == nullptr || size == 0) return;
    const char* cut = std::strrchr(path, '\\');
    const std::size_t length = cut != nullptr ? static_cast<std::size_t>(cut - path) : std::strlen(path);
    std::snprintf(folder, size, "%.*s", static_cast<int>(length), path);
}

}  // namespace

bool ChooseViewFile(FileDialogs& dialogs, WindowHandle owner, bool forSaving, ViewFolder folder,
                    char (&path)[kViewPathSize])
{
    path[0] = '\0';
    const FileDialogRequest request{owner,
                                    kViewFileFilter,
                                    folder.path,
                                    forSaving ? "Save file" : "Open file",
                                    kViewFileDialogFlags,
                                    kViewFileExtension,
                                    forSaving};
    if (!dialogs.ChooseFile(request, path, sizeof path)) return false;
    path[sizeof path - 1] = '\0';
    KeepFolderOf(path, folder.path, folder.size);
    return true;
}

int WriteViewLines(std::FILE* file, const PresetTable& table)
{
    for (int slot = 0; slot < kPresetSlotCount; ++slot) {
        const ViewPreset& p = table.slots[slot];
        const int n = std::fprintf(file, "View.%d=%d,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f,%.4f\n", slot,
                                   static_cast<int>(p.kind), FileNumber(p.position.x), FileNumber(p.position.y),
                                   FileNumber(p.position.z), FileNumber(p.angles.x), FileNumber(p.angles.y),
                                   FileNumber(p.angles.z), FileNumber(p.zoom));
        if (n < 0) return 0;
    }
    const FreeCameraPlace& c = table.freeCamera;
    if (c.kept == 0) return 1;
    return std::fprintf(file, "%s=%.7f,%.7f,%.4f,%.4f,%.4f,%.4f\n", kFreeCameraPrefix, FileNumber(c.latitudeDeg),
                        FileNumber(c.longitudeDeg), FileNumber(c.altitudeM), FileNumber(c.heading),
                        FileNumber(c.pitch), FileNumber(c.zoom)) < 0
               ? 0
               : 1;
}

int WriteViewFile(FileSystem& platform, const char* path, const PresetTable& table)
{
    return ReplaceFileContents(platform, path, WriteViewText, &table);
}

void ParseViewFile(const char* text, std::size_t size, PresetTable& table, ModuleLog* log)
{
    LineReader r{&table, log, "", {}, 0, 1, '\0', false, false};
    Feed(r, text, size);
    Finish(r);
}

int ReadViewFile(FileSystem& platform, const char* path, PresetTable& table, ModuleLog* log)
{
    // Binary, so that a Ctrl-Z byte does not end the file early.
    std::FILE* file = platform.OpenFile(path, "rb");
    if (file == nullptr) return 0;
    LineReader r{&table, log, path, {}, 0, 1, '\0', false, false};
    char chunk[4096];
    std::size_t n;
    while (!r.stopped && (n = std::fread(chunk, 1, sizeof chunk, file)) > 0) Feed(r, chunk, n);
    Finish(r);
    std::fclose(file);
    return 1;
}

int LoadViewFile(FileDialogs& dialogs, FileSystem& platform, WindowHandle owner, ViewFolder folder,
                 PresetTable& presets, ModuleLog* log)
{
    // The open dialog does not ask for an existing file: a name that does not
    // exist reads nothing.
    char path[kViewPathSize];
    if (ChooseViewFile(dialogs, owner, false, folder, path)) ReadViewFile(platform, path, presets, log);
    return 1;
}

int SaveViewFile(FileDialogs& dialogs, FileSystem& platform, WindowHandle owner, ViewFolder folder,
                 const PresetTable& presets)
{
    char path[kViewPathSize];
    if (ChooseViewFile(dialogs, owner, true, folder, path)) WriteViewFile(platform, path, presets);
    return 1;
}

}  // namespace orbisight
