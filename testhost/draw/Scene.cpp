#include "draw/Scene.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testhost {

namespace {

using nlohmann::json;

constexpr double kGridSpacingM = 100.0;
constexpr double kGridReachM = 3000.0;
constexpr double kFineSpacingM = 10.0;
constexpr double kFineReachM = 150.0;
constexpr double kTrafficScale = 3.0;
// The corners of each face of a box (corner i has x, y, z high for bits 0, 1,
// 2) and of a beam (corners 0 to 3 round one end, 4 to 7 round the other).
constexpr int kBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
constexpr int kBeamFaces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
constexpr double kAircraftSpanM = 11.0;  // the drawn aircraft's wings

// The object list and the collision nodes the surface probe reads.
constexpr std::uint32_t kObjectEntrySize = 104;
constexpr std::uint32_t kMaxObjects = 4096;
constexpr int kMaxNodes = 200000;
constexpr int kMaxDepth = 32;
constexpr std::uint16_t kNodeGroup = 0xF000, kNodeEnd = 0xF001, kNodePlacement = 0xF002, kNodeSphere = 0xF004,
                        kNodeTriangles = 0xF005;

Colour Shade(Colour base, double light)
{
    light = std::clamp(light, 0.0, 1.0);
    auto channel = [&](int shift) { return static_cast<Colour>(((base >> shift) & 0xFF) * light) << shift; };
    return channel(16) | channel(8) | channel(0);
}

// Light from the south-west, high; `normal` in the local east-up-north frame.
double Light(Vec3 normal)
{
    const Vec3 sun = Unit({-0.4, 0.8, -0.45});
    return 0.55 + 0.45 * std::fabs(Dot(Unit(normal), sun));
}

// Body-frame geometry placed by an origin and axes (both earth-centred).
struct Frame {
    Vec3 origin;
    Mat3 axes;
    Mat3 local;  // the local frame at the origin, for the light
    Vec3 At(Vec3 p) const { return origin + Apply(p, axes); }
};

void Face(Raster& r, const Frame& f, Vec3 a, Vec3 b, Vec3 c, Colour colour)
{
    const Vec3 wa = f.At(a), wb = f.At(b), wc = f.At(c);
    const Vec3 n = Cross(wb - wa, wc - wa);
    const Vec3 localNormal{Dot(n, f.local.r[0]), Dot(n, f.local.r[1]), Dot(n, f.local.r[2])};
    r.Triangle(wa, wb, wc, Shade(colour, Light(localNormal)));
}

void Box(Raster& r, const Frame& f, Vec3 centre, Vec3 half, Colour colour)
{
    Vec3 v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = {centre.x + ((i & 1) ? half.x : -half.x), centre.y + ((i & 2) ? half.y : -half.y),
                centre.z + ((i & 4) ? half.z : -half.z)};
    }
    for (const auto& q : kBoxFaces) {
        Face(r, f, v[q[0]], v[q[1]], v[q[2]], colour);
        Face(r, f, v[q[0]], v[q[2]], v[q[3]], colour);
    }
}

// A square beam from p to q, `width` thick.
void Beam(Raster& r, const Frame& f, Vec3 p, Vec3 q, double width, Colour colour)
{
    const Vec3 d = Unit(q - p);
    Vec3 u = Cross(d, std::fabs(d.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0});
    u = Unit(u) * (width / 2);
    const Vec3 w = Unit(Cross(d, u)) * (width / 2);
    const Vec3 c[8] = {p - u - w, p + u - w, p + u + w, p - u + w, q - u - w, q + u - w, q + u + w, q - u + w};
    for (const auto& k : kBeamFaces) {
        Face(r, f, c[k[0]], c[k[1]], c[k[2]], colour);
        Face(r, f, c[k[0]], c[k[2]], c[k[3]], colour);
    }
}

Frame AircraftFrame(const AircraftState& a)
{
    return {AircraftPoint(a), AircraftAxes(a), LocalFrame(a.lat, a.lon)};
}

// A small aircraft, metres about its reference point (x right, y up, z forward).
void DrawAircraft(Raster& r, const Frame& f, Colour body, Colour tail)
{
    Box(r, f, {0, 0.2, -1.0}, {0.6, 0.7, 4.0}, body);       // fuselage
    Box(r, f, {0, 0.1, 3.5}, {0.45, 0.5, 0.6}, body);       // nose
    Box(r, f, {0, 0.75, 1.6}, {0.5, 0.2, 0.7}, 0x304050);   // canopy
    Box(r, f, {0, 0.0, 0.6}, {5.5, 0.08, 0.8}, 0xC8C8CC);   // wings
    Box(r, f, {0, 0.4, -4.6}, {2.0, 0.06, 0.5}, tail);      // tailplane
    Box(r, f, {0, 1.3, -4.7}, {0.08, 1.0, 0.6}, tail);      // fin
    for (double x : {-1.4, 1.4}) Box(r, f, {x, -1.15, 0.4}, {0.12, 0.35, 0.3}, 0x202020);  // wheels
    Box(r, f, {0, -1.15, 3.2}, {0.1, 0.35, 0.25}, 0x202020);
}

