#pragma once
// User options and mode switches. Most of them live in the registry between
// runs, each as a value named after the field: a string, unless someone stored
// it as a number (REG_DWORD or REG_QWORD), which it then stays. Every field has
// its row in the settings table (SettingsTable.cpp): its default, whether it is
// saved, and its place in the setup dialog.
#include <cstdint>

namespace orbisight {

class Registry;

struct Settings {
    std::int32_t FlyByActive;
    std::int32_t FlyByDuration;
    std::int32_t FlyByRelAltitude;
    std::int32_t FlyByMinDistance;
    std::int32_t FlyByCameraPlacement;
    std::int32_t FlyByTravelling;
    std::int32_t FlyByAngle;
    double ApproachViewX;
    double ApproachViewZ;
    double ApproachViewY;
    double ApproachTransAlt;
    std::int32_t ApproachActive;
    std::int32_t InternalViewActive;
    std::int32_t ExternalViewActive;  // not saved
    std::int32_t UseMouseInSpot;
    std::int32_t EnableWheelZoom;
    std::int32_t SmoothView;
    std::int32_t ViewTurbOn;
    std::int32_t GroundTurbOn;
    std::int32_t BuffetTurbOn;
    double ViewTurbRate;
    double GroundTurbRate;
    double BuffetTurbRate;
    double SpotTurbRate;
    double RunningSpeed;
    double MaxTrackDistance;
    std::int32_t SoundOn;
    std::int32_t TrafficViewActive;  // not saved
    std::int32_t MaxTracks;
    std::int32_t TrafficLockActive;  // not saved
    std::int32_t GroundTurbSoundOn;
    std::int32_t ViewTurbSoundOn;
    std::int32_t LookAtViewActive;  // not saved
    double TowerHeight;

    // The head tracker, saved after the thirty under names of its own.
    std::int32_t HeadTrackerOn;
    std::int32_t HeadTrackerPort;
    std::int32_t HeadTrackerFromNetwork;  // listen on every interface, not only this machine's
    double HeadTrackerScaleX;
    double HeadTrackerScaleY;
    double HeadTrackerScaleZ;
    double HeadTrackerScaleYaw;
    double HeadTrackerScalePitch;
    double HeadTrackerScaleRoll;
    std::int32_t HeadTrackerInvertX;
    std::int32_t HeadTrackerInvertY;
    std::int32_t HeadTrackerInvertZ;
    std::int32_t HeadTrackerInvertYaw;
    std::int32_t HeadTrackerInvertPitch;
    std::int32_t HeadTrackerInvertRoll;
    std::int32_t HeadTrackerListening;  // not saved: on, and its port could be opened

    // The head felt through the seat.
    std::int32_t EffectsAtAnyFrameRate;  // the motion effects follow the frame's time, not the update count
    std::int32_t GForceOn;
    double GForceRate;
    std::int32_t TouchdownOn;
    double ApproachTransitionTime;  // seconds the approach camera takes from the fly-by's place to its point
    std::int32_t EnableOutsideZoom;  // the wheel zooms the outside camera's view
    double FreeCameraSpeed;          // metres per second, 0.5 to 200
    std::int32_t FreeCameraCarried;  // the free camera moves with the aircraft
    std::int32_t FreeCameraActive;   // not saved

    // The head on joystick axes: how far a stick held absolute turns the look
    // at full deflection (degrees), and how fast one bound RATE turns the head
    // at full deflection (degrees per second).
    double AxisYawRange;
    double AxisPitchRange;
    double AxisTurnRate;
    // Every glide of the view, and the views kept between runs.
    double TransitionTime;      // seconds; 0 cuts
    std::int32_t RestoreViews;  // the cockpit views and the two points come back at start

    // The head tracker's filter, for trackers that send their poses raw.
    std::int32_t HeadTrackerFilterOn;
    double HeadTrackerMinCutoff;   // hertz: the one-euro filter's cut-off at rest
    double HeadTrackerBeta;        // hertz per degree (or centimetre) a second
    double HeadTrackerDeadZoneDeg;  // degrees, each rotation axis
    double HeadTrackerDeadZoneCm;   // centimetres, each position axis
    double HeadTrackerCurve;        // the response curve's exponent; 1 is linear

    // The head moved as a pilot moves it.
    std::int32_t LookIntoTurnOn;
    double LookIntoTurnRate;  // 0 to 2; 1 looks 7.5 degrees into a 30 degree bank
    std::int32_t LevelHeadOn;
    double LevelHeadShare;  // percent of the bank (up to 20 degrees) the head rolls against
    // The neck every head rotation turns about (feet behind and below the eye),
    // and the box in the cockpit the eye stays in (feet from its reference
    // position: forward toward the nose, back, up, down, to either side).
    double NeckForward;
    double NeckDown;
    std::int32_t CockpitBoxOn;
    double CockpitBoxForward;
    double CockpitBoxBack;
    double CockpitBoxUp;
    double CockpitBoxDown;
    double CockpitBoxSide;
};

constexpr const char* kSettingsKeyPath = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Orbisight";

// One named value for the two registry operations.
struct RegistryValue {
    std::uintptr_t rootKey;
    char keyPath[300];
    char valueName[300];
    char valueText[300];
};

// Registry buffer for one value's data: longer values count as missing.
constexpr std::uint32_t kRegistryReadBufferSize = 256;

void SetDefaultSettings(Settings& settings);
void LoadSettings(Registry& registry, Settings& settings);
void SaveSettings(Registry& registry, const Settings& settings);

int ReadRegistryString(Registry& registry, RegistryValue& value);
int WriteRegistryString(Registry& registry, const RegistryValue& value);

// Text to number as the stored values are read back: leading blanks skipped,
// an optional sign, digits up to the first other character, 0 for no digits.
std::int32_t ParseInteger(const char* text);
double ParseDecimal(const char* text);

}  // namespace orbisight
