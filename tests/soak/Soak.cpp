// A long run of the module over a simulated host that misbehaves in every way an
// ordinary session can: random flight values (now and then not finite, or
// huge), random settings texts at every restart, random keys, buttons, hats, wheel
// and mouse moves, a clock that stalls, jumps and wraps, and host records
// damaged and mended again. It fails on a non-finite value the module writes,
// on a write outside the records the module owns, and on memory taken during a
// frame (counted by the allocator itself; but the frames that open the sound
// device and read the sound files, one a frame, once after each start), and
// on a stale copy of the view record
// written over the host's; it reports the slowest frames.
//
//   soak [FRAMES [SEED]]      default: 1000000 frames, seed 1
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostInterface.h"
#include "module/Lifecycle.h"
#include "pilot/WalkingPilot.h"
#include "host/Messages.h"
#include "settings/SettingsTable.h"
#include "simhost/SimScene.h"
#include "simhost/WriteAudit.h"
#include "tests/support/AllocationCounter.h"

namespace {

using namespace orbisight;
using namespace orbisight::sim;

constexpr HostAddress kEyeBlock = 0x60000000;  // what a view record's +0x118 may point to
constexpr std::uint32_t kEyeBlockPointer = walker_record::kPositionBlock;

struct Region {
    HostAddress begin;
    std::uint32_t size;
};

// The walker's fields in that block: the eye (three doubles) and the tile it
// stands on (two doubles, two words).
constexpr Region kEyeBlockFields[] = {
    {walker_record::kBlockLatitude, walker_record::kBlockAltitude + 8 - walker_record::kBlockLatitude},
    {walker_record::kBlockTileX, walker_record::kBlockSpan - walker_record::kBlockTileX},
};

// Structures the damage touches and the mending puts back as they were built.
constexpr Region kStructures[] = {
    {0x47D000, 0x1000},                 // the executable's fixed slots
    {0x10000000, 0x100},                // module list entries
    {SimScene::kViewManager, 0x100},
    {0x50001000, 4},                    // the view array
    {0x51000000, 0x20},                 // the view object
};

class Soak {
public:
    Soak(std::uint64_t seed) : scene_(host_), random_(seed)
    {
        host_.services.recordReads = false;
        host_.services.keyEvents.reserve(1 << 12);  // the host's record of key events, emptied every frame
        host_.platform.UseTemporaryFolder();
        // The sample bindings, and a game controller with two hats looking round.
        host_.platform.SetFileText("C:\\Sim\\Orbisight2004.cfg",
                                   SampleBindings() + "\nHatLook=JOYSTICK_1_POV\nPilotHeadUp=JOYSTICK_1_POV_2_UP,DOUBLE\n");
        host_.joysticks.Attach(1);
        host_.joysticks[0].hats = 2;
        // Room for every field the walker writes there, so that each of its writes is made and checked.
        host_.memory.Map(kEyeBlock, walker_record::kBlockSpan);
        for (const Region& r : kStructures) {
            pristine_.emplace_back(r.size);
            host_.memory.Read(r.begin, pristine_.back().data(), r.size);
        }
        host_.memory.onWrite = [this](HostAddress a, const std::uint8_t* data, const std::uint8_t* before,
                                      std::uint32_t size) { CheckWrite(a, data, before, size); };
        host_.platform.now = 0xFFFFFFFFu - 600000u;  // the counter wraps ten minutes in
        times_.reserve(1 << 20);
        Restart();
    }

    void Run(long frames)
    {
        for (frame_ = 0; frame_ < frames; ++frame_) {
            if (frame_ % 100000 == 99999) Restart();
            MoveAircraft();
            DamageHost();
            SendInput();
            AdvanceClock();
            TimedFrame();
        }
        Deliver(kMsgNull, 0, 0);  // the last held key stays as it is; unload as the host does
        host_.memory.onWrite = nullptr;
        StopModule(host_.module);
    }

