#pragma once
// The order of the view updates in a frame, and the external camera's
// geographic location written into the host.
#include <cstdint>

#include "math/VectorMath.h"
#include "ports/HostMemory.h"

namespace orbisight {

struct Module;
struct PilotController;
struct EyepointContext;
class Clock;

// Host fields of the external camera's location (the camera block's offsets
// are in host/HostInterface.h); all 0 until the block is known.
struct CameraLocationAddresses {
    HostAddress latitudeFraction;
    HostAddress latitude;
    HostAddress longitudeFraction;
    HostAddress longitude;
    HostAddress altitude;
};

struct CameraLocationFields {
    std::uint32_t latitudeFraction;
    std::int32_t latitude;
    std::uint32_t longitudeFraction;
    std::int32_t longitude;
    std::int16_t altitudeMetres;
};

struct OutputState {
    CameraLocationAddresses cameraLocationAddresses;
    // Where an outside camera last put the camera while the user could see
    // it; cleared by a cockpit frame.
    GeoPosition shownCamera;
    std::int32_t cameraShown;
};

// The frame's view update: the module list, the frame step, the eyepoint and
// the walking pilot. Returns 1.
int UpdateViews(Clock& clock, const EyepointContext& context, PilotController& controller);
CameraLocationAddresses CameraLocationAt(HostAddress cameraBlock);
// The five field values for a position (latitude, longitude in radians, altitude in feet).
CameraLocationFields EncodeCameraLocation(const GeoPosition& position);
// Nothing is written before the addresses are known or while the fields are
// not writable; true when all five were written.
bool WriteCameraLocation(HostMemory& memory, const CameraLocationAddresses& at, const GeoPosition& position);
// The external cameras, every frame: approach point, fly-by or approach
// camera, traffic tracking, padlock.
void ExternalCameraStep(Module& module);

}  // namespace orbisight
