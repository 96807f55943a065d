#pragma once
// The one object of the internal view: the pilot's eye and head, the motion
// effects, the spot camera, the mouse state, the walking pilot and the tower
// mode, with the copies of the settings the frame tick refreshes.
#include <cstdint>

#include "math/VectorMath.h"
#include "math/WalkingGeo.h"
#include "host/HostInterface.h"
#include "tracker/HeadTracker.h"

namespace orbisight {

struct PilotController {
    // Host module bases and addresses.
    HostModuleTable host;

    // Timing of the view update.
    double updateTime;
    double frameStep;

    // The module's copy of the host view record, as last read or written.
    std::uint8_t viewRecordCopy[kViewRecordSize];

    // Eyepoint.
    Vector3 eyePosition;
    Vector3 eyeTarget;
    Vector3 eyeSpeed;
    Vector3 headAngles;  // pitch, heading, bank in degrees; not wrapped
    Vector3 headTarget;
    Vector3 headSpeed;
    Vector3 lastHeadAngles;
    Vector3 aircraftAttitude;
    Vector3 lastAircraftAttitude;
    Vector3 attitudeChange;

    // Motion effects (pitch, heading, bank each).
    Vector3 latencyAngles;
    Vector3 turbulenceAngles;
    Vector3 turbulenceGoal;
    Vector3 turbulenceSpeed;
    Vector3 overspeedAngles;
    Vector3 overspeedGoal;
    Vector3 overspeedSpeed;
    Vector3 spotShakeStart;
    Vector3 spotShake;
    Vector3 spotShakeDelta;
    double spotShakeDuration;
    double spotShakeElapsed;

    // Zoom factor (the record's zoom / 64).
    double zoom;
    double zoomTarget;
    double zoomSpeed;

    // Effect timers and factors.
    double turbulenceTimer;
    double spotShakeTimer;
    double overspeedTimer;
    double buffetFactor;

    // Spot-view camera.
    double spotPitch;
    double spotHeading;
    double spotZoom;
    double spotDistance;

    // Walking pilot.
    std::uint8_t savedViewRecord[kViewRecordSize];
    std::int32_t walkingActive;
    std::int32_t walkingStarted;
    std::int32_t walkingPresetPending;
    WalkGeoPoint walkPosition;  // of the feet
    Vector3 walkBodyAngles;  // pitch, heading, bank in degrees
    double walkHeadPitch;       // degrees, positive looks down
    double walkTilt;            // degrees
    double walkEyeHeight;       // metres above the feet, at least 1.7
    double walkZoom;
    double walkGroundAltitude;  // metres, under the aircraft when the pilot stepped out
    double walkBob;             // metres
    double walkForwardSpeed;    // metres per second
    double walkSideSpeed;       // metres per second

    double walkSpeed;  // copy of RunningSpeed; 0 is read as 5

    // Held pilot commands; each call through the router flips one.
    std::int32_t PilotForward;
    std::int32_t PilotBackward;
    std::int32_t PilotStepRight;
    std::int32_t PilotStepLeft;
    std::int32_t PilotHeadUp;
    std::int32_t PilotHeadDown;
    std::int32_t PilotHeadRight;
    std::int32_t PilotHeadLeft;
    std::int32_t PilotTiltRight;
    std::int32_t PilotTiltLeft;
    std::int32_t PilotUp;
    std::int32_t PilotDown;
    std::int32_t PilotCrouch;

    // Effect strengths copied from the settings every tick.
    double latencyRate;
    double groundTurbRate;
    double buffetTurbRate;
    double spotTurbRate;
    double overspeedTurbRate;

    double overspeedReference;
    double airspeedReading;

    // Mouse state.
    std::int32_t mouseLook;
    std::int32_t mouseMove;
    std::int32_t useMouseInSpot;
    std::int32_t wheelZoomEnabled;
    std::int32_t lastCursor[2];

    // What the last update saw.
    std::int32_t inCockpit;
    std::int32_t viewKind;

    // Tower mode.
    std::int32_t towerMode;
    std::int32_t enterTowerRequest;
    std::int32_t leaveTowerRequest;
    Vector3 savedEyePosition;
    double towerHeight;

    // The head tracker's part of the head, refreshed every tick, and the part
    // the last cockpit write added (taken off again when the host's view is adopted).
    TrackerOffset tracker;
    TrackerOffset trackerWritten;
};

// Where a camera stage turns the pilot's head, in degrees: pitch (positive
// looks down) and heading (positive looks right).
struct HeadDirection {
    double pitchDegrees;
    double headingDegrees;
};

// The head goes there at once, without a transition: goal and current angles
// alike, the bank kept.
inline void PointHead(PilotController& controller, const HeadDirection& direction)
{
    controller.headTarget.x = direction.pitchDegrees;
    controller.headTarget.y = direction.headingDegrees;
    controller.headAngles = controller.headTarget;
}

}  // namespace orbisight
