#pragma once
// A simulated simulator session: the executable's fixed slots, a module list
// with G3D.DLL and GLOBAL.DLL, a view manager with one active view record, and
// aircraft variables in the host's units.
#include "simhost/SimHost.h"

namespace orbisight::sim {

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

    SimHost& host;
};

}  // namespace orbisight::sim
