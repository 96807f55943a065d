// The neck the head turns on, the box the eye stays in, and the lean and duck
// of the head, over the simulated virtual cockpit.
#include <gtest/gtest.h>

#include <cmath>

#include "CockpitFixture.h"
#include "pilot/CockpitReach.h"
#include "pilot/PilotController.h"
#include "pilot/ViewPresets.h"
#include "settings/Settings.h"

using namespace orbisight;
using orbisight::test::Cockpit;
namespace vr = orbisight::view_record;

namespace {

constexpr double kTenCm = 0.1 * kFeetPerMetre;
constexpr double kRates[] = {15.0, 30.0, 60.0, 144.0};
// The scene's eye, feet.
const Vector3 kEye{0.0, 3.0, 5.0};

// The cockpit after its first frame, with the neck and the box as a new user
// has them: the box centred on the host's eye.
struct Reach : Cockpit {
    explicit Reach(double neck = kTenCm)
    {
        c.reach.neck = NeckState{neck, neck};
        c.reach.box = CockpitBox{1, 0.45 * kFeetPerMetre, 0.05 * kFeetPerMetre, 0.1 * kFeetPerMetre,
                                 0.3 * kFeetPerMetre, 0.22 * kFeetPerMetre, {}, {}};
        Frame();
    }
    // The eye as the record holds it now, feet.
    Vector3 Written()
    {
        return Vector3{kEye.x + Offset(0) / 256.0, kEye.y + Offset(1) / 256.0, kEye.z + Offset(2) / 256.0};
    }
    void Hold(std::int32_t HeldCommands::*key, double seconds, double fps)
    {
        c.held.*key = 1;
        Run(seconds, fps);
        c.held.*key = 0;
    }
    void Run(double seconds, double fps)
    {
        const int frames = static_cast<int>(std::lround(seconds * fps));
        for (int n = 0; n < frames; ++n) Frame(1.0 / fps);
    }
    // The head's bank in the record's rotation (row 0 is the head's right).
    double WrittenBank() { return std::atan2(Rotation(0, 1), Rotation(0, 0)) * kRadiansToDegrees; }
};

void ExpectNear(const Vector3& expected, const Vector3& actual, double tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what << " x";
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what << " y";
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what << " z";
}

}  // namespace

TEST(Neck, TheEyeSwingsAboutAPivotBehindAndBelowIt)
{
    struct Case {
        const char* why;
        Vector3 head;   // pitch (down), heading (right), bank
        Vector3 swing;  // metres: right, up, forward
    };
    const Case cases[] = {
        {"straight ahead: no swing", {0, 0, 0}, {0, 0, 0}},
        {"over the right shoulder: sideways and back", {0, 90, 0}, {0.1, 0, -0.1}},
        {"over the left shoulder", {0, -90, 0}, {-0.1, 0, -0.1}},
        {"behind: twice the neck back", {0, 180, 0}, {0, 0, -0.2}},
        {"straight down: the eye drops both lengths", {90, 0, 0}, {0, -0.2, 0}},
        {"straight up: the eye goes back both lengths", {-90, 0, 0}, {0, 0, -0.2}},
        {"45 down", {45, 0, 0}, {0, -0.1, 0.1 * (std::sqrt(2.0) - 1.0)}},
        {"a lean right of 30 carries the eye right", {0, 0, -30}, {0.05, 0.1 * (std::cos(0.5236) - 1.0), 0}},
    };
    for (const Case& k : cases) {
        Reach r;
        r.c.head.headAngles = r.c.head.headTarget = k.head;
        r.Frame();
        ExpectNear(kEye + k.swing * kFeetPerMetre, r.Written(), 1.0 / 128.0, k.why);
        // The pilot's own eye, what the views store, is where it was.
        ExpectNear(kEye, r.c.head.eyePosition, 1e-12, k.why);
    }
}

