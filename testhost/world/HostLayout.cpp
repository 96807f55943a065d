/*
 * Builds in this process's own memory the fixed words, linked module list and view records that
 * the simulator would hold, then reads and changes them by raw 32-bit address. Build comes first:
 * it fills modules_ and records_, and the other methods find their addresses through Module and
 * ViewRecord, which return 0 when there is nothing to find. Setters store fixed-point values at
 * record offsets that the eyepoint code decodes again. For the camera location the order is
 * MarkCameraLocation, then the module's writes, then CameraFieldsWritten and ReadCameraLocation.
 */
#include "world/HostLayout.h"

#include <windows.h>

#include <cmath>
#include <numbers>
#include <cstring>

namespace testhost {

namespace {

// The executable's own data at the simulator's fixed addresses.
__attribute__((section(".fshost"), used, aligned(4096))) volatile std::uint8_t g_fixedSection[0x1000];

// Five 32-bit words; BuildModuleList asserts that the name behind an entry cannot overlap them.
constexpr std::uint32_t kModuleEntrySize = 20;
// A field that still holds this pattern counts as unwritten. The 16-bit altitude uses the low
// half, 0xA5A5.
constexpr std::uint32_t kCameraMarker = 0xA5A5A5A5u;
constexpr std::uint8_t kCameraGuard = 0x5A;

// Where each saved layout keeps its array pointer (the count is 8 bytes further).
std::uint32_t LayoutArrayOffset(int layout)
{
    switch (layout) {
    case 3: return 0x20;
    case 4: return 0x30;
    case 5: return 0x40;
    // Zero stands for a layout with no known slot; Build then leaves both the array pointer and
    // the count unwritten.
    default: return 0;
    }
}

// Names compare without regard to case. Each size must cover the highest offset used in that
// block: the camera location in GLOBAL.DLL ends at 0x3000 + 0xD50 + 0x18 = 0x3D68, inside 0x4000.
std::uint32_t ModuleBlockSize(const std::string& name)
{
    if (_stricmp(name.c_str(), "G3D.DLL") == 0) return 0xB0000;   // up to the projection matrix and beyond
    if (_stricmp(name.c_str(), "GLOBAL.DLL") == 0) return 0x4000;  // camera block, eye position and orientation
    return 0x1000;
}

// Rows lie 16 bytes apart though only 12 are written, so the fourth word of each row keeps its
// value. CockpitEye reads with the same spacing.
void WriteRotationRows(std::uint32_t record, const float rows[3][3])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) Poke<float>(record + 0x50 + 0x10 * r + 4 * c, rows[r][c]);
    }
}

}  // namespace

// Returns 0 on failure, because a null pointer converts to 0. Fresh pages are zero-filled, so
// fields that the set-up code does not write read as zero. Addresses are kept in 32 bits, which
// presumes a 32-bit process.
std::uint32_t HostLayout::Allocate(std::uint32_t size, std::uint32_t extraFlags)
{
    void* p = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE | extraFlags, PAGE_READWRITE);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

