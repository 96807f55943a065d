#include "world/Eyepoint.h"

#include <algorithm>
#include <cmath>

namespace testhost {

namespace {

constexpr std::int32_t kKindCockpit = 1;
constexpr std::int32_t kKindVirtualCockpit = 2;
constexpr std::int32_t kKindOutsideCamera = 3;
constexpr std::int32_t kKindWalking = 1250;

// The view record's fields the host's eye is taken from.
constexpr std::uint32_t kWidth = 0x00, kHeight = 0x0C, kKind = 0x20, kLook = 0x24, kCockpitZoom = 0x2E,
                        kOutsideZoom = 0x34, kSpotHeading = 0x3C, kSpotDistance = 0x40, kSpotHeight = 0x48,
                        kRows = 0x50, kWalkHeadPitch = 0xD4, kWalkTilt = 0xDC, kReferenceEye = 0x11C,
                        kEyeOffset = 0x12E;

double SignedTurn(std::uint32_t word)
{
    double a = word / 4294967295.0 * 360.0;
    if (a > 180.0) a -= 360.0;
    return a;
}

// A zoom field (x 64); a zoom of (nearly) nothing is taken as 1.
double ZoomField(std::uint32_t address)
{
    const double zoom = Peek<std::int16_t>(address) / 64.0;
    return zoom > 0.01 ? zoom : 1.0;
}

// Axes that look from `from` at `to`, upright in the local frame at `from`.
Mat3 LookAt(Vec3 from, Vec3 to)
{
    const Vec3 up = Unit(from);
    Vec3 forward = Unit(to - from);
    Vec3 right = Cross(up, forward);
    if (Norm(right) < 1e-9) right = Cross(Vec3{0, 0, 1}, forward);  // straight down or up
    right = Unit(right);
    return {{right, Cross(forward, right), forward}};
}

void ReadViewSize(std::uint32_t record, Eyepoint& eye)
{
    const std::int32_t w = Peek<std::int32_t>(record + kWidth), h = Peek<std::int32_t>(record + kHeight);
    if (w > 0 && w <= 4096 && h > 0 && h <= 4096) {
        eye.width = w;
        eye.height = h;
    }
}

// The cockpit: the reference eyepoint plus the eye offset (feet x 256 in the
// aircraft's frame), turned by the record's rotation rows and by the host's
// own look direction (steps of 45 degrees), zoom from the cockpit zoom field.
void CockpitEye(std::uint32_t record, const AircraftState& aircraft, Eyepoint& eye)
{
    Vec3 offset;
    double* axis[3] = {&offset.x, &offset.y, &offset.z};
    for (std::uint32_t i = 0; i < 3; ++i) {
        const int reference = Peek<std::int16_t>(record + kReferenceEye + 2 * i);
        const int moved = Peek<std::int16_t>(record + kEyeOffset + 2 * i);
        *axis[i] = (reference + moved) / 256.0 * kFeetToM;
    }
    Mat3 rows;
    for (std::uint32_t r = 0; r < 3; ++r) {
        const std::uint32_t at = record + kRows + 0x10 * r;
        rows.r[r] = {Peek<float>(at), Peek<float>(at + 4), Peek<float>(at + 8)};
    }
    const Mat3 look = HeadingTurn(45.0 * Peek<std::int32_t>(record + kLook));
    const Mat3 planeAxes = AircraftAxes(aircraft);
    eye.source = "cockpit";
    eye.insideAircraft = true;
    eye.at = AircraftPoint(aircraft) + Apply(offset, planeAxes);
    eye.axes = Then(Then(rows, look), planeAxes);
    eye.zoom = ZoomField(record + kCockpitZoom);
}

// The walking pilot: GLOBAL.DLL's eye position and body angles; the head's
// pitch and tilt from the record, the zoom from the outside zoom field.
bool WalkingEye(const HostLayout& layout, std::uint32_t record, Eyepoint& eye)
{
    const std::uint32_t pos = layout.GlobalEyePosition(), ori = layout.GlobalEyeOrientation();
    if (pos == 0 || ori == 0) return false;
    std::uint32_t w[6];
    for (std::uint32_t i = 0; i < 6; ++i) w[i] = Peek<std::uint32_t>(pos + 4 * i);
    const double lat = HostLayout::DecodeGeoWords(w[0], w[1]) / kLatitudeUnitsPerDegree;
    const double lon = HostLayout::DecodeGeoWords(w[2], w[3]) / 11930464.711111;
    const double alt = HostLayout::DecodeGeoWords(w[4], w[5]);
    // Body angles in the order pitch, bank, heading.
    const double bodyPitch = SignedTurn(Peek<std::uint32_t>(ori + 0));
    const double bodyBank = SignedTurn(Peek<std::uint32_t>(ori + 4));
    const double heading = SignedTurn(Peek<std::uint32_t>(ori + 8));
    const double headPitch = Peek<std::int32_t>(record + kWalkHeadPitch) / 65535.0 * 360.0;
    const double tilt = Peek<std::int32_t>(record + kWalkTilt) / 65535.0 * 360.0;
    eye.source = "walking";
    eye.at = EarthPoint(lat, lon, alt);
    eye.axes = Then(Attitude(bodyPitch + headPitch, heading, bodyBank + tilt), LocalFrame(lat, lon));
    eye.zoom = ZoomField(record + kOutsideZoom);
    return true;
}

// The spot view: behind the aircraft at the spot heading (turned from the
// aircraft's tail), its horizontal distance and height, metres x 256.
Vec3 SpotPoint(std::uint32_t record, const AircraftState& aircraft)
{
    const double bearing = aircraft.heading + Peek<std::uint16_t>(record + kSpotHeading) / 65536.0 * 360.0 + 180.0;
    const double distance = Peek<std::int32_t>(record + kSpotDistance) / 256.0;
    const double height = Peek<std::int32_t>(record + kSpotHeight) / 256.0;
    const Vec3 local{distance * std::sin(bearing * kDegToRad), height, distance * std::cos(bearing * kDegToRad)};
    return AircraftPoint(aircraft) + Apply(local, LocalFrame(aircraft.lat, aircraft.lon));
}

}  // namespace

double Eyepoint::FieldOfViewDegrees() const { return 2.0 * std::atan(0.5 / zoom) / kDegToRad; }

Vec3 AircraftPoint(const AircraftState& a) { return EarthPoint(a.lat, a.lon, a.alt); }

Mat3 AircraftAxes(const AircraftState& a)
{
    return Then(Attitude(a.pitch, a.heading, a.bank), LocalFrame(a.lat, a.lon));
}

Eyepoint TakeEyepoint(const HostLayout& layout, std::size_t view, const AircraftState& aircraft,
                      const OutsideCamera& camera)
{
    Eyepoint eye;
    const std::uint32_t record = layout.ViewRecord(view);
    if (record == 0) return eye;
    ReadViewSize(record, eye);
    eye.kind = Peek<std::int32_t>(record + kKind);
    if (eye.kind == kKindCockpit || eye.kind == kKindVirtualCockpit) {
        CockpitEye(record, aircraft, eye);
        return eye;
    }
    if (eye.kind == kKindWalking) {
        if (!WalkingEye(layout, record, eye)) eye.kind = 0;
        return eye;
    }
    // Outside, looking at the aircraft: the outside camera stands where the
    // module last put the camera location (at the spot point until it did);
    // every other view is the spot view.
    eye.zoom = ZoomField(record + kOutsideZoom);
    if (eye.kind == kKindOutsideCamera && camera.placed) {
        eye.source = "camera";
        eye.at = EarthPoint(camera.lat, camera.lon, camera.altM);
    } else {
        eye.source = "spot";
        eye.at = SpotPoint(record, aircraft);
    }
    eye.axes = LookAt(eye.at, AircraftPoint(aircraft));
    return eye;
}

ScreenPoint Project(const Eyepoint& eye, Vec3 world)
{
    ScreenPoint s;
    const Vec3 d = world - eye.at;
    const double x = Dot(d, eye.axes.r[0]), y = Dot(d, eye.axes.r[1]), z = Dot(d, eye.axes.r[2]);
    s.depth = z;
    s.ahead = z > 1e-6;
    if (!s.ahead) return s;
    const double f = eye.Focal();
    s.x = eye.width / 2.0 + f * x / z;
    s.y = eye.height / 2.0 - f * y / z;
    s.onScreen = s.x >= 0 && s.x <= eye.width && s.y >= 0 && s.y <= eye.height;
    return s;
}

bool HorizonLine(const Eyepoint& eye, double& tiltDegrees, double& centreY)
{
    const Vec3 up = Unit(eye.at);
    const double ux = Dot(up, eye.axes.r[0]), uy = Dot(up, eye.axes.r[1]), uz = Dot(up, eye.axes.r[2]);
    if (std::fabs(uy) < 1e-9) return false;
    // Directions (X, -Y, 1) with X, Y screen offsets over the focal length lie
    // on the horizon where ux X - uy Y + uz = 0.
    tiltDegrees = std::atan(ux / uy) / kDegToRad;
    centreY = eye.height / 2.0 + eye.Focal() * uz / uy;
    return true;
}

}  // namespace testhost
