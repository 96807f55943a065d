#pragma once
// The scripted game controllers of our stub dinput8.dll, shared with the test
// host in one block: the host sets what the controllers do, the stub answers
// DirectInput's calls from it and counts what the module asked.
#include <cstdint>

namespace testhost {

constexpr int kStubControllerCapacity = 8;
constexpr std::uint32_t kStubBlockVersion = 3;
constexpr int kStubHats = 4;
constexpr std::uint32_t kStubHatCentred = 0xFFFFFFFFu;
// X, Y, Z, Rx, Ry, Rz and the two sliders, in the extended state's order, each
// over DirectInput's default range of 0 to 65535.
constexpr int kStubAxes = 8;
constexpr std::int32_t kStubAxisGreatest = 65535;
constexpr std::int32_t kStubAxisCentred = 32767;

// The opening step at which a controller fails: creating it, then the module's
// four steps in their order.
enum StubFailStep : std::int32_t {
    kFailNone = -1,
    kFailCreate = 0,
    kFailDeviceInfo = 1,
    kFailDataFormat = 2,
    kFailCapabilities = 3,
    kFailButtonObjects = 4,
};

struct StubController {
    // Set by the host.
    std::int32_t failStep;
    std::int32_t unplugged;             // answers nothing, cannot be acquired
    std::uint8_t buttons[128];          // 0x80 while down
    std::int32_t hats;                  // the hats its capabilities give, 0 to 4
    // What each hat's place in the state reads: hundredths of a degree
    // clockwise from forward, or centred. Also for a hat it does not have, so a
    // scenario can make those places read anything, as some drivers do.
    std::uint32_t pov[kStubHats];
    std::int32_t axes[kStubAxes];       // centred until the host moves them
    // Kept by the stub.
    std::int32_t references;            // device objects handed out and not released
    std::int32_t acquired;
    std::int32_t dataSize;              // of the format the module set, while it is open
    std::int32_t formatSize;            // the same, kept after it is released
    std::int32_t creates;
    std::int32_t polls;
    std::int32_t acquires;
    std::int32_t reads;
    std::int32_t unacquires;
    std::int32_t enumObjectsFlags;
    std::int32_t rangeLeast;            // the axes' range the module asked for, once it did
    std::int32_t rangeGreatest;
    std::int32_t rangeSet;
};

struct StubControllers {
    std::uint32_t version;
    // Set by the host.
    std::int32_t count;        // controllers attached, listed in this order
    std::int32_t startFails;   // DirectInput8Create fails
    StubController controllers[kStubControllerCapacity];
    // Kept by the stub.
    std::int32_t creates;          // DirectInput8Create calls
    std::uint32_t createVersion;   // the version the module asked for
    std::int32_t createInterfaceOk;  // it asked for IDirectInput8A
    std::int32_t inputReferences;  // IDirectInput8 objects alive
    std::uint32_t enumClass;       // what the module listed
    std::uint32_t enumFlags;
};

// Exported by the stub under this undecorated name.
using StubControllersProc = StubControllers*(__stdcall*)();
constexpr const char* kStubControllersExport = "TestControllers";

}  // namespace testhost