    int Report(long frames) const
    {
        std::vector<double> sorted = times_;
        std::sort(sorted.begin(), sorted.end());
        auto at = [&sorted](double q) { return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * (sorted.size() - 1))]; };
        std::printf("frames %ld, restarts %d, writes checked %ld\n", frames, restarts_, writesChecked_);
        std::printf("frame time: median %.2f us, p99 %.2f us, p99.99 %.2f us, slowest %.2f us (frame %ld)\n",
                    at(0.5), at(0.99), at(0.9999), slowest_, slowestFrame_);
        std::printf("heap allocations during frames and messages: %ld\n", allocations_);
        std::printf("non-finite writes: %ld, stale view record writes: %ld, writes outside the module's records: %ld\n",
                    nonFinite_, stale_, outside_);
        const bool ok = nonFinite_ == 0 && stale_ == 0 && outside_ == 0 && allocations_ == 0;
        std::printf("%s\n", ok ? "soak: clean" : "soak: FAILED");
        return ok ? 0 : 1;
    }

private:
    static std::string SampleBindings()
    {
        std::ifstream in(std::string(ORBISIGHT_SOURCE_DIR) + "/package/Orbisight2004.cfg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool Chance(double p) { return Uniform(0.0, 1.0) < p; }

    double Extreme()
    {
        static const double kValues[] = {std::numeric_limits<double>::quiet_NaN(),
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         1e308, -1e308, 1e-308, 0.0, 4e9, -4e9};
        return kValues[Int(0, sizeof kValues / sizeof kValues[0] - 1)];
    }

    std::string SettingText()
    {
        static const char* const kTexts[] = {"0", "1", "-1", "2", "1e308", "-1e308", "1e-308", "nan", "inf",
                                             "99999999999999999999", "3.5", "-0", "abc", "", "  12", "0x10",
                                             "2147483648", "-2147483649", "0.000001"};
        if (Chance(0.3)) {
            char text[64];
            std::snprintf(text, sizeof text, "%.17g", std::pow(10.0, Uniform(-10.0, 12.0)) * (Chance(0.5) ? -1 : 1));
            return text;
        }
        return kTexts[Int(0, sizeof kTexts / sizeof kTexts[0] - 1)];
    }

    // A restart of the simulator with settings a user, a tool or a bad disk left.
    void Restart()
    {
        if (restarts_ > 0) Guarded(false, [this] { StopModule(host_.module); });
        for (const SettingRow& s : kSettingRows) {
            if (Chance(0.5)) host_.registry.SetText(kSettingsKeyPath, s.name, SettingText());
        }
        host_.registry.SetText(kSettingsKeyPath, "InternalViewActive", Chance(0.8) ? "1" : "0");
        Guarded(false, [this] { StartModule(host_.module); });
        ++restarts_;
    }

    void MoveAircraft()
    {
        auto& v = host_.services.values;
        static const std::uint32_t kTokens[] = {0x47, 0x48, 0x49, 0x4D, 0x56, 0x4F, 0x227, 0x228, 0x229, 0x02,
                                                0x3C, 0x340, 0x157, 0x44, 0x15F, 0x15D};
        if (Chance(0.001)) {
            scene_.SetAircraft(Uniform(-89, 89), Uniform(-180, 180), Uniform(0, 3000), Uniform(-30, 30),
                               Uniform(0, 360), Uniform(-60, 60));
            scene_.SetGround(Uniform(0, 2000), Chance(0.5));
            scene_.SetBodyVelocity(Uniform(-10, 10), Uniform(-10, 10), Uniform(0, 400));
        }
        for (std::uint32_t token : kTokens) {
            double& value = v[token];
            if (!std::isfinite(value) || std::fabs(value) > 1e12) {
                if (Chance(0.05)) value = 0.0;  // the host recovers, in its own time
                continue;
            }
            value += Uniform(-1.0, 1.0) * (1.0 + std::fabs(value) * 0.001);
            if (Chance(0.0005)) value = Extreme();
        }
        if (Chance(0.01)) v[0x3C] = Chance(0.5) ? 1.0 : 0.0;
        if (Chance(0.01)) v[0x44] = Chance(0.3) ? 1.0 : 0.0;
    }

    void DamageHost()
    {
        SimMemory& m = host_.memory;
        if (Chance(0.02)) {
            std::uint8_t bytes[16];
            const int n = Int(1, 16);
            for (int i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(Int(0, 255));
            m.Write(SimScene::kViewRecord + Int(0, kViewRecordSize - n), bytes, n);
        }
        if (Chance(0.005)) {
            static const std::int32_t kKinds[] = {1, 2, 2, 2, 3, 4, 4, 1250, -7, 0x7FFFFFFF};
            scene_.SetViewKind(kKinds[Int(0, sizeof kKinds / sizeof kKinds[0] - 1)]);
        }
        if (Chance(0.002)) {
            static const HostAddress kPointers[] = {0, kEyeBlock, 0x12345678, SimScene::kViewManager};
            m.Put<std::uint32_t>(SimScene::kViewRecord + kEyeBlockPointer, kPointers[Int(0, 3)]);
        }
        if (Chance(0.001)) {
            const Region& r = kStructures[Int(0, sizeof kStructures / sizeof kStructures[0] - 1)];
            m.Put<std::uint32_t>(r.begin + 4 * Int(0, r.size / 4 - 1), static_cast<std::uint32_t>(random_()));
        }
        if (Chance(0.0005) && globalMapped_) {
            m.Unmap(SimScene::kGlobalBase);
            globalMapped_ = false;
        }
        if (frame_ % 2000 == 1999) Mend();
    }

    // The host puts its structures back, as a simulator does when it rebuilds its views.
    void Mend()
    {
        for (std::size_t i = 0; i < sizeof kStructures / sizeof kStructures[0]; ++i) {
            host_.memory.Write(kStructures[i].begin, pristine_[i].data(), kStructures[i].size);
        }
        if (!globalMapped_) {
            host_.memory.Map(SimScene::kGlobalBase, 0x4000);
            globalMapped_ = true;
        }
    }

    void SendInput()
    {
        if (Chance(0.02)) host_.platform.keysDown[0x10] = Chance(0.5);  // Shift
        if (Chance(0.02)) host_.platform.keysDown[0x11] = Chance(0.5);  // Control
        if (Chance(0.02)) {
            // A hat pushed anywhere, let go, or reading what no hat should.
            static const std::uint32_t kOdd[] = {0xFFFFu, 0xFFFFFFFFu, 36000u, 0x7FFFFFFFu, 0x1234FFFFu};
            const int hat = Int(0, 3);
            host_.joysticks[0].Push(hat, Chance(0.7) ? static_cast<std::uint32_t>(Int(0, 35999)) : kOdd[Int(0, 4)]);
        }
        if (Chance(0.01)) host_.joysticks[0].buttons[Int(0, 127)] = static_cast<std::uint8_t>(Int(0, 255));
        if (Chance(0.01)) {
            host_.platform.cursor[0] = Int(-5000, 5000);
            host_.platform.cursor[1] = Int(-5000, 5000);
        }
        if (!Chance(0.1)) return;
        static const std::uint32_t kMouse[] = {kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonDown,
                                               kMsgRButtonUp, kMsgMButtonDown, kMsgMButtonUp, kMsgMouseWheel};
        if (Chance(0.6)) {
            const int key = Chance(0.5) ? Int('A', 'Z') : Int(0, 255);
            Deliver(Chance(0.5) ? kMsgKeyDown : kMsgKeyUp, static_cast<std::uintptr_t>(key), 0);
        } else {
            const std::uint32_t message = kMouse[Int(0, 7)];
            const std::uintptr_t wParam =
                message == kMsgMouseWheel ? static_cast<std::uintptr_t>(static_cast<std::uint16_t>(Int(-4, 4) * 120)) << 16
                                          : static_cast<std::uintptr_t>(Int(0, 0x1F));
            Deliver(message, wParam, static_cast<std::intptr_t>(random_() & 0xFFFFFFFFu));
        }
    }

    void AdvanceClock()
    {
        std::uint32_t& now = host_.platform.now;
        if (Chance(0.001)) {
            now += static_cast<std::uint32_t>(Int(0, 5000000));  // a long pause in a dialog
        } else if (!Chance(0.01)) {
            now += static_cast<std::uint32_t>(Int(8, 50));
        }
    }

    void TimedFrame()
    {
        // Only the module's own handling is timed: the checks around it
        // (reading the log back, among others) are the soak's cost.
        const double us = Deliver(kMsgHostFrame, 0, 0);
        times_.push_back(us);
        if (us > slowest_) {
            slowest_ = us;
            slowestFrame_ = frame_;
        }
    }

    // The microseconds the module took over the message.
    double Deliver(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam)
    {
        const WindowHandle window = message == kMsgHostFrame ? 0x1000 : 0x2000;
        host_.services.keyEvents.clear();
        const long before = allocations_;
        const int opens = host_.sound.opens;
        const std::size_t dialogs = host_.dialogs.openings.size() + host_.fileDialogs.shown.size();
        const int listings = host_.platform.listings;
        const std::int32_t slotsLoaded = host_.module.sound.slotsLoaded;
        const std::size_t logged = host_.platform.FileText(host_.module.log.path).size();
        // The walker's and the free camera's ends put back the record saved at their start.
        walking_ = host_.module.pilot.walker.walkingStarted != 0 || host_.module.pilot.freeCamera.started != 0;
        // The block is the one the host's record points to as the message comes.
        eyeBlock_ = host_.memory.Get<std::uint32_t>(SimScene::kViewRecord + kEyeBlockPointer);
        const auto start = std::chrono::steady_clock::now();
        Guarded(true, [&] { HandleHostMessage(host_.module, window, message, wParam, lParam); });
        const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        // Opening the sound device and loading its twelve files (one a frame)
        // read them through the C runtime's buffers: memory taken once after
        // each start, not growth. A dialog opened by a bound key (the sample
        // binds Setup and LoadPreset) is the test double's own bookkeeping,
        // each control an entry of a map: a user's action, not a frame's. So
        // is a line a bound key's command wrote to the log (the free camera's
        // new speed, an empty cockpit view recalled), through the C runtime's
        // file buffers. A bound key that steps through the profiles lists
        // their folder, here through std::filesystem, which takes memory (the
        // module's own listing finds the files into a fixed array).
        if (host_.sound.opens != opens || host_.module.sound.slotsLoaded != slotsLoaded) allocations_ = before;
        if (host_.platform.FileText(host_.module.log.path).size() != logged) allocations_ = before;
        if (host_.dialogs.openings.size() + host_.fileDialogs.shown.size() != dialogs) allocations_ = before;
        if (host_.platform.listings != listings) allocations_ = before;
        return us;
    }

    // Start and stop may open files; a message may not take memory.
    template <class F>
    void Guarded(bool countAllocations, F call)
    {
        inModule_ = true;
        const long before = alloc_count::Allocations();
        call();
        // Every way to the heap is counted, on every thread: the allocator
        // itself is the counter's (tests/support).
        if (countAllocations) allocations_ += alloc_count::Allocations() - before;
        inModule_ = false;
    }

    bool Within(HostAddress a, std::uint32_t size, HostAddress begin, std::uint32_t length) const
    {
        return a >= begin && static_cast<std::uint64_t>(a) + size <= static_cast<std::uint64_t>(begin) + length;
    }

    // The records the module may write: the active view record, the camera
    // location, the walking pilot's eye fields and projection, and the
    // walker's fields in the block the host's view record points to.
    bool Owned(HostAddress a, std::uint32_t size)
    {
        const HostAddress global = SimScene::kGlobalBase;
        if (Within(a, size, SimScene::kViewRecord, kViewRecordSize)) return true;
        if (Within(a, size, global + kGlobalCameraBlockOffset + 0xD50, 0xD66 - 0xD50)) return true;
        if (Within(a, size, global + kGlobalEyePositionOffset, 24)) return true;
        if (Within(a, size, global + kGlobalEyeOrientationOffset, 12)) return true;
        if (Within(a, size, SimScene::kG3dBase + kG3dProjectionOffset, 64)) return true;
        for (const Region& r : kEyeBlockFields) {
            if (eyeBlock_ != 0 && Within(a, size, eyeBlock_ + r.begin, r.size)) return true;
        }
        return false;
    }

    void CheckWrite(HostAddress a, const std::uint8_t* data, const std::uint8_t* before, std::uint32_t size)
    {
        if (!inModule_) return;
        ++writesChecked_;
        if (!Owned(a, size)) {
            if (++outside_ <= 10) {
                std::printf("frame %ld: write of %u bytes at 0x%08X, outside the module's records\n", frame_,
                            static_cast<unsigned>(size), static_cast<unsigned>(a));
            }
            return;
        }
        FloatField fields[kViewRecordFloatFields + 16 + 5];
        ViewRecordFloatFields(SimScene::kViewRecord, fields);
        int count = kViewRecordFloatFields;
        for (int i = 0; i < 16; ++i) fields[count++] = {SimScene::kG3dBase + kG3dProjectionOffset + 4u * i, false};
        namespace wr = walker_record;
        for (std::uint32_t at : {wr::kBlockLatitude, wr::kBlockLongitude, wr::kBlockAltitude, wr::kBlockTileX, wr::kBlockTileY}) {
            if (eyeBlock_ != 0) fields[count++] = {eyeBlock_ + at, true};
        }
        const int bad = NonFiniteFieldsWritten(fields, count, a, data, before, size);
        if (bad != 0 && (nonFinite_ += bad) <= 10) {
            std::printf("frame %ld: %d non-finite value(s) written at 0x%08X\n", frame_, bad, static_cast<unsigned>(a));
        }
        // The pointer to the block is the host's own: the module never changes it.
        if (Within(SimScene::kViewRecord + kEyeBlockPointer, 4, a, size)) {
            const std::uint32_t at = SimScene::kViewRecord + kEyeBlockPointer - a;
            if (std::memcmp(data + at, before + at, 4) != 0 && ++stale_ <= 10) {
                std::printf("frame %ld: the host's block pointer in the view record overwritten\n", frame_);
            }
        }
        // The walk's and the free camera's ends put back the record saved at their start, by design.
        if (a == SimScene::kViewRecord && size == kViewRecordSize && !walking_) {
            const int old = StaleViewRecordBytes(before, data);
            if (old != 0 && ++stale_ <= 10) {
                std::printf("frame %ld: %d byte(s) of a stale copy written over the view record\n", frame_, old);
            }
        }
    }

    SimHost host_;
    SimScene scene_;
    std::mt19937_64 random_;
    std::vector<std::vector<std::uint8_t>> pristine_;
    std::vector<double> times_;
    bool globalMapped_ = true;
    bool inModule_ = false;
    long allocations_ = 0;  // taken while the module handled a message
    bool walking_ = false;  // the walking pilot was out when the message came
    HostAddress eyeBlock_ = 0;  // the host's record pointed there when the message came
    long frame_ = 0;
    int restarts_ = 0;
    long writesChecked_ = 0;
    long nonFinite_ = 0;
    long stale_ = 0;
    long outside_ = 0;
    double slowest_ = 0.0;
    long slowestFrame_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000000;
    const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    std::printf("soak: %ld frames, seed %llu\n", frames, static_cast<unsigned long long>(seed));
    auto* soak = new Soak(seed);
    soak->Run(frames);
    const int result = soak->Report(frames);
    delete soak;
    return result;
}
