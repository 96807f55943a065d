// What one frame leaves in the trace, and on the host's own screen.
#include <windows.h>

#include <mmsystem.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/Host.h"
#include "platform/Clock.h"

namespace testhost {

namespace {

// Rounds to six decimals so that trace rows stay short and arithmetic noise beyond that doesn't
// show up as a difference: 0.12345678 becomes 0.123457.
double Round6(double v) { return std::round(v * 1e6) / 1e6; }

// Spreads the full 32-bit range over one turn and folds the upper half to negative degrees.
// 0x40000000 comes out as about 90, while 0xC0000000 is first about 270 and then about -90.
double SignedAngle(std::uint32_t word)
{
    double a = word / 4294967295.0 * 360.0;
    if (a > 180.0) a -= 360.0;
    return a;
}

// A digest of the whole view record but its +0x28, which the host itself
// changes every frame: two frames with the same digest hold the same record.
std::uint32_t RecordDigest(std::uint32_t record)
{
    // The 32-bit FNV-1a hash: each byte is xored in before the multiplication, and the product
    // wraps in unsigned arithmetic.
    std::uint32_t h = 2166136261u;
    for (std::uint32_t i = 0; i < kViewRecordSize; ++i) {
        // The four bytes from 0x28 to 0x2B are hashed as zeros, not skipped, so the loop takes the
        // same number of steps for every record.
        const std::uint8_t b = i >= 0x28 && i < 0x2C ? 0 : Peek<std::uint8_t>(record + i);
        h = (h ^ b) * 16777619u;
    }
    return h;
}

// The block behind record +0x118 as the walker fills it; only the host's own
// block is read (the pointer is shown when it is anything else).
Json PositionBlock(std::uint32_t record)
{
    const std::uint32_t block = Peek<std::uint32_t>(record + 0x118);
    // The field offsets below hold only for the block at record + 0x200. For another pointer, zero
    // included, the result is the pointer in hex, so a reader of the trace must accept either form
    // here.
    if (block != record + 0x200) return Hex(block);
    return {{"lat", Peek<double>(block + 0xA0)},          {"lon", Peek<double>(block + 0xA8)},
            {"altKm", Peek<double>(block + 0xB0)},        {"tileX", Peek<double>(block + 0x128)},
            {"tileY", Peek<double>(block + 0x130)},       {"tileXWord", Peek<std::int32_t>(block + 0x138)},
            {"tileYWord", Peek<std::int32_t>(block + 0x13C)}};
}

// Which of the host's windows holds the mouse capture: "view", "main", "other" or "".
const char* CaptureName(HWND main, HWND view)
{
    // GetCapture knows only the calling thread's windows, so a capture held by another thread's
    // window also gives "".
    const HWND capture = GetCapture();
    if (capture == nullptr) return "";
    return capture == view ? "view" : capture == main ? "main" : "other";
}

// Where the camera is seen from the aircraft in this frame, in metres: ahead
// along its heading, to its right, and above it.
Json CameraFromAircraft(const AircraftState& a, const CameraLocation& c)
{
    constexpr double kEarthRadius = 6367310.0;
    constexpr double kRad = std::numbers::pi / 180.0;
    // Treats the ground near the aircraft as flat: 0.001 degrees of latitude is about 111.13 m
    // with this radius.
    const double north = (c.latitude - a.lat) * kRad * kEarthRadius;
    // The remainder takes the short way round the 180 degree meridian: from 179.9 to -179.9 the
    // difference is -359.8, which becomes 0.2. The cosine narrows the degrees of longitude with
    // latitude.
    const double east = std::remainder(c.longitude - a.lon, 360.0) * kRad * kEarthRadius * std::cos(a.lat * kRad);
    const double h = a.heading * kRad;
    // Turns north and east into the aircraft's own axes. On a heading of 90, a camera 100 m to the
    // north gives ahead 0 and right -100, which is to the left.
    return {{"ahead", Round6(north * std::cos(h) + east * std::sin(h))},
            {"right", Round6(east * std::cos(h) - north * std::sin(h))},
            {"up", Round6(c.altitudeMetres - a.alt)}};
}

}  // namespace

// Decodes one view record by fixed offsets. Record 0 gives a Json without keys, so UpdateDisplay
// checks the record or the "rot" key before it reads anything from the result.
Json Host::ViewRow(std::uint32_t record)
{
    Json v;
    if (record == 0) return v;
    const std::int32_t kind = Peek<std::int32_t>(record + 0x20);
    v["kind"] = kind;
    v["look"] = Peek<std::int32_t>(record + 0x24);
    // Fixed point with 64 steps to the unit: a stored 128 is a zoom of 2.0.
    v["zoom"] = Peek<std::int16_t>(record + 0x2E) / 64.0;
    Json ref = Json::array(), eye = Json::array(), pos = Json::array();
    for (int i = 0; i < 3; ++i) {
        // Both triples are signed 16-bit values in 1/256 steps, so 384 is 1.5. They are added as
        // ints before the division, where the sum of two of them cannot overflow.
        const int r = Peek<std::int16_t>(record + 0x11C + 2 * i);
        const int o = Peek<std::int16_t>(record + 0x12E + 2 * i);
        ref.push_back(r / 256.0);
        eye.push_back(o / 256.0);
        pos.push_back((r + o) / 256.0);
    }
    v["eye"] = eye;
    v["ref"] = ref;
    v["pos"] = pos;
    float rows[3][3];
    Json raw = Json::array();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Rows start 16 bytes apart but only three floats are read from each, so the last four
            // bytes of every row are passed over.
            rows[r][c] = Peek<float>(record + 0x50 + 0x10 * r + 4 * c);
            raw.push_back(Round6(rows[r][c]));
        }
    }
    // Angles of the rotation as "bank, then pitch, then heading" for row
    // vectors: the forward row gives heading and pitch (positive down).
    const double fx = rows[2][0], fy = rows[2][1], fz = rows[2][2];
    const double heading = std::atan2(fx, fz) * 180.0 / std::numbers::pi;
    // Rounding can leave the component slightly outside -1 to 1, where asin would return NaN,
    // hence the clamp. A forward row with fy = -0.5 gives a pitch of 30 degrees, nose down.
    const double pitch = std::asin(std::max(-1.0, std::min(1.0, -fy))) * 180.0 / std::numbers::pi;
    // Both elements carry the same factor, the cosine of the pitch, which atan2 cancels. Looking
    // straight up or down, both are near zero and the bank says little.
    const double bank = std::atan2(rows[0][1], rows[1][1]) * 180.0 / std::numbers::pi;
    v["rot"] = {{"pitch", Round6(pitch)}, {"heading", Round6(heading)}, {"bank", Round6(bank)}};
    v["rows"] = raw;
    // Signed, so the head angle runs from -180 to just under 180: -16384 is -90.
    v["head"] = Round6(Peek<std::int16_t>(record + 0x90) / 65536.0 * 360.0);
    // The spot heading is read unsigned, unlike the head angle, and runs from 0 to just under 360:
    // 49152 is 270.
    v["spot"] = {{"heading", Round6(Peek<std::uint16_t>(record + 0x3C) / 65536.0 * 360.0)},
                 {"zoom", Peek<std::int16_t>(record + 0x34) / 64.0},
                 {"dist", Peek<std::int32_t>(record + 0x40) / 256.0},
                 {"height", Peek<std::int32_t>(record + 0x48) / 256.0}};
    // Only this kind gets a "walk" entry. The six words are taken as three pairs, latitude,
    // longitude and altitude, in the order DecodeGeoWords expects them. The angles are 32-bit and
    // are not wrapped, so they may show more than one turn.
    if (kind == 1250) {
        std::uint32_t w[6];
        for (int i = 0; i < 6; ++i) w[i] = Peek<std::uint32_t>(record + 0xBC + 4 * i);
        v["walk"] = {{"lat", HostLayout::DecodeGeoWords(w[0], w[1]) / kLatitudeUnitsPerDegree},
                     {"lon", HostLayout::DecodeGeoWords(w[2], w[3]) / 11930464.711111},
                     {"alt", HostLayout::DecodeGeoWords(w[4], w[5])},
                     {"angles", {Peek<std::int32_t>(record + 0xD4) / 65535.0 * 360.0,
                                 Peek<std::int32_t>(record + 0xD8) / 65535.0 * 360.0,
                                 Peek<std::int32_t>(record + 0xDC) / 65535.0 * 360.0}},
                     {"zoom", Peek<std::int16_t>(record + 0x34) / 64.0},
                     {"block", PositionBlock(record)}};
    }
    // Lets a change be noticed in bytes that the row doesn't decode.
    v["digest"] = RecordDigest(record);
    return v;
}