// An aircraft far enough to be thinner than a pixel (its wings and fuselage
// then miss every pixel centre) still shows, as a dot.
void DrawBlip(Raster& r, Vec3 at, double spanM)
{
    const ScreenPoint p = Project(r.Eye(), at);
    if (!p.ahead || spanM * r.Eye().Focal() / p.depth > 12.0) return;
    r.Spot(p.x, p.y, p.depth, 0x303438);
}

// Panel, glare shield and window posts, fixed to the aircraft about the
// cockpit's reference eyepoint, so that every move of the head shows.
void DrawCockpit(Raster& r, const Frame& f, Vec3 e)
{
    const Colour frame = 0x2A2E33, panel = 0x3A3F46;
    Box(r, f, {0, e.y - 0.42, e.z + 0.85}, {0.9, 0.2, 0.14}, panel);
    Box(r, f, {0, e.y - 0.2, e.z + 0.72}, {0.9, 0.03, 0.22}, frame);
    const double low = e.y - 0.18, roof = e.y + 0.42;
    for (double s : {-1.0, 1.0}) {
        Beam(r, f, {s * 0.85, low, e.z + 0.85}, {s * 0.6, roof, e.z + 0.3}, 0.07, frame);  // windscreen posts
        Beam(r, f, {s * 0.85, e.y - 0.45, e.z - 0.35}, {s * 0.72, roof, e.z - 0.25}, 0.08, frame);  // door posts
        Beam(r, f, {s * 0.86, e.y - 0.45, e.z + 0.9}, {s * 0.86, e.y - 0.45, e.z - 0.6}, 0.08, frame);  // sills
        Beam(r, f, {s * 0.6, roof, e.z + 0.3}, {s * 0.72, roof, e.z - 0.25}, 0.07, frame);  // roof rails
    }
    Beam(r, f, {-0.6, roof, e.z + 0.3}, {0.6, roof, e.z + 0.3}, 0.07, frame);
}

void DrawGrid(Raster& r, double lat0, double lon0, double groundM, Vec3 eye)
{
    double eyeLat, eyeLon, eyeAlt;
    EarthToGeo(eye, eyeLat, eyeLon, eyeAlt);
    const double east = (eyeLon - lon0) * kDegToRad * kEarthRadiusM * std::cos(lat0 * kDegToRad);
    const double north = (eyeLat - lat0) * kDegToRad * kEarthRadiusM;
    auto lines = [&](double spacing, double reach, Colour colour) {
        const double e0 = std::floor((east - reach) / spacing) * spacing, e1 = std::ceil((east + reach) / spacing) * spacing;
        const double n0 = std::floor((north - reach) / spacing) * spacing, n1 = std::ceil((north + reach) / spacing) * spacing;
        // Pieces no longer than the coarse spacing, so the lines follow the sphere.
        const double piece = std::min(kGridSpacingM, reach);
        for (double x = e0; x <= e1 + 1e-6; x += spacing) {
            for (double y = n0; y < n1 - 1e-6; y += piece) {
                r.Line(GroundPoint(lat0, lon0, x, y, groundM), GroundPoint(lat0, lon0, x, std::min(n1, y + piece), groundM), colour);
            }
        }
        for (double y = n0; y <= n1 + 1e-6; y += spacing) {
            for (double x = e0; x < e1 - 1e-6; x += piece) {
                r.Line(GroundPoint(lat0, lon0, x, y, groundM), GroundPoint(lat0, lon0, std::min(e1, x + piece), y, groundM), colour);
            }
        }
    };
    if (eyeAlt - groundM < 60.0) lines(kFineSpacingM, kFineReachM, 0x6E955A);
    lines(kGridSpacingM, kGridReachM, 0x4B6B33);
}

struct RunwayFrame {
    double lat, lon, heading, length, width, elevation;
    // A point `along` metres from the threshold and `across` to the right of the centreline.
    Vec3 At(double along, double across, double lift = 0) const
    {
        const double h = heading * kDegToRad;
        return GroundPoint(lat, lon, along * std::sin(h) + across * std::cos(h), along * std::cos(h) - across * std::sin(h),
                           elevation + lift);
    }
    // A flat rectangle, painted without depth, in pieces of at most 200 m.
    void Patch(Raster& r, double a0, double a1, double c0, double c1, Colour colour, double lift = 0) const
    {
        for (double a = a0; a < a1 - 1e-9; a += 200.0) {
            const double b = std::min(a1, a + 200.0);
            r.Triangle(At(a, c0, lift), At(b, c0, lift), At(b, c1, lift), colour, false);
            r.Triangle(At(a, c0, lift), At(b, c1, lift), At(a, c1, lift), colour, false);
        }
    }
};