bool HostLayout::Build(const std::vector<std::string>& moduleNames, int layout, const std::vector<ViewSetup>& views,
                       std::uint32_t viewBlockOffset, bool watchWrites, std::string& error)
{
    // The list head, view manager and layout words are written at absolute addresses, which fall
    // inside g_fixedSection only when the linker has put it at this base. The test must stay ahead
    // of every Poke to them.
    if (reinterpret_cast<std::uintptr_t>(g_fixedSection) != kFixedSectionBase) {
        error = "the fixed host section is not at 0x47D000";
        return false;
    }
    layout_ = layout;
    if (!BuildModuleList(moduleNames, error)) return false;

    // The view manager and its views: one object per view, each pointing at
    // its record at +0x18. The manager holds the array of views at +0x100.
    const std::uint32_t array = 0x100;
    // Room for the header, one pointer per view and 0x100 spare bytes behind the array.
    viewManager_ = Allocate(array + 4 * static_cast<std::uint32_t>(views.size()) + 0x100);
    // Each view takes 0x40 for the object, 0x200 reserved for the 340-byte record and 0x200 for
    // the extra block, 0x440 in all. The second view's object thus starts 0x440 after the first.
    constexpr std::uint32_t kViewStride = kViewObjectSize + 0x200 + kViewExtraBlockSize;
    viewBlockSize_ = viewBlockOffset + static_cast<std::uint32_t>(views.size()) * kViewStride + 0x1000;
    // Write-watched, so that the host can tell a write of the same bytes from none.
    viewBlock_ = watchWrites ? Allocate(viewBlockSize_, MEM_WRITE_WATCH) : 0;
    // The system may refuse write watching; a plain block then takes its place and Build goes on.
    if (viewBlock_ == 0) viewBlock_ = Allocate(viewBlockSize_);
    if (viewManager_ == 0 || viewBlock_ == 0) {
        error = "no memory for " + std::to_string(views.size()) + " views";
        return false;
    }
    for (std::size_t i = 0; i < views.size(); ++i) {
        const std::uint32_t object = viewBlock_ + viewBlockOffset + static_cast<std::uint32_t>(i) * kViewStride;
        Poke<std::uint32_t>(viewManager_ + array + 4 * static_cast<std::uint32_t>(i), object);
        // The record must be registered before SetViewSpot below, which looks it up by index and
        // does nothing when it is absent.
        records_.push_back(object + kViewObjectSize);
        SetUpView(object, views[i]);
        SetViewSpot(i, views[i].spotHeading, views[i].spotDistance, views[i].spotHeight, views[i].spotZoom);
    }
    const std::uint32_t arrayOffset = LayoutArrayOffset(layout);
    if (arrayOffset != 0) {
        Poke<std::uint32_t>(viewManager_ + arrayOffset, viewManager_ + array);
        Poke<std::int32_t>(viewManager_ + arrayOffset + 8, static_cast<std::int32_t>(views.size()));
    }
    // The manager's address is stored only after its views and array are filled in, so a reader
    // following this word finds complete records.
    Poke<std::uint32_t>(kViewManagerAddress, viewManager_);
    Poke<std::uint32_t>(kViewLayoutAddress, static_cast<std::uint32_t>(layout));
    return true;
}

// The module list: entries {next, name, u32, base, u32} in the host's heap,
// each on a page of its own with its name behind it, so that a scenario can
// take one entry away from the module without the others.
bool HostLayout::BuildModuleList(const std::vector<std::string>& moduleNames, std::string& error)
{
    constexpr std::uint32_t kNameOffset = 0x20;
    const auto pages = static_cast<std::uint32_t>(moduleNames.size());
    // Zero pages are not requested, since VirtualAlloc fails for size 0; an empty list is valid
    // and ends with a head of 0.
    const std::uint32_t entries = pages == 0 ? 0 : Allocate(pages * 0x1000);
    if (pages != 0 && entries == 0) {
        error = "no memory for " + std::to_string(pages) + " module list entries";
        return false;
    }
    std::uint32_t previous = 0;
    for (std::uint32_t i = 0; i < pages; ++i) {
        HostModule m;
        m.name = moduleNames[i];
        // The name and its terminator must fit in the rest of the page: 0x1000 - 0x20 = 4064
        // bytes, so at most 4063 characters.
        if (m.name.size() + 1 > 0x1000 - kNameOffset) {
            error = "module name too long: " + m.name.substr(0, 32) + "...";
            return false;
        }
        m.size = ModuleBlockSize(m.name);
        m.base = Allocate(m.size);
        if (m.base == 0) {
            error = "no memory for module " + m.name;
            return false;
        }
        m.entry = entries + i * 0x1000;
        std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(m.entry + kNameOffset)), m.name.c_str(),
                    m.name.size() + 1);
        Poke<std::uint32_t>(m.entry + 0, 0);
        Poke<std::uint32_t>(m.entry + 4, m.entry + kNameOffset);
        Poke<std::uint32_t>(m.entry + 8, 1);
        Poke<std::uint32_t>(m.entry + 12, m.base);
        Poke<std::uint32_t>(m.entry + 16, m.size);
        // The next pointer is an entry's first word, so the previous entry's address is also the
        // address of its link. The last entry keeps the 0 written above, which ends the list in
        // the order of moduleNames.
        if (previous != 0) Poke<std::uint32_t>(previous, m.entry);
        previous = m.entry;
        modules_.push_back(m);
    }
    static_assert(kModuleEntrySize <= kNameOffset, "the name follows the entry");
    // Set only once all entries are linked; an early failure return leaves the head word as it
    // was.
    Poke<std::uint32_t>(kModuleListHeadAddress, modules_.empty() ? 0 : modules_.front().entry);
    return true;
}