// Builds the row for one frame and must run once per frame: CameraRows advances the write
// counters, and TraceFrameEvents emits events and rewrites record fields.
Json Host::FrameRow(std::int64_t frame, double t)
{
    const AircraftState& a = aircraft_.State();
    Json row;
    row["frame"] = frame;
    row["t"] = Round6(t);
    // The row's time follows the scenario's clock mode; with a clock other than the virtual one it
    // is the system's millisecond count, which wraps after about 49.7 days.
    row["ms"] = scenario_.clock == ClockMode::Virtual ? VirtualClock::Now() : timeGetTime();
    row["ac"] = {{"lat", a.lat},       {"lon", a.lon},       {"alt", Round6(a.alt)},       {"pitch", Round6(a.pitch)},
                 {"heading", Round6(a.heading)}, {"bank", Round6(a.bank)}, {"vx", a.vx}, {"vy", a.vy}, {"vz", a.vz},
                 {"ground", a.ground}, {"speed", a.speed}, {"onGround", a.onGround}, {"wind", a.wind},
                 {"overspeed", a.overspeed}, {"screech", a.screech}, {"buffet", a.buffet}};
    // The counter is a running total, so the count at the frame's start is taken off: 1250 now and
    // 1200 then makes 50 reads.
    row["reads"] = panels_.Counters().reads - readsAtFrameStart_;
    row["view"] = ViewRow(layout_.ViewRecord(scenario_.mainView));
    row["written"] = writes_.Row(layout_, scenario_.mainView);
    if (scenario_.timing) row["timing"] = timing_.Latest();
    row["traffic"] = traffic_->Row();

    CameraRows(a, row);
    // EyeRow reads through this address without testing it again, so the check has to stay in
    // front of the call.
    if (layout_.GlobalEyePosition() != 0) row["eye"] = EyeRow();

    Json keys = Json::array();
    for (const KeyEvent& k : panels_.TakeKeyEvents()) keys.push_back({Hex(k.event), k.parameter});
    row["keys"] = keys;
    Json seen = Json::array();
    for (const SeenMessage& s : window_.TakeSeen()) seen.push_back({Hex(s.message), s.wParam, s.view ? "view" : "main", s.modifiers});
    row["seen"] = seen;
    // Without a main window "enabled" is reported as true; IsWindowEnabled alone would report a
    // null handle as disabled.
    row["host"] = {{"frameMessages", window_.FrameMessagesSeen()}, {"mouseMoves", window_.MouseMovesSeen()},
                   {"capture", CaptureName(window_.Main(), window_.View())},
                   {"sysMenuClicks", window_.SysMenuClicks()},
                   {"enabled", window_.Main() == nullptr || IsWindowEnabled(window_.Main()) != FALSE}};

    // Kept after the view row has been read, because it may write to the view records.
    TraceFrameEvents();
    return row;
}