TEST(Neck, EveryRotationOfTheHeadTurnsOnIt)
{
    // The tracker, the hat and the effects turn the head as its own angles do.
    for (int source = 0; source < 3; ++source) {
        Reach r;
        if (source == 0) r.c.tracker.angles.y = 90.0;
        if (source == 1) r.c.hatLook.angles.y = 90.0;
        if (source == 2) r.c.effects.turbulenceAngles.y = 20.0;
        r.Frame();
        const double heading = source == 2 ? 20.0 * kDegreesToRadians : 0.5 * 3.141592653589793;
        ExpectNear(kEye + Vector3{std::sin(heading), 0.0, std::cos(heading) - 1.0} * kTenCm, r.Written(), 1.0 / 128.0,
                   source == 0 ? "tracker" : (source == 1 ? "hat" : "turbulence"));
    }
    Reach none(0.0);
    none.c.head.headAngles = none.c.head.headTarget = Vector3{30.0, 120.0, 0.0};
    none.Frame();
    ExpectNear(kEye, none.Written(), 1e-12, "no neck: the head turns about the eye");
}

TEST(Neck, TheHostsChangesAreReadAgainstTheUnswungEye)
{
    // A look over the shoulder, then the host changes its zoom: the view is
    // adopted, and the eye it adopts is the pilot's own, not the swung one,
    // however often that happens.
    Reach r;
    r.c.head.headAngles = r.c.head.headTarget = Vector3{0.0, 90.0, 0.0};
    r.Frame();
    for (int n = 0; n < 5; ++n) {
        r.scene.SetRecord<std::int16_t>(vr::kZoom, static_cast<std::int16_t>(64 + n + 1));
        r.Frame();
        ASSERT_TRUE(r.Resynchronised());
        ExpectNear(kEye, r.c.head.eyePosition, 1.0 / 256.0, "adopted eye");
        ExpectNear(kEye, r.c.reach.box.reference, 1.0 / 256.0, "the box's centre");
    }
    // A view stored now holds the pilot's own eye.
    PresetTable presets{};
    StorePreset(r.m.settings, r.c, presets, 3);
    ExpectNear(kEye, presets.slots[3].position, 1.0 / 256.0, "stored view");
}

TEST(CockpitBox, HeldKeysStopAtEachFaceAtAnyFrameRate)
{
    struct Case {
        const char* why;
        std::int32_t HeldCommands::*key;
        double heading;
        Vector3 stop;  // metres from the eye
    };
    const Case cases[] = {
        {"forward, toward the panel", &HeldCommands::PilotForward, 0, {0, 0, 0.45}},
        {"back, into the seat", &HeldCommands::PilotBackward, 0, {0, 0, -0.05}},
        {"right", &HeldCommands::PilotStepRight, 0, {0.22, 0, 0}},
        {"left", &HeldCommands::PilotStepLeft, 0, {-0.22, 0, 0}},
        {"up", &HeldCommands::PilotUp, 0, {0, 0.1, 0}},
        {"down", &HeldCommands::PilotDown, 0, {0, -0.3, 0}},
        {"forward with the head turned right: the side face", &HeldCommands::PilotForward, 90, {0.22, 0, 0}},
        {"forward at 45: along both faces to the corner", &HeldCommands::PilotForward, 45, {0.22, 0, 0.45}},
    };
    for (const Case& k : cases) {
        for (double fps : kRates) {
            Reach r(0.0);
            r.c.head.headAngles = r.c.head.headTarget = Vector3{0.0, k.heading, 0.0};
            // Three seconds at 5 ft/s would carry the eye 15 ft.
            r.Hold(k.key, 3.0, fps);
            ExpectNear(kEye + k.stop * kFeetPerMetre, r.c.head.eyePosition, 1e-9, k.why);
            ExpectNear(kEye + k.stop * kFeetPerMetre, r.Written(), 1.0 / 128.0, k.why);
            EXPECT_EQ(r.c.head.eyePosition.z, r.c.head.eyeTarget.z) << k.why;
        }
    }
}

