#include "Eyepoint.h"

#include <algorithm>
#include <cmath>

namespace testhost {

namespace {

constexpr std::int32_t kKindCockpit = 1;
constexpr std::int32_t kKindVirtualCockpit = 2;
constexpr std::int32_t kKindWalking = 1250;

double SignedTurn(std::uint32_t word)
{
    double a = word / 4294967295.0 * 360.0;
    if (a > 180.0) a -= 360.0;
    return a;
}

double ZoomOr1(double zoom) { return zoom > 0.01 ? zoom : 1.0; }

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
    const std::int32_t w = Peek<std::int32_t>(record + 0x00), h = Peek<std::int32_t>(record + 0x0C);
    if (w > 0 && w <= 4096 && h > 0 && h <= 4096) {
        eye.width = w;
        eye.height = h;
    }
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
    eye.kind = Peek<std::int32_t>(record + 0x20);
    const Vec3 plane = AircraftPoint(aircraft);
    const Mat3 planeAxes = AircraftAxes(aircraft);

    if (eye.kind == kKindCockpit || eye.kind == kKindVirtualCockpit) {
        // The reference eyepoint plus the eye offset, feet in the aircraft's
        // frame; the rotation rows turn the eye within it, and the host's own
        // look direction (steps of 45 degrees) turns it further.
        Vec3 offset;
        double* axis[3] = {&offset.x, &offset.y, &offset.z};
        for (std::uint32_t i = 0; i < 3; ++i) {
            const int reference = Peek<std::int16_t>(record + 0x11C + 2 * i);
            const int moved = Peek<std::int16_t>(record + 0x12E + 2 * i);
            *axis[i] = (reference + moved) / 256.0 * kFeetToM;
        }
        Mat3 rows;
        for (std::uint32_t r = 0; r < 3; ++r) {
            rows.r[r] = {Peek<float>(record + 0x50 + 0x10 * r), Peek<float>(record + 0x54 + 0x10 * r),
                         Peek<float>(record + 0x58 + 0x10 * r)};
        }
        const Mat3 look = HeadingTurn(45.0 * Peek<std::int32_t>(record + 0x24));
        eye.source = "cockpit";
        eye.insideAircraft = true;
        eye.at = plane + Apply(offset, planeAxes);
        eye.axes = Then(Then(rows, look), planeAxes);
        eye.zoom = ZoomOr1(Peek<std::int16_t>(record + 0x2E) / 64.0);
        return eye;
    }

    if (eye.kind == kKindWalking) {
        // GLOBAL.DLL's eye: the position and the body's angles; the head's
        // pitch and tilt come from the record, the zoom from the spot zoom.
        const std::uint32_t pos = layout.GlobalEyePosition(), ori = layout.GlobalEyeOrientation();
        if (pos == 0 || ori == 0) return eye;
        std::uint32_t w[6];
        for (std::uint32_t i = 0; i < 6; ++i) w[i] = Peek<std::uint32_t>(pos + 4 * i);
        const double lat = HostLayout::DecodeGeoWords(w[0], w[1]) / 111130.52399516014;
        const double lon = HostLayout::DecodeGeoWords(w[2], w[3]) / 11930464.711111;
        const double alt = HostLayout::DecodeGeoWords(w[4], w[5]);
        const double bodyPitch = SignedTurn(Peek<std::uint32_t>(ori + 0));
        const double bodyBank = SignedTurn(Peek<std::uint32_t>(ori + 4));
        const double heading = SignedTurn(Peek<std::uint32_t>(ori + 8));
        const double headPitch = Peek<std::int32_t>(record + 0xD4) / 65535.0 * 360.0;
        const double tilt = Peek<std::int32_t>(record + 0xDC) / 65535.0 * 360.0;
        eye.source = "walking";
        eye.at = EarthPoint(lat, lon, alt);
        eye.axes = Then(Attitude(bodyPitch + headPitch, heading, bodyBank + tilt), LocalFrame(lat, lon));
        eye.zoom = ZoomOr1(Peek<std::int16_t>(record + 0x34) / 64.0);
        return eye;
    }

    // Outside: the module's camera location once it placed one (the host
    // keeps its outside camera where it was last put), else the spot camera
    // behind the aircraft; either looks at the aircraft.
    eye.zoom = ZoomOr1(Peek<std::int16_t>(record + 0x34) / 64.0);
    if (camera.placed) {
        eye.source = "camera";
        eye.at = EarthPoint(camera.lat, camera.lon, camera.altM);
    } else {
        const double bearing = aircraft.heading + Peek<std::uint16_t>(record + 0x3C) / 65536.0 * 360.0 + 180.0;
        const double distance = Peek<std::int32_t>(record + 0x40) / 256.0;
        const double height = Peek<std::int32_t>(record + 0x48) / 256.0;
        const Vec3 local{distance * std::sin(bearing * kDegToRad), height, distance * std::cos(bearing * kDegToRad)};
        eye.source = "spot";
        eye.at = plane + Apply(local, LocalFrame(aircraft.lat, aircraft.lon));
    }
    eye.axes = LookAt(eye.at, plane);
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