// The camera location: "cam" when the module wrote it in this frame, and
// "camera", where it last put it, seen from this frame's aircraft.
void Host::CameraRows(const AircraftState& a, Json& row)
{
    bool guard = false;
    // A mask of the fields written, 0x1F when all five were. One bit is enough here for a "cam"
    // entry and a new last position, whereas PilotView::AfterFrame moves its camera only on the
    // full mask.
    const unsigned written = layout_.CameraFieldsWritten(guard);
    if (written != 0) {
        ++cameraWrites_;
        const CameraLocation c = layout_.ReadCameraLocation();
        row["cam"] = {{"lat", c.latitude}, {"lon", c.longitude}, {"alt", c.altitudeMetres}, {"fields", written},
                      {"raw", {c.latFraction, c.latInteger, c.lonFraction, c.lonInteger, c.altitude}}};
        cameraPlaced_ = true;
        lastCamera_ = c;
    } else {
        row["cam"] = nullptr;
    }
    // Once set, cameraPlaced_ stays set, so "camera" appears in frames without a write too. The
    // stored position is measured against the current aircraft, so "ahead" shrinks as the aircraft
    // flies towards a camera that stands still.
    if (cameraPlaced_) {
        const Json rel = CameraFromAircraft(a, lastCamera_);
        row["camera"] = {{"lat", lastCamera_.latitude}, {"lon", lastCamera_.longitude}, {"alt", lastCamera_.altitudeMetres},
                         {"ahead", rel["ahead"]}, {"right", rel["right"]}, {"up", rel["up"]}};
    } else {
        row["camera"] = nullptr;
    }
    if (guard) {
        // Every such frame is counted, but only the first five become events, which keeps a
        // repeated write from flooding the trace.
        ++guardWrites_;
        if (guardWrites_ <= 5) trace_.Event("cameraGuardWritten");
    }
}