TEST(CockpitBox, TheEyeStaysOnTheFaceAndComesBackAtOnce)
{
    // No bounce: pressed on, the eye stays at the face frame after frame; the
    // other way it leaves the face from the first frame.
    Reach r(0.0);
    r.c.held.PilotForward = 1;
    double last = r.c.head.eyePosition.z;
    for (int n = 0; n < 90; ++n) {
        r.Frame(1.0 / 30.0);
        EXPECT_GE(r.c.head.eyePosition.z, last) << n;
        EXPECT_LE(r.c.head.eyePosition.z, kEye.z + 0.45 * kFeetPerMetre) << n;
        last = r.c.head.eyePosition.z;
    }
    r.c.held.PilotForward = 0;
    r.c.held.PilotBackward = 1;
    r.Frame(1.0 / 30.0);
    EXPECT_NEAR(kEye.z + 0.45 * kFeetPerMetre - 5.0 / 30.0, r.c.head.eyePosition.z, 1e-9);
}

TEST(CockpitBox, MouseMoveTrackerAndGForceKeepToIt)
{
    struct Case {
        const char* why;
        int source;  // 0 mouse move, 1 tracker, 2 g-force
        Vector3 push;  // feet
        Vector3 stop;  // metres from the eye
    };
    const Case cases[] = {
        {"mouse move forward", 0, {0, 0, 4}, {0, 0, 0.45}},
        {"mouse move sideways", 0, {-4, 0, 0}, {-0.22, 0, 0}},
        {"tracker leaning in", 1, {0, 0, 3}, {0, 0, 0.45}},
        {"tracker rising", 1, {0, 2, 0}, {0, 0.1, 0}},
        {"tracker ducking, sideways", 1, {2, -3, 0}, {0.22, -0.3, 0}},
        {"g pressing down", 2, {0, -3, 0}, {0, -0.3, 0}},
        {"g pushing back", 2, {0, 0, -1}, {0, 0, -0.05}},
    };
    for (const Case& k : cases) {
        Reach r(0.0);
        if (k.source == 0) {
            // As the mouse moves the eye: eye and goal together, then a direct update.
            r.c.head.eyePosition = r.c.head.eyeTarget = r.c.head.eyePosition + k.push;
            r.Direct();
            ExpectNear(kEye + k.stop * kFeetPerMetre, r.c.head.eyePosition, 1e-9, k.why);
            ExpectNear(r.c.head.eyePosition, r.c.head.eyeTarget, 0.0, k.why);
        } else {
            (k.source == 1 ? r.c.tracker.eye : r.c.motion.eye) = k.push;
            r.Frame();
            // The pilot's own eye stays; only what the record shows is kept.
            ExpectNear(kEye, r.c.head.eyePosition, 0.0, k.why);
        }
        ExpectNear(kEye + k.stop * kFeetPerMetre, r.Written(), 1.0 / 128.0, k.why);
    }
}

TEST(CockpitBox, GoesWithTheViewsAndCanBeSwitchedOff)
{
    Reach r(0.0);
    PresetTable presets{};
    const double face = 0.45 * kFeetPerMetre;
    // Walked to the front face and stored there: the box moves with the view,
    // and the eye walks on as far again.
    r.Hold(&HeldCommands::PilotForward, 1.0, 30.0);
    StorePreset(r.m.settings, r.c, presets, 1);
    r.Hold(&HeldCommands::PilotForward, 1.0, 30.0);
    EXPECT_NEAR(kEye.z + 2.0 * face, r.c.head.eyePosition.z, 1e-9);

    // A view recalled from far outside the box takes the box with it; the eye
    // glides there without being caught on a face on the way.
    presets.slots[2] = ViewPreset{kPresetCockpit, {2.0, 3.0, 9.0}, {0, 0, 0}, 1.0};
    r.m.settings.SmoothView = 1;
    r.m.settings.TransitionTime = 0.5;
    RecallPreset(presets, EyepointContextOf(r.m), r.m.settings, r.c, 2);
    r.Frame(0.25);
    EXPECT_GT(r.c.head.eyePosition.x, 0.5);
    EXPECT_LT(r.c.head.eyePosition.x, 1.5);
    r.Run(1.0, 30.0);
    ExpectNear(Vector3{2.0, 3.0, 9.0}, r.c.head.eyePosition, 1e-9, "recalled view");
    ExpectNear(Vector3{2.0, 3.0, 9.0}, r.c.reach.box.reference, 0.0, "box on the recalled view");

    // Off, the eye walks as far as the keys take it, and the box, switched on
    // again, holds it where it stands.
    r.c.reach.box.on = 0;
    r.Hold(&HeldCommands::PilotForward, 2.0, 30.0);
    EXPECT_NEAR(19.0, r.c.head.eyePosition.z, 1e-9);
    r.c.reach.box.on = 1;
    r.Hold(&HeldCommands::PilotForward, 2.0, 30.0);
    EXPECT_NEAR(19.0 + face, r.c.head.eyePosition.z, 1e-9);
}