// Fills one record from its setup and leaves the spot fields to SetViewSpot. The layout must agree
// with Build's stride: the record follows the object at once, and the extra block starts 0x200
// after the record.
void HostLayout::SetUpView(std::uint32_t object, const ViewSetup& v)
{
    const std::uint32_t record = object + kViewObjectSize;
    const std::uint32_t extra = record + 0x200;
    Poke<std::uint32_t>(object + 0x18, record);
    Poke<std::int32_t>(record + 0x00, v.width);
    Poke<std::int32_t>(record + 0x0C, v.height);
    Poke<std::int32_t>(record + 0x20, v.kind);
    Poke<std::int32_t>(record + 0x24, v.look);
    // Zoom is kept in 64ths, so 1.5 is stored as 96.
    Poke<std::int16_t>(record + 0x2E, static_cast<std::int16_t>(v.zoom * 64));
    Poke<std::uint8_t>(record + 0x44, 1);
    Poke<std::uint8_t>(record + 0x45, 0);
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    WriteRotationRows(record, identity);
    Poke<std::uint32_t>(record + 0x118, extra);
    for (int a = 0; a < 3; ++a) {
        // Feet in 256ths, rounded to nearest: the default reference of -1, 3, 4 becomes -256, 768,
        // 1024. Sixteen bits hold just under 128 feet either way.
        Poke<std::int16_t>(record + 0x11C + 2 * a, static_cast<std::int16_t>(std::lround(v.reference[a] * 256)));
        // The eye offset starts at zero, so the cockpit eye begins exactly at the reference
        // eyepoint.
        Poke<std::int16_t>(record + 0x12E + 2 * a, 0);
    }
}

// The comparison ignores case and the first match wins. Callers must test for 0 before adding an
// offset to the result.
std::uint32_t HostLayout::Module(const char* name) const
{
    for (const HostModule& m : modules_) {
        if (_stricmp(m.name.c_str(), name) == 0) return m.base;
    }
    return 0;
}

// An index past the end gives 0, which the setters below take as "do nothing".
std::uint32_t HostLayout::ViewRecord(std::size_t index) const { return index < records_.size() ? records_[index] : 0; }

void HostLayout::SetViewKind(std::size_t index, std::int32_t kind)
{
    if (std::uint32_t r = ViewRecord(index)) Poke<std::int32_t>(r + 0x20, kind);
}

void HostLayout::SetViewZoom(std::size_t index, double zoom)
{
    // Truncated to 64ths: 0.5 becomes 32, while anything below 1/64 becomes 0, which the eyepoint
    // code reads back as zoom 1.
    if (std::uint32_t r = ViewRecord(index)) Poke<std::int16_t>(r + 0x2E, static_cast<std::int16_t>(zoom * 64));
}

void HostLayout::SetViewLook(std::size_t index, std::int32_t look)
{
    if (std::uint32_t r = ViewRecord(index)) Poke<std::int32_t>(r + 0x24, look);
}

