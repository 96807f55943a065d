#pragma once
// The simulator's memory as the module finds it: the fixed words in the
// executable (module list head, view manager, layout value), the module list
// with the G3D.DLL and GLOBAL.DLL blocks, the view manager with its view
// records, and the few host fields the module writes.
#include <cstdint>
#include <string>
#include <vector>

namespace testhost {

// Fixed places in the executable.
constexpr std::uint32_t kFixedSectionBase = 0x47D000;
constexpr std::uint32_t kModuleListHeadAddress = 0x47D3FC;
constexpr std::uint32_t kViewManagerAddress = 0x47D354;
constexpr std::uint32_t kViewLayoutAddress = 0x47D35C;

// Offsets inside the module blocks.
constexpr std::uint32_t kG3dGroundData = 0xA5E30;
constexpr std::uint32_t kG3dProjection = 0xAEA50;
constexpr std::uint32_t kGlobalCameraBlock = 0x3000;
constexpr std::uint32_t kCameraLocation = 0xD50;  // inside the camera block, 0x18 bytes
constexpr std::uint32_t kGlobalEyePosition = 0x35B0;
constexpr std::uint32_t kGlobalEyeOrientation = 0x35C8;

// The host's unit of latitude, in its latitude variable, its eye position and
// its camera location alike: 10,001,750 to 90 degrees (metres, nearly), as the
// simulator's own documentation of the variable gives it.
constexpr double kLatitudeUnitsPerDegree = 10001750.0 / 90.0;

constexpr std::uint32_t kViewRecordSize = 340;
constexpr std::uint32_t kViewObjectSize = 0x40;
constexpr std::uint32_t kViewExtraBlockSize = 0x200;  // the block behind record +0x118

struct ViewSetup {
    std::int32_t kind = 2;
    std::int32_t look = 0;
    double zoom = 1.0;
    double reference[3] = {-1.0, 3.0, 4.0};  // feet, x right, y up, z forward
    std::int32_t width = 800, height = 560;
    double spotHeading = 0.0, spotDistance = 40.0, spotHeight = 8.0, spotZoom = 1.0;
};

struct HostModule {
    std::string name;
    std::uint32_t base = 0;
    std::uint32_t size = 0;
    std::uint32_t entry = 0;  // address of its module-list entry
};

// The decoded camera location fields.
struct CameraLocation {
    std::uint32_t latFraction, lonFraction;
    std::int32_t latInteger, lonInteger;
    std::int16_t altitude;
    double latitude, longitude, altitudeMetres;  // degrees, degrees, metres
};

class HostLayout {
public:
    // Lays the memory out; false (and a reason) when the fixed section is not
    // where the simulator has it or the memory cannot be had. Each module's
    // list entry and name have a page of their own; the first view object
    // starts viewBlockOffset bytes into its block; watchWrites asks for a
    // write-watched view block where the system has one.
    bool Build(const std::vector<std::string>& moduleNames, int layout, const std::vector<ViewSetup>& views,
               std::uint32_t viewBlockOffset, bool watchWrites, std::string& error);

    std::uint32_t Module(const char* name) const;  // base or 0
    const std::vector<HostModule>& Modules() const { return modules_; }
    std::uint32_t ViewManager() const { return viewManager_; }
    int Layout() const { return layout_; }
    std::uint32_t ViewRecord(std::size_t index) const;
    std::size_t ViewCount() const { return records_.size(); }

    // Host-side changes of a view, as the simulator makes them when the user
    // switches views, zooms or looks around.
    void SetViewKind(std::size_t index, std::int32_t kind);
    void SetViewZoom(std::size_t index, double zoom);
    void SetViewLook(std::size_t index, std::int32_t look);
    void SetViewPan(std::size_t index, double pitchDegrees, double headingDegrees);
    void SetViewSpot(std::size_t index, double headingDegrees, double distance, double height, double zoom);
    // The eye offset from the reference eyepoint, feet (the user's own
    // virtual-cockpit eyepoint, as the simulator keeps it per aircraft).
    void SetViewEye(std::size_t index, const double offset[3]);

    // A module whose block is laid out but which is not (yet) on the module
    // list: a DLL the simulator loads late, or not at all. Link appends it at
    // the list's end, as a newly loaded DLL. False for a name not laid out or
    // already in that state.
    bool UnlinkModule(const std::string& name);
    bool LinkModule(const std::string& name);
    // The block holding the view records, write-watched where the system can.
    std::uint32_t ViewBlock() const { return viewBlock_; }

    // The camera location: the host keeps a marker pattern in it between
    // frames to see which fields the module wrote in a frame. The module only
    // ever writes these fields.
    void MarkCameraLocation();
    // Bit i set: field i of (lat fraction, lat integer, lon fraction, lon
    // integer, altitude) was written since the mark. guardTouched: one of the
    // bytes between the fields changed.
    unsigned CameraFieldsWritten(bool& guardTouched) const;
    CameraLocation ReadCameraLocation() const;
    std::uint32_t CameraLocationAddress() const;

    std::uint32_t GlobalEyePosition() const;
    std::uint32_t GlobalEyeOrientation() const;
    // The host's own eye before the module drives it.
    void SetGlobalEye(double latitude, double longitude, double altitude, double pitch, double heading, double bank);

    static void EncodeGeoWords(double value, std::uint32_t& fraction, std::uint32_t& integer);
    static double DecodeGeoWords(std::uint32_t fraction, std::uint32_t integer);

private:
    std::uint32_t Allocate(std::uint32_t size, std::uint32_t extraFlags = 0);
    bool BuildModuleList(const std::vector<std::string>& moduleNames, std::string& error);
    void SetUpView(std::uint32_t object, const ViewSetup& view);

    std::vector<HostModule> modules_;
    std::vector<std::uint32_t> records_;
    std::uint32_t viewManager_ = 0;
    std::uint32_t viewBlock_ = 0, viewBlockSize_ = 0;
    int layout_ = 3;
};

template <class T>
T Peek(std::uint32_t address)
{
    T value;
    __builtin_memcpy(&value, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), sizeof value);
    return value;
}

template <class T>
void Poke(std::uint32_t address, T value)
{
    __builtin_memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), &value, sizeof value);
}

}  // namespace testhost