bool ReadRunway(const json& j, double groundM, RunwayFrame& out)
{
    if (!j.is_object() || !j.contains("lat") || !j.contains("lon")) return false;
    out = {j.at("lat").get<double>(), j.at("lon").get<double>(), j.value("heading", 0.0), j.value("length", 3000.0),
           j.value("width", 45.0), j.value("elevation", groundM)};
    return out.length > 0 && out.width > 0;
}

void DrawRunway(Raster& r, const RunwayFrame& w)
{
    const double half = w.width / 2;
    w.Patch(r, 0, w.length, -half, half, 0x3C3C40);
    const Colour paint = 0xE8E8E8;
    // Both ends alike: threshold stripes, the aiming point blocks, the
    // touchdown zone bars.
    for (int end = 0; end < 2; ++end) {
        RunwayFrame v = w;
        if (end == 1) {
            const double h = w.heading * kDegToRad;
            v.lat = w.lat + w.length * std::cos(h) / kEarthRadiusM / kDegToRad;
            v.lon = w.lon + w.length * std::sin(h) / (kEarthRadiusM * std::cos(w.lat * kDegToRad)) / kDegToRad;
            v.heading = w.heading + 180.0;
        }
        const int stripes = 12;
        const double stripe = (w.width - 6.0) / (2.0 * stripes);
        for (int i = 0; i < stripes; ++i) {
            const double c = -half + 3.0 + (2 * i + 0.5) * stripe;
            v.Patch(r, 6.0, 36.0, c, c + stripe, paint, 0.01);
        }
        for (double s : {-1.0, 1.0}) {
            v.Patch(r, 300.0, 345.0, s * 4.5, s * 13.5, paint, 0.01);
            for (double a = 150.0; a <= 900.0; a += 150.0) {
                if (a == 300.0) continue;
                v.Patch(r, a, a + 22.5, s * 5.0, s * 10.0, paint, 0.01);
            }
        }
    }
    for (double a = 60.0; a + 30.0 < w.length - 60.0; a += 50.0) w.Patch(r, a, a + 30.0, -0.45, 0.45, paint, 0.01);
    w.Patch(r, 0, w.length, -half, -half + 0.9, paint, 0.01);
    w.Patch(r, 0, w.length, half - 0.9, half, paint, 0.01);
}

bool Readable(std::uint32_t address, std::uint32_t size)
{
    if (address == 0) return false;
    MEMORY_BASIC_INFORMATION m;
    std::uintptr_t at = address;
    const std::uintptr_t end = at + size;
    while (at < end) {
        if (VirtualQuery(reinterpret_cast<const void*>(at), &m, sizeof m) == 0) return false;
        if (m.State != MEM_COMMIT || (m.Protect & (PAGE_NOACCESS | PAGE_GUARD)) != 0) return false;
        at = reinterpret_cast<std::uintptr_t>(m.BaseAddress) + m.RegionSize;
    }
    return true;
}

struct SceneryWalk {
    Raster& r;
    int nodes = 0;

    // Every node of a sequence, entering each sphere's contents (the probe
    // enters only those its ray meets); vertices are offset by the current
    // centre, as the probe offsets them. Local offsets are east, up, north
    // metres from the placement, which `frame` places on the earth.
    void Sequence(std::uint32_t node, Vec3 placementOrigin, Vec3 centre, Frame frame, int depth)
    {
        if (depth > kMaxDepth) return;
        while (++nodes < kMaxNodes && Readable(node, 2)) {
            const std::uint16_t tag = Peek<std::uint16_t>(node);
            if (tag == kNodeGroup && Readable(node, 6)) {
                Sequence(node + Peek<std::int32_t>(node + 2), centre, centre, frame, depth + 1);
                node += 6;
            } else if (tag == kNodePlacement && Readable(node, 0x1E)) {
                const double lat = Peek<float>(node + 2), lon = Peek<float>(node + 6), alt = Peek<float>(node + 0x0A);
                frame = {EarthPoint(lat, lon, alt), LocalFrame(lat, lon), LocalFrame(lat, lon)};
                placementOrigin = {0, 0, 0};
                node += 0x1E;
            } else if (tag == kNodeSphere && Readable(node, 0x1A)) {
                centre = Vec3{Peek<float>(node + 0x0A), Peek<float>(node + 0x0E), Peek<float>(node + 0x12)} + placementOrigin;
                node += Peek<std::uint16_t>(node + 2);
            } else if (tag == kNodeTriangles && Readable(node, 6)) {
                const std::int32_t count = Peek<std::int32_t>(node + 2);
                if (count < 0 || count > 100000 || !Readable(node + 6, static_cast<std::uint32_t>(count) * 48)) return;
                for (std::int32_t i = 0; i < count; ++i) {
                    const std::uint32_t t = node + 6 + static_cast<std::uint32_t>(i) * 48;
                    Vec3 v[3];
                    for (std::uint32_t k = 0; k < 3; ++k) {
                        v[k] = Vec3{Peek<float>(t + 12 * k), Peek<float>(t + 12 * k + 4), Peek<float>(t + 12 * k + 8)} + centre;
                    }
                    const Vec3 n{Peek<float>(t + 36), Peek<float>(t + 40), Peek<float>(t + 44)};
                    const Colour base = std::fabs(n.y) > 0.7 ? 0x9C5A48 : 0xC9BFA8;  // roofs and decks, walls
                    r.Triangle(frame.At(v[0]), frame.At(v[1]), frame.At(v[2]), Shade(base, Light(n)));
                }
                node += 6 + static_cast<std::uint32_t>(count) * 48;
            } else {
                return;  // kNodeEnd, or a tag the probe does not know either
            }
        }
    }
};