// Replaces the rotation rows outright, so successive calls do not add up. With pitch 0 and heading
// 90 the forward row is (1, 0, 0), towards the aircraft's right.
void HostLayout::SetViewPan(std::size_t index, double pitchDegrees, double headingDegrees)
{
    const std::uint32_t r = ViewRecord(index);
    if (r == 0) return;
    // Rows of "pitch, then heading" for row vectors: forward is
    // (cos p sin h, -sin p, cos p cos h), positive pitch looking down.
    const double p = pitchDegrees * std::numbers::pi / 180, h = headingDegrees * std::numbers::pi / 180;
    const double cp = std::cos(p), sp = std::sin(p), ch = std::cos(h), sh = std::sin(h);
    const float rows[3][3] = {
        {static_cast<float>(ch), 0.0f, static_cast<float>(-sh)},
        {static_cast<float>(sp * sh), static_cast<float>(cp), static_cast<float>(sp * ch)},
        {static_cast<float>(cp * sh), static_cast<float>(-sp), static_cast<float>(cp * ch)},
    };
    WriteRotationRows(r, rows);
}

void HostLayout::SetViewSpot(std::size_t index, double headingDegrees, double distance, double height, double zoom)
{
    const std::uint32_t r = ViewRecord(index);
    if (r == 0) return;
    const double turns = headingDegrees / 360.0;
    // The heading is 65536 steps to the turn, wrapped by the mask: -90 degrees gives -16384,
    // stored as 49152, the same direction as 270. Going through a signed 64-bit integer matters
    // because converting a negative double straight to an unsigned type is undefined.
    Poke<std::uint16_t>(r + 0x3C, static_cast<std::uint16_t>(static_cast<std::int64_t>(std::floor(turns * 65536)) & 0xFFFF));
    Poke<std::int16_t>(r + 0x34, static_cast<std::int16_t>(zoom * 64));
    // Metres in 256ths, so a distance of 40 is stored as 10240.
    Poke<std::int32_t>(r + 0x40, static_cast<std::int32_t>(distance * 256));
    Poke<std::int32_t>(r + 0x48, static_cast<std::int32_t>(height * 256));
}

std::uint32_t HostLayout::CameraLocationAddress() const
{
    const std::uint32_t global = Module("GLOBAL.DLL");
    return global == 0 ? 0 : global + kGlobalCameraBlock + kCameraLocation;
}

void HostLayout::MarkCameraLocation()
{
    const std::uint32_t c = CameraLocationAddress();
    if (c == 0) return;
    for (std::uint32_t off = 0; off < 0x10; off += 4) Poke<std::uint32_t>(c + off, kCameraMarker);
    // This loop also covers the altitude at 0x14 and 0x15, so the altitude's marker has to be
    // written after it.
    for (std::uint32_t off = 0x10; off < 0x18; ++off) Poke<std::uint8_t>(c + off, kCameraGuard);
    Poke<std::uint16_t>(c + 0x14, static_cast<std::uint16_t>(kCameraMarker & 0xFFFF));
}

// Compares against the patterns left by MarkCameraLocation, so the result means something only
// after a mark. Without GLOBAL.DLL it reports no fields and an untouched guard.
unsigned HostLayout::CameraFieldsWritten(bool& guardTouched) const
{
    guardTouched = false;
    const std::uint32_t c = CameraLocationAddress();
    if (c == 0) return 0;
    unsigned bits = 0;
    for (unsigned i = 0; i < 4; ++i) {
        if (Peek<std::uint32_t>(c + 4 * i) != kCameraMarker) bits |= 1u << i;
    }
    if (Peek<std::uint16_t>(c + 0x14) != static_cast<std::uint16_t>(kCameraMarker & 0xFFFF)) bits |= 1u << 4;
    // Offsets 0x14 and 0x15 are left out because they hold the altitude, which the module may
    // write.
    for (std::uint32_t off : {0x10u, 0x11u, 0x12u, 0x13u, 0x16u, 0x17u}) {
        if (Peek<std::uint8_t>(c + off) != kCameraGuard) guardTouched = true;
    }
    return bits;
}