// GLOBAL.DLL's eye position and orientation, raw and decoded.
Json Host::EyeRow()
{
    const std::uint32_t pos = layout_.GlobalEyePosition();
    std::uint32_t w[6], o[3];
    // Latitude, longitude and altitude, two words each, in the same order as the "walk" words of
    // ViewRow.
    for (int i = 0; i < 6; ++i) w[i] = Peek<std::uint32_t>(pos + 4 * i);
    for (int i = 0; i < 3; ++i) o[i] = Peek<std::uint32_t>(layout_.GlobalEyeOrientation() + 4 * i);
    return {{"pos", {w[0], w[1], w[2], w[3], w[4], w[5]}},
            {"ori", {o[0], o[1], o[2]}},
            {"lat", HostLayout::DecodeGeoWords(w[0], w[1]) / kLatitudeUnitsPerDegree},
            {"lon", HostLayout::DecodeGeoWords(w[2], w[3]) / 11930464.711111},
            {"alt", Round6(HostLayout::DecodeGeoWords(w[4], w[5]))},
            {"pitch", Round6(SignedAngle(o[0]))},
            {"bank", Round6(SignedAngle(o[1]))},
            {"heading", Round6(SignedAngle(o[2]))}};
}

// Things worth an event once.
void Host::TraceFrameEvents()
{
    const std::vector<std::uint32_t> tokens = panels_.TakeTokens();
    // Waits for the first frame that read anything, so an empty list is never reported and doesn't
    // use up the single event.
    if (!firstReadsReported_ && !tokens.empty()) {
        firstReadsReported_ = true;
        Json list = Json::array();
        for (std::uint32_t tk : tokens) list.push_back(Hex(tk));
        trace_.Event("firstVariableReads", {{"tokens", list}});
    }
    for (std::uint32_t tk : panels_.TakeUnknownTokens()) {
        // The insert succeeds only for a token not met before, which gives one event per token
        // over the whole run.
        if (unknownTokens_.insert(tk).second) trace_.Event("unknownVariable", {{"token", Hex(tk)}});
    }
    for (std::uint32_t off : panels_.TakeOtherCalls()) trace_.Event("panelsCall", {{"offset", Hex(off)}});
    for (const Json& c : window_.TakeHostCommands()) trace_.Event("hostCommand", c);
    for (const Json& c : window_.TakeSysMenuClicks()) trace_.Event("sysMenuClick", c);
    for (std::size_t i = 0; i < layout_.ViewCount(); ++i) {
        // The field should still hold the host's counter; another value means that something else
        // wrote there. It is counted, reported up to five times and put back, so that one
        // overwrite isn't found again in the next frame.
        if (Peek<std::uint32_t>(layout_.ViewRecord(i) + 0x28) != hostViewCounter_) {
            ++record28Overwritten_;
            if (record28Overwritten_ <= 5) trace_.Event("record28Overwritten", {{"view", i}});
            Poke<std::uint32_t>(layout_.ViewRecord(i) + 0x28, hostViewCounter_);
        }
    }
}

