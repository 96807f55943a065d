#pragma once
// The order of the view updates in a frame, and the external camera's
// geographic location written into the host.
#include <cstdint>

#include "cameras/VectorMath.h"
#include "ports/HostMemory.h"

namespace orbisight {

struct Module;
struct PilotController;
struct EyepointContext;
class Platform;

// Host fields of the external camera's location, relative to the camera block.
struct CameraLocationAddresses {
    HostAddress latitudeFraction;  // +0xD50 u32, units of 1/4294967295
    HostAddress latitude;          // +0xD54 i32, whole metres (10,001,700 = 90 degrees)
    HostAddress longitudeFraction; // +0xD58 u32
    HostAddress longitude;         // +0xD5C i32, 2^32 per turn
    HostAddress altitude;          // +0xD64 i16, whole metres
};

struct CameraLocationFields {
    std::uint32_t latitudeFraction;
    std::int32_t latitude;
    std::uint32_t longitudeFraction;
    std::int32_t longitude;
    std::int16_t altitude;
};

struct OutputState {
    CameraLocationAddresses cameraLocationAddresses;
};

// The frame's view update: the module list, the frame step, the eyepoint and
// the walking pilot. Returns 1.
int UpdateViews(Platform& platform, const EyepointContext& context, PilotController& controller);
// The five field values for a position (latitude, longitude in radians, altitude in feet).
CameraLocationFields EncodeCameraLocation(const GeoPosition& position);
// Nothing is written before the addresses are known or while the block is unreadable.
void WriteCameraLocation(HostMemory& memory, const CameraLocationAddresses& at, const GeoPosition& position);
// The external cameras, every frame: approach point, fly-by or approach
// camera, traffic tracking, padlock.
void ExternalCameraStep(Module& module);

}  // namespace orbisight