TEST(CockpitBox, DoesNotHoldTheEyeInTheTower)
{
    Reach r(0.0);
    r.c.tower.towerHeight = 100.0;
    r.c.tower.towerMode = 1;
    r.c.tower.enterTowerRequest = 1;
    r.Run(2.0, 30.0);
    EXPECT_NEAR(100.0, r.c.head.eyePosition.y, 1e-9);
}

TEST(LeanAndCrouch, EaseInAndOutTheSameAtAnyFrameRate)
{
    struct Case {
        const char* why;
        std::int32_t HeldCommands::*key;
        double bank;  // degrees at the full lean
        double drop;  // feet at the full duck
    };
    const Case cases[] = {
        {"tilt right", &HeldCommands::PilotTiltRight, -30.0, 0.0},
        {"tilt left", &HeldCommands::PilotTiltLeft, 30.0, 0.0},
        {"crouch", &HeldCommands::PilotCrouch, 0.0, 0.5},
    };
    for (const Case& k : cases) {
        for (double fps : kRates) {
            Reach r(0.0);
            r.c.held.*k.key = 1;
            // A tenth of the way through the time it has barely started; halfway
            // it is half way; then it holds the full lean.
            r.Run(0.04, fps);
            EXPECT_LT(std::fabs(r.WrittenBank()), 0.1 * 30.0) << k.why << fps;
            EXPECT_LT(kEye.y - r.Written().y, 0.1 * 0.5 + 1.0 / 256.0) << k.why << fps;
            r.Run(0.16, fps);
            EXPECT_NEAR(k.bank / 2.0, r.WrittenBank(), 0.1 * 15.0) << k.why << fps;
            EXPECT_NEAR(k.drop / 2.0, kEye.y - r.Written().y, 0.1 * 0.25 + 1.0 / 256.0) << k.why << fps;
            r.Run(1.0, fps);
            EXPECT_NEAR(k.bank, r.WrittenBank(), 1e-4) << k.why << fps;
            EXPECT_NEAR(k.drop, kEye.y - r.Written().y, 1.0 / 256.0) << k.why << fps;
            // Let go: upright again, and the pilot's own head never leaned.
            r.c.held.*k.key = 0;
            r.Run(0.5, fps);
            EXPECT_NEAR(0.0, r.WrittenBank(), 1e-4) << k.why << fps;
            ExpectNear(kEye, r.Written(), 1.0 / 256.0, k.why);
            EXPECT_EQ(0.0, r.c.head.headAngles.z) << k.why;
        }
    }
}

TEST(LeanAndCrouch, TheDuckStaysInTheBox)
{
    // At the bottom face already, a duck takes the eye no lower; halfway down
    // it takes it to the face.
    for (double start : {0.3, 0.15}) {
        Reach r(0.0);
        r.c.head.eyePosition.y = r.c.head.eyeTarget.y = kEye.y - start * kFeetPerMetre;
        r.Frame();
        r.Hold(&HeldCommands::PilotCrouch, 1.0, 30.0);
        r.c.held.PilotCrouch = 1;
        r.Frame(1.0 / 30.0);
        EXPECT_NEAR(kEye.y - 0.3 * kFeetPerMetre, r.Written().y, 1.0 / 128.0) << start;
    }
}
