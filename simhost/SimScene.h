#pragma once
// A simulated simulator session: the executable's fixed slots, a module list
// with G3D.DLL and GLOBAL.DLL, a view manager with one active view record, and
// aircraft variables in the host's units.
#include "simhost/SimHost.h"

namespace orbisight::sim {

// The host's unit of latitude in its latitude variable and its eye position:
// 10,001,750 to 90 degrees, as the simulator's documentation of the variable
// gives it. Written here on its own, so that a test checks the module's scale
// against the host's rather than against itself.
constexpr double kHostLatitudeUnitsPerDegree = 10001750.0 / 90.0;


struct SimScene {
    static constexpr HostAddress kG3dBase = 0x20000000;
    static constexpr HostAddress kGlobalBase = 0x30000000;
    static constexpr HostAddress kViewManager = 0x50000000;
    static constexpr HostAddress kViewRecord = 0x51000100;

    // Builds the scene in host's memory; the view record starts as a virtual
    // cockpit with a reference eyepoint of (0, 3, 5) feet.
    explicit SimScene(SimHost& host);

    // Aircraft state in the host's units.
    void SetAircraft(double latitudeDeg, double longitudeDeg, double altitudeMetres, double pitch, double heading,
                     double bank);
    void SetBodyVelocity(double rightFps, double upFps, double forwardFps);
    void SetGround(double elevationMetres, bool onGround);

    void SetViewKind(std::int32_t kind);
    std::int32_t ViewKind();

    // Fields of the active view record, by their offset in the record.
    template <class T>
    T Record(std::uint32_t offset)
    {
        return host.memory.Get<T>(kViewRecord + offset);
    }
    template <class T>
    void SetRecord(std::uint32_t offset, T value)
    {
        host.memory.Put<T>(kViewRecord + offset, value);
    }
    // Rows 0 to 2 of the record's view rotation.
    void SetViewRotation(const float rows[3][3]);
    // Any host variable by token, in the host's units.
    void SetVariable(std::uint32_t token, double value);

    SimHost& host;
};

}  // namespace orbisight::sim
