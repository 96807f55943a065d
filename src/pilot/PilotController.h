#pragma once
// The one object of the internal view: the pilot's eye and head, the motion
// effects, the spot camera, the mouse state, the walking pilot and the tower
// mode, with the copies of the settings the frame tick refreshes.
#include <cstdint>

#include "math/Easing.h"
#include "math/VectorMath.h"
#include "math/WalkingGeo.h"
#include "host/HostInterface.h"
#include "pilot/AxisLook.h"
#include "pilot/CockpitReach.h"
#include "pilot/FreeCamera.h"
#include "pilot/HatLook.h"
#include "pilot/HeadMotion.h"
#include "pilot/SurfaceProbe.h"
#include "tracker/HeadTracker.h"

namespace orbisight {

// The eye and head in the cockpit, with their goals and the glides toward
// them, and the zoom. With no glide running each follows its goal at once.
struct HeadState {
    Vector3 eyePosition;
    Vector3 eyeTarget;
    EaseClock eyeGlide;
    Vector3 headAngles;  // pitch, heading, bank in degrees; not wrapped
    Vector3 headTarget;
    EaseClock headGlide;
    Vector3 lastHeadAngles;

    // Zoom factor (the record's zoom / 64).
    double zoom;
    double zoomTarget;
    EaseClock zoomGlide;

    // Copy of TransitionTime: every glide's length, seconds.
    double transitionSeconds;
};

// The motion effects (pitch, heading, bank each), their timers, and the
// strengths copied from the settings every tick.
struct EffectsState {
    Vector3 aircraftAttitude;
    Vector3 lastAircraftAttitude;
    Vector3 attitudeChange;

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

    double turbulenceTimer;
    double spotShakeTimer;
    double overspeedTimer;
    double buffetFactor;

    double latencyRate;
    double groundTurbRate;
    double buffetTurbRate;
    double spotTurbRate;
    double overspeedTurbRate;

    double overspeedReference;
    double airspeedReading;

    // Copy of EffectsAtAnyFrameRate: non-zero makes the rules above follow the
    // frame's time instead of acting once per update.
    std::int32_t anyFrameRate;
    // The latency's decay over the last step at any frame rate, kept for the next.
    double decayStep;
    double decayOverStep;
};

// The spot view's camera around the aircraft.
struct SpotCamera {
    double spotPitch;
    double spotHeading;
    double spotZoom;
    double spotDistance;
};

// The walking pilot outside the aircraft.
struct WalkerState {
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
};

// Held pilot commands; each call through the router flips one.
struct HeldCommands {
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
};

// Mouse look and move, and the switches copied from the settings.
struct MouseState {
    std::int32_t mouseLook;
    std::int32_t mouseMove;
    std::int32_t useMouseInSpot;
    std::int32_t wheelZoomEnabled;
    std::int32_t outsideZoomEnabled;  // the wheel zooms the host's outside camera
    std::int32_t lastCursor[2];
};

// Tower mode: the eye lifted above the aircraft's position.
struct TowerState {
    std::int32_t towerMode;
    std::int32_t enterTowerRequest;
    std::int32_t leaveTowerRequest;
    Vector3 savedEyePosition;
    double towerHeight;
    // How much of the aircraft's pitch the view leaves out, 0 to 1: it glides
    // with the eye, so the view levels as it rises and tilts back as it comes down.
    double level;
    EaseClock levelGlide;
};

// A camera stage's hold on the head (traffic tracking, the scenery padlock):
// the target it holds the head on, and where the head was heading before the
// first hold took it, to glide back there when the last lets go.
struct HeadLockState {
    std::int32_t holding;
    std::uint64_t target;
    Vector3 headBefore;
};

struct PilotController {
    // Host module bases and addresses.
    HostModuleTable host;

    // Timing of the view update.
    double updateTime;
    double frameStep;

    // The module's copy of the host view record, as last read or written.
    std::uint8_t viewRecordCopy[kViewRecordSize];

    HeadState head;
    EffectsState effects;
    HeadMotionState motion;
    HatLookState hatLook;
    AxisLookState axisLook;
    SpotCamera spot;
    // The zoom of the host's outside camera (the view the fly-by and the
    // approach camera place); 0 until the first zoom, which starts from the
    // host's own. A reset waits for a frame that shows the outside camera.
    struct {
        double zoom;
        std::int32_t resetPending;
    } outside;
    WalkerState walker;
    FreeCameraState freeCamera;
    HeldCommands held;
    MouseState mouse;
    TowerState tower;
    HeadLockState lock;

    // What the last update saw.
    std::int32_t inCockpit;
    std::int32_t viewKind;

    // The head tracker's part of the head, refreshed every tick, and the part
    // the last cockpit write added with the head's motion (taken off again when
    // the host's view is adopted).
    TrackerOffset tracker;
    TrackerOffset trackerWritten;

    // Where the scenery's objects lie, for the walking pilot's surface probe.
    SceneryIndex scenery;

    // The neck the head turns on, the box the eye stays in, the lean and duck.
    CockpitReach reach;
};

// Where a camera stage turns the pilot's head, in degrees: pitch (positive
// looks down) and heading (positive looks right).
struct HeadDirection {
    double pitchDegrees;
    double headingDegrees;
};

// The head turned toward what a stage holds it on: the goal follows the target
// every frame, and the head glides onto it when the hold starts or moves to
// another target (target says which), then keeps on it.
void HoldHead(HeadState& head, HeadLockState& lock, const HeadDirection& direction, std::uint64_t target);
// No stage holds the head: one that held it lets go, and the head glides back
// to where it was before.
void ReleaseHead(HeadState& head, HeadLockState& lock);
// A preset's glide or a camera stage has the head: what moves it of itself
// (the look into the turn) makes way.
bool HeadHeldElsewhere(const PilotController& c);

}  // namespace orbisight