void Host::UpdateDisplay(std::int64_t frame, double t)
{
    const AircraftState& a = aircraft_.State();
    const std::uint32_t record = layout_.ViewRecord(scenario_.mainView);
    const Json v = ViewRow(record);
    DisplayInfo d;
    if (const Raster* picture = pilotView_.LastPicture()) {
        const std::uint32_t* p = picture->Pixels();
        // Copies the pixels, so the display data doesn't depend on the raster, which later frames
        // draw over. The cast makes the product size_t before it can overflow an int.
        d.picture.assign(p, p + static_cast<std::size_t>(picture->Width()) * picture->Height());
        d.pictureWidth = picture->Width();
        d.pictureHeight = picture->Height();
    }
    // With no view record there is no "rot", and the horizon then follows the aircraft's pitch
    // alone.
    const double headPitch = v.contains("rot") ? v["rot"]["pitch"].get<double>() : 0.0;
    d.horizonPitch = a.pitch + headPitch;
    d.horizonBank = a.bank;
    // Reused for each line of text; snprintf cuts off what doesn't fit, such as a very long
    // scenario name.
    char line[256];
    std::snprintf(line, sizeof line, "Orbisight test host  %s  frame %lld  t %.2f s", scenario_.name.c_str(),
                  static_cast<long long>(frame), t);
    d.lines.push_back(line);
    std::snprintf(line, sizeof line, "Aircraft  lat %.5f  lon %.5f  alt %.1f m  hdg %.1f  pitch %.1f  bank %.1f", a.lat,
                  a.lon, a.alt, a.heading, a.pitch, a.bank);
    d.lines.push_back(line);
    // The same condition under which ViewRow fills its keys; without it the lookups below would
    // find nothing to convert.
    if (record != 0) {
        std::snprintf(line, sizeof line, "View  kind %d  look %d  zoom %.2f  head %.1f  rot pitch %.1f heading %.1f",
                      v["kind"].get<int>(), v["look"].get<int>(), v["zoom"].get<double>(), v["head"].get<double>(),
                      v["rot"]["pitch"].get<double>(), v["rot"]["heading"].get<double>());
        d.lines.push_back(line);
        std::snprintf(line, sizeof line, "Eye  offset %.2f %.2f %.2f ft  (reference %.2f %.2f %.2f)",
                      v["eye"][0].get<double>(), v["eye"][1].get<double>(), v["eye"][2].get<double>(),
                      v["ref"][0].get<double>(), v["ref"][1].get<double>(), v["ref"][2].get<double>());
        d.lines.push_back(line);
    }
    std::snprintf(line, sizeof line, "Camera writes %d   variable reads %llu   frame messages %ld", cameraWrites_,
                  static_cast<unsigned long long>(panels_.Counters().reads), window_.FrameMessagesSeen());
    d.lines.push_back(line);
    window_.SetDisplay(d);
    window_.Repaint();
}

}  // namespace testhost
