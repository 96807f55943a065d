#pragma once
// A scenario: the host's setup, the aircraft over time, and the timed steps
// (the user's input, host view changes, menu choices...). Read from JSON.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "world/Aircraft.h"
#include "world/HostLayout.h"

namespace testhost {

enum class ClockMode { Virtual, Real };
enum class FrameMessage { Post, Send };
enum class MainWindowMode { Present, Late, None };

struct RegistrySeed {
    std::string key;   // under HKEY_LOCAL_MACHINE
    std::string name;
    std::string type;  // "sz", "dword", "qword" or "binary"
    std::string text;  // sz: the text; binary: hex bytes; dword, qword: the number as text too
    std::uint64_t number = 0;
    bool freePort = false;  // the text is a free UDP port the host found for this run
};

struct PlacedFile {
    std::string path;  // relative to the simulator folder
    std::string text;
    bool readOnly = false;
    std::string copyOf;  // when set: the text is this file's, relative to the simulator folder
    bool locked = false;  // held open without sharing, so no one else can open it, until "unlockFile"
    bool directory = false;  // a folder of that name, where the module expects a file
};

// A rule for a dialog or message box the watchdog finds.
struct DialogRule {
    std::string caption;  // substring; empty matches any
    std::string text;     // substring of any static text; empty matches any
    std::map<int, std::string> controlTexts;  // control id -> text to type
    std::map<int, int> checks;                // control id -> check state
    int press = 1;                            // command id to send (IDOK 1, IDCANCEL 2...); 0: none,
                                              // the scenario's steps drive the dialog
    int times = -1;                           // how often the rule may match; -1 always
};

// One timed step. "do" names the kind; the rest of the object is its
// arguments, kept as JSON so that new kinds need no new fields here.
struct Step {
    double t = 0;
    std::string kind;
    nlohmann::json args;
};

struct Scenario {
    std::string name;
    double fps = 30;
    double duration = 5;
    ClockMode clock = ClockMode::Virtual;
    // Frames kept on the wall clock, whatever clock the module reads: a
    // virtual clock otherwise runs them back to back, which shows what a
    // frame pays for sockets (under Wine a round trip to its server) 2 to 3
    // times too low, and gives a thread of the module's no time between frames.
    bool paceOnWallClock = false;
    std::uint32_t clockStartMs = 20000;
    FrameMessage frameMessage = FrameMessage::Post;
    MainWindowMode mainWindow = MainWindowMode::Present;
    int layout = 3;
    std::vector<std::string> modules;
    std::vector<std::string> unlinkedModules;  // laid out, but off the list until a linkModule step
    std::vector<ViewSetup> views;
    std::size_t mainView = 0;  // the view the "view" steps change and the trace shows
    std::vector<RegistrySeed> registry;
    std::vector<PlacedFile> files;
    AircraftState start;
    std::vector<Segment> segments;
    std::vector<Step> steps;  // sorted by time
    std::vector<DialogRule> dialogs;
    int paintEvery = 15;  // frames between repaints of the host's view window
    // Timing runs measure the frame message against an ignored one, without
    // the host's write-watch on the view records; the summary's figures start
    // at timingFrom seconds.
    bool timing = false;
    double timingFrom = 0.0;
    std::uint32_t viewBlockOffset = 0;  // where the first view object starts in its block
    // Later kinds of host content, kept for the parts that read them.
    nlohmann::json traffic = nlohmann::json::array();
    nlohmann::json scenery = nlohmann::json::array();
    // Runways the host draws: {lat, lon (threshold centre), heading, length, width, elevation}.
    nlohmann::json runways = nlohmann::json::array();
    // Game controllers of the stub dinput8.dll; "dinput8": "none" runs without any.
    nlohmann::json joysticks = nlohmann::json::object();
    std::string dinput8 = "stub";
};

// The Orbisight settings key, as scenarios seed it with "registry": {name: text}.
constexpr const char* kSettingsKey = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0\\Orbisight";

bool LoadScenario(const std::string& path, Scenario& scenario, std::string& error);

}  // namespace testhost
