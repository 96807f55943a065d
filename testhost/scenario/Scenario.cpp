/*
 * Turns a scenario's JSON text into a Scenario. LoadScenario parses the file and hands parts of
 * the tree to small readers, which fill the struct and leave defaults where a key is absent. The
 * readers report bad input by throwing; LoadScenario alone catches, and turns the exception into
 * its error text and false. After a failure the Scenario may be partly filled, so it should not be
 * used.
 */
#include "scenario/Scenario.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/FreePort.h"

namespace testhost {

namespace {

using nlohmann::json;

// Numbers may be written as JSON numbers or as text ("0x466").
double Number(const json& j)
{
    if (j.is_number()) return j.get<double>();
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    if (j.is_string()) {
        // A host whose variables go wrong: JSON has no numbers for these.
        const std::string text = j.get<std::string>();
        if (text == "nan") return std::numeric_limits<double>::quiet_NaN();
        if (text == "inf") return std::numeric_limits<double>::infinity();
        if (text == "-inf") return -std::numeric_limits<double>::infinity();
        // Base 0 lets the prefix choose the base: "0x466" gives 1126, "42" gives 42 and "010" is
        // octal, 8. Text that starts with no number makes stoll throw, which ends the load.
        return static_cast<double>(std::stoll(text, nullptr, 0));
    }
    throw std::runtime_error("not a number: " + j.dump());
}

// Writes straight into the state through the pointer Field gives for a name, so fields the JSON
// leaves out keep their values. An unknown name throws, so that a misspelt field stops the load
// instead of being ignored.
void ReadState(const json& j, AircraftState& state)
{
    for (const auto& [name, value] : j.items()) {
        double* f = state.Field(name);
        if (f == nullptr) throw std::runtime_error("unknown aircraft field: " + name);
        *f = Number(value);
    }
}

// Keeps the values by name, unlike ReadState, since a segment names just the fields it changes.
// The probe state serves only to check the names while loading; its values are not used.
void ReadFields(const json& j, std::map<std::string, double>& out)
{
    AircraftState probe;
    for (const auto& [name, value] : j.items()) {
        if (probe.Field(name) == nullptr) throw std::runtime_error("unknown aircraft field: " + name);
        out[name] = Number(value);
    }
}

ViewSetup ReadView(const json& j)
{
    ViewSetup v;
    v.kind = static_cast<std::int32_t>(Number(j.value("kind", json(2))));
    v.look = static_cast<std::int32_t>(Number(j.value("look", json(0))));
    v.zoom = Number(j.value("zoom", json(1.0)));
    // Once "ref" is given it needs three entries, and "size" two: at() throws on a shorter array.
    if (j.contains("ref")) {
        for (int a = 0; a < 3; ++a) v.reference[a] = Number(j.at("ref").at(a));
    }
    if (j.contains("size")) {
        v.width = static_cast<std::int32_t>(Number(j.at("size").at(0)));
        v.height = static_cast<std::int32_t>(Number(j.at("size").at(1)));
    }
    if (j.contains("spot")) {
        const json& s = j.at("spot");
        // Missing spot keys fall back to the values ViewSetup starts with, so one of them can be
        // changed alone.
        v.spotHeading = Number(s.value("heading", json(v.spotHeading)));
        v.spotDistance = Number(s.value("distance", json(v.spotDistance)));
        v.spotHeight = Number(s.value("height", json(v.spotHeight)));
        v.spotZoom = Number(s.value("zoom", json(v.spotZoom)));
    }
    return v;
}

DialogRule ReadDialogRule(const json& j)
{
    DialogRule r;
    r.caption = j.value("caption", "");
    r.text = j.value("text", "");
    if (j.contains("set")) {
        // JSON object keys are text, so control ids are parsed from it, in base 0: "0x3E9" and
        // "1001" name the same control.
        for (const auto& [id, text] : j.at("set").items()) r.controlTexts[std::stoi(id, nullptr, 0)] = text.get<std::string>();
    }
    if (j.contains("check")) {
        for (const auto& [id, state] : j.at("check").items()) r.checks[std::stoi(id, nullptr, 0)] = static_cast<int>(Number(state));
    }
    // Three words stand for command ids: ok 1, cancel 2, none 0. Anything else goes through
    // Number, so 6 and "0x6" both press command 6, while an unknown word throws. Without the key
    // the rule presses OK.
    const json press = j.value("press", json("ok"));
    if (press.is_string() && press.get<std::string>() == "ok") {
        r.press = 1;
    } else if (press.is_string() && press.get<std::string>() == "cancel") {
        r.press = 2;
    } else if (press.is_string() && press.get<std::string>() == "none") {
        r.press = 0;
    } else {
        r.press = static_cast<int>(Number(press));
    }
    r.times = static_cast<int>(Number(j.value("times", json(-1))));
    return r;
}

// Takes two shapes: an object of name and text pairs for the settings key, or an array of entries
// that can name their own key and type. The object form returns early, so one scenario uses one
// shape or the other.
void ReadRegistry(const json& j, std::vector<RegistrySeed>& out)
{
    if (j.is_object()) {
        // The common case: text values of the module's own settings key.
        for (const auto& [name, value] : j.items()) {
            RegistrySeed s;
            s.key = kSettingsKey;
            s.name = name;
            s.type = "sz";
            // A value that is not a string is stored as its JSON text: 42 becomes "42" and true
            // becomes "true".
            s.text = value.is_string() ? value.get<std::string>() : value.dump();
            // "free": a UDP port nobody holds, for the head tracker's runs.
            if (s.text == "free") {
                s.text = std::to_string(FreeUdpPort());
                s.freePort = true;
            }
            out.push_back(s);
        }
        return;
    }
    for (const json& e : j) {
        RegistrySeed s;
        s.key = e.value("key", std::string(kSettingsKey));
        s.name = e.at("name").get<std::string>();
        s.type = e.value("type", "sz");
        if (s.type == "dword" || s.type == "qword") {
            const json& data = e.at("data");
            // "free": a UDP port nobody holds, as for the text seeds.
            const double number = data.is_string() && data.get<std::string>() == "free" ? FreeUdpPort() : Number(data);
            s.number = s.type == "dword" ? static_cast<std::uint32_t>(number) : static_cast<std::uint64_t>(number);
            // The number is also kept as decimal text, so that a seed's text is filled whatever
            // its type.
            s.text = std::to_string(s.number);
        } else {
            s.text = e.at("data").get<std::string>();
        }
        out.push_back(s);
    }
}

// Standard base64 (A-Z a-z 0-9 + /, "=" padding); other characters are skipped.
std::string FromBase64(const std::string& text)
{
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        if (c >= '0' && c <= '9') v = c - '0' + 52;
        if (c == '+') v = 62;
        if (c == '/') v = 63;
        if (v < 0) continue;
        // Each character adds six bits at the low end, and a byte leaves as soon as eight are
        // waiting. For "QUI=": Q (16) gives 6 bits; U (20) makes 12, so 1044 >> 4 = 65, "A", goes
        // out and 4 stay; I (8) makes 10, so the next byte is 66, "B", and 2 bits are left over
        // and dropped. Older bits shifted out of the top have already been written.
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

// A plain string is the file's text. An object is tried as "copy", "base64", "directory" and
// "text" in that order, and the first that fits supplies the content; with none of them,
// at("text") throws. A copied file's text is fetched later, when the files are placed.
void ReadFiles(const json& j, std::vector<PlacedFile>& out)
{
    for (const auto& [path, value] : j.items()) {
        PlacedFile f;
        f.path = path;
        if (value.is_string()) {
            f.text = value.get<std::string>();
        } else {
            if (value.contains("copy")) {
                f.copyOf = value.at("copy").get<std::string>();
            } else if (value.contains("base64")) {
                // Bytes that no JSON text can hold, such as a UTF-16 file's zero bytes.
                f.text = FromBase64(value.at("base64").get<std::string>());
            } else if (value.value("directory", false)) {
                // A folder: no text.
            } else if (const json& text = value.at("text"); text.is_array()) {
                // "lineEnd": "\r\n" places a file as a Windows editor saves it.
                const std::string end = value.value("lineEnd", "\n");
                // The line end follows every line, the last one too: two lines "a" and "b" give
                // "a\nb\n".
                for (const json& line : text) f.text += line.get<std::string>() + end;
            } else {
                f.text = text.get<std::string>();
            }
            // "repeat": N places the text N times over, for files too long to write out.
            const std::string once = f.text;
            // The text is there once already, so "repeat": 3 appends twice (i = 3, then 2).
            // Appending from a saved copy keeps the growth linear; 1 or less changes nothing.
            for (int i = value.value("repeat", 1); i > 1; --i) f.text += once;
            f.readOnly = value.value("readOnly", false);
            f.locked = value.value("locked", false);
            f.directory = value.value("directory", false);
        }
        out.push_back(f);
    }
}

void ReadRun(const json& j, Scenario& s)
{
    s.name = j.value("name", "scenario");
    s.fps = Number(j.value("fps", json(30)));
    s.duration = Number(j.value("duration", json(5)));
    // Only the word "real" selects the real clock; any other text means virtual. The other mode
    // words below fall back to their defaults in the same way.
    s.clock = j.value("clock", "virtual") == "real" ? ClockMode::Real : ClockMode::Virtual;
    // A real clock implies wall pacing; "pace": "wall" asks for it while the module still reads
    // the virtual clock.
    s.paceOnWallClock = s.clock == ClockMode::Real || j.value("pace", "") == "wall";
    s.clockStartMs = static_cast<std::uint32_t>(Number(j.value("clockStartMs", json(20000))));
    s.frameMessage = j.value("frameMessage", "post") == "send" ? FrameMessage::Send : FrameMessage::Post;
    const std::string main = j.value("mainWindow", "present");
    s.mainWindow = main == "late" ? MainWindowMode::Late : main == "none" ? MainWindowMode::None : MainWindowMode::Present;
    s.layout = static_cast<int>(Number(j.value("layout", json(3))));
    s.paintEvery = static_cast<int>(Number(j.value("paintEvery", json(15))));
    s.timing = j.value("timing", false);
    s.timingFrom = Number(j.value("timingFrom", json(0.0)));
    s.viewBlockOffset = static_cast<std::uint32_t>(Number(j.value("viewBlockOffset", json(0))));
    if (s.viewBlockOffset > 0x10000) throw std::runtime_error("viewBlockOffset out of range");
    // Zero is refused along with negative rates, so a frame's length can be worked out as 1 / fps.
    if (s.fps <= 0 || s.fps > 1000) throw std::runtime_error("fps out of range");
}

void ReadModulesAndViews(const json& j, Scenario& s)
{
    s.modules = j.value("modules", std::vector<std::string>{"WINDOW.DLL", "SIM1.DLL", "G3D.DLL", "PANELS.DLL",
                                                             "GLOBAL.DLL", "TERRAIN.DLL"});
    s.unlinkedModules = j.value("unlinked", std::vector<std::string>{});
    if (j.contains("views")) {
        // "repeat": N stands for N views alike, for hosts with very many.
        for (const json& v : j.at("views")) {
            // Inserts the same view "repeat" times; 0 leaves the entry out.
            s.views.insert(s.views.end(), static_cast<std::size_t>(Number(v.value("repeat", json(1)))), ReadView(v));
        }
    } else {
        // A 2D panel window first (not a 3D view), then the virtual cockpit.
        ViewSetup panel;
        panel.kind = 7;
        s.views.push_back(panel);
        s.views.push_back(ViewSetup{});
    }
    // The last view is the main one unless the scenario says otherwise. With the default pair that
    // is index 1, the cockpit rather than the panel.
    s.mainView = s.views.empty() ? 0 : s.views.size() - 1;
    if (j.contains("mainView")) s.mainView = static_cast<std::size_t>(Number(j.at("mainView")));
}

// "start" sets the aircraft's first state and "segments" its later changes. Segments are kept in
// the file's order, not sorted by "until" as steps are by "t".
void ReadAircraft(const json& a, Scenario& s)
{
    if (a.contains("start")) ReadState(a.at("start"), s.start);
    if (!a.contains("segments")) return;
    for (const json& seg : a.at("segments")) {
        Segment g;
        g.until = Number(seg.at("until"));
        if (seg.contains("set")) ReadFields(seg.at("set"), g.set);
        if (seg.contains("to")) ReadFields(seg.at("to"), g.to);
        s.segments.push_back(g);
    }
}

// In the order of their times; steps of the same time keep the file's order.
void ReadSteps(const json& steps, Scenario& s)
{
    for (const json& st : steps) {
        Step step;
        step.t = Number(st.at("t"));
        step.kind = st.at("do").get<std::string>();
        // The whole object is kept, "t" and "do" included, so a step that echoes its arguments has
        // to take those two out.
        step.args = st;
        s.steps.push_back(step);
    }
    // Stability matters: with times 2, 1, 1 the two steps at 1 run first, in the order they were
    // written, so a click can rely on the step above it.
    std::stable_sort(s.steps.begin(), s.steps.end(), [](const Step& a, const Step& b) { return a.t < b.t; });
}

// Lists the parts that use them read for themselves.
void ReadWorld(const json& j, Scenario& s)
{
    // Absent keys leave the empty defaults in place. The JSON is copied unchecked, so a mistake
    // inside these lists does not show up here.
    if (j.contains("traffic")) s.traffic = j.at("traffic");
    if (j.contains("scenery")) s.scenery = j.at("scenery");
    if (j.contains("runways")) s.runways = j.at("runways");
    if (j.contains("joysticks")) s.joysticks = j.at("joysticks");
    if (j.contains("dinput8")) s.dinput8 = j.at("dinput8").get<std::string>();
}

}  // namespace

bool LoadScenario(const std::string& path, Scenario& s, std::string& error)
{
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot open " + path;
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        const json j = json::parse(text.str(), nullptr, true, true);

        ReadRun(j, s);
        ReadModulesAndViews(j, s);
        if (j.contains("registry")) ReadRegistry(j.at("registry"), s.registry);
        if (j.contains("files")) ReadFiles(j.at("files"), s.files);
        if (j.contains("aircraft")) ReadAircraft(j.at("aircraft"), s);
        if (j.contains("steps")) ReadSteps(j.at("steps"), s);
        if (j.contains("dialogs")) {
            for (const json& d : j.at("dialogs")) s.dialogs.push_back(ReadDialogRule(d));
        }
        ReadWorld(j, s);
        return true;
    } catch (const std::exception& e) {
        // Parse errors, missing keys, wrong types and the readers' own messages all end up here,
        // with the path put in front.
        error = std::string("scenario ") + path + ": " + e.what();
        return false;
    }
}

}  // namespace testhost