// Returns all zeros without GLOBAL.DLL. Fields not written since the mark decode as the marker
// pattern, so check CameraFieldsWritten before using them.
CameraLocation HostLayout::ReadCameraLocation() const
{
    CameraLocation l{};
    const std::uint32_t c = CameraLocationAddress();
    if (c == 0) return l;
    l.latFraction = Peek<std::uint32_t>(c + 0x0);
    l.latInteger = Peek<std::int32_t>(c + 0x4);
    l.lonFraction = Peek<std::uint32_t>(c + 0x8);
    l.lonInteger = Peek<std::int32_t>(c + 0xC);
    l.altitude = Peek<std::int16_t>(c + 0x14);
    // The host's latitude units; 2^32 units to the turn.
    const double a = DecodeGeoWords(l.latFraction, static_cast<std::uint32_t>(l.latInteger));
    l.latitude = a / kLatitudeUnitsPerDegree;
    const double b = DecodeGeoWords(l.lonFraction, static_cast<std::uint32_t>(l.lonInteger));
    // Half a turn is 2^31 units: an integer word of 1073741824 gives 90 degrees.
    l.longitude = b / 2147483648.0 * 180.0;
    // Altitude is a whole number of metres with no fraction word.
    l.altitudeMetres = l.altitude;
    return l;
}

std::uint32_t HostLayout::GlobalEyePosition() const
{
    const std::uint32_t global = Module("GLOBAL.DLL");
    return global == 0 ? 0 : global + kGlobalEyePosition;
}

std::uint32_t HostLayout::GlobalEyeOrientation() const
{
    const std::uint32_t global = Module("GLOBAL.DLL");
    return global == 0 ? 0 : global + kGlobalEyeOrientation;
}

// The fraction word holds the size of the fractional part and the sign travels in the integer
// word. For -2.25 the fraction is 1073741823 and the integer 0xFFFFFFFE, that is -2.
void HostLayout::EncodeGeoWords(double value, std::uint32_t& fraction, std::uint32_t& integer)
{
    const double magnitude = std::fabs(value);
    fraction = static_cast<std::uint32_t>((magnitude - std::trunc(magnitude)) * 4294967295.0);
    integer = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::trunc(value)));
}

double HostLayout::DecodeGeoWords(std::uint32_t fraction, std::uint32_t integer)
{
    const double whole = static_cast<std::int32_t>(integer);
    const double part = fraction / 4294967295.0;
    // The fraction is a magnitude, so it moves the value away from zero: -2 with a quarter gives
    // -2.25, not -1.75.
    return whole < 0 ? whole - part : whole + part;
}

void HostLayout::SetGlobalEye(double latitude, double longitude, double altitude, double pitch, double heading,
                              double bank)
{
    const std::uint32_t pos = GlobalEyePosition();
    const std::uint32_t ori = GlobalEyeOrientation();
    // Both addresses derive from the same module base, so testing one covers the other.
    if (pos == 0) return;
    std::uint32_t w[6];
    EncodeGeoWords(latitude * kLatitudeUnitsPerDegree, w[0], w[1]);
    // The factor is 2^32 / 360, matching the longitude scale that ReadCameraLocation decodes.
    EncodeGeoWords(longitude * 11930464.711111, w[2], w[3]);
    EncodeGeoWords(altitude, w[4], w[5]);
    for (int i = 0; i < 6; ++i) Poke<std::uint32_t>(pos + 4 * i, w[i]);
    // Memory order is pitch, bank, heading, unlike the parameter order; WalkingEye reads the words
    // in this order.
    const double angles[3] = {pitch, bank, heading};
    for (int i = 0; i < 3; ++i) {
        // Negative angles wrap through the 64-bit integer: -90 is stored as 0xC0000001, about
        // three quarters of a turn, which SignedTurn brings back to about -90.
        Poke<std::uint32_t>(ori + 4 * i,
                            static_cast<std::uint32_t>(static_cast<std::int64_t>(angles[i] / 360.0 * 4294967295.0)));
    }
}

}  // namespace testhost