void DrawScenery(Raster& r, std::uint32_t groundData)
{
    if (!Readable(groundData, 16)) return;
    const std::int32_t count = Peek<std::int32_t>(groundData);
    const std::uint32_t entries = Peek<std::uint32_t>(groundData + 0x0C);
    SceneryWalk walk{r};
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(std::max(0, count)) && i < kMaxObjects; ++i) {
        const std::uint32_t entry = entries + i * kObjectEntrySize;
        if (!Readable(entry, kObjectEntrySize)) continue;
        const std::uint32_t model = Peek<std::uint32_t>(entry + 0x60);
        if (!Readable(model, 200) || std::memcmp(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(model + 0x7C)), "PNTR", 4) != 0) continue;
        const std::int32_t sections = Peek<std::int32_t>(model + 0x80);
        if (sections < 0 || sections > 4096 || !Readable(model + 0x84, static_cast<std::uint32_t>(sections) * 8)) continue;
        for (std::int32_t s = 0; s < sections; ++s) {
            const std::uint32_t d = model + 0x84 + static_cast<std::uint32_t>(s) * 8;
            const std::int32_t offset = Peek<std::int32_t>(d + 4);
            if (std::memcmp(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(d)), "BLCK", 4) != 0 || offset == 0) continue;
            // Until a placement node says otherwise, the object sits at the earth's centre: nothing shows.
            Frame frame{{0, 0, 0}, {}, {}};
            walk.Sequence(d + static_cast<std::uint32_t>(offset), {0, 0, 0}, {0, 0, 0}, frame, 0);
            break;
        }
    }
}

}  // namespace

Vec3 GroundPoint(double lat, double lon, double eastM, double northM, double altM)
{
    const double la = lat + northM / kEarthRadiusM / kDegToRad;
    const double lo = lon + eastM / (kEarthRadiusM * std::cos(lat * kDegToRad)) / kDegToRad;
    return EarthPoint(la, lo, altM);
}

bool RunwayEnd(const json& runways, std::size_t index, bool farEnd, double groundM, Vec3& at)
{
    if (!runways.is_array() || index >= runways.size()) return false;
    RunwayFrame w;
    if (!ReadRunway(runways[index], groundM, w)) return false;
    at = w.At(farEnd ? w.length : 0.0, 0.0);
    return true;
}

void DrawScene(Raster& r, const SceneInput& in)
{
    const AircraftState& a = *in.aircraft;
    DrawGrid(r, in.gridLat, in.gridLon, a.ground, r.Eye().at);
    if (in.runways != nullptr && in.runways->is_array()) {
        for (const json& j : *in.runways) {
            RunwayFrame w;
            if (ReadRunway(j, a.ground, w)) DrawRunway(r, w);
        }
    }
    DrawScenery(r, in.groundData);
    if (in.traffic != nullptr) {
        for (const AircraftState& t : *in.traffic) {
            // The traffic as airliners, three times the user's light aircraft,
            // so that they show at the kilometres traffic tracking works over.
            Frame f = AircraftFrame(t);
            for (Vec3& axis : f.axes.r) axis = axis * kTrafficScale;
            DrawAircraft(r, f, 0xD8D2C0, 0x2F5FA8);
            DrawBlip(r, f.origin, kAircraftSpanM * kTrafficScale);
        }
    }
    if (r.Eye().insideAircraft) {
        DrawCockpit(r, AircraftFrame(a), in.referenceEyeM);
    } else {
        DrawAircraft(r, AircraftFrame(a), 0xF2F2F2, 0xB83A2E);
        DrawBlip(r, AircraftPoint(a), kAircraftSpanM);
    }
}

}  // namespace testhost
