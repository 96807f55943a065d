#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "simhost/SimHost.h"
#include "settings/ModuleLog.h"
#include "sound/SoundEffects.h"

using namespace orbisight;
using orbisight::sim::RecordingSoundDevice;
using orbisight::sim::SimHost;
using orbisight::sim::WaveBytes;
using orbisight::sim::WaveSpec;

namespace {

// The fixture's base folder has no trailing backslash, so this is that folder plus the module's
// sub-path. It ends in a backslash because file names are appended as they are.
const std::string kFolder = "C:\\Sim\\Orbisight\\Sound\\";

struct SoundFixture : ::testing::Test {
    SimHost host;
    SoundState& s = host.module.sound;
    RecordingSoundDevice& device = host.sound;

    SoundFixture()
    {
        host.platform.UseTemporaryFolder();
        std::strcpy(host.module.baseFolder, "C:\\Sim");
        host.module.hostMainWindow = 0x1000;
        // The device's thread reads a slot between two questions of the frames.
        device.workPerQuestion = 1;
    }
    void PlaceAll(const WaveSpec& spec = WaveSpec{})
    {
        for (const char* name : kSoundFileNames) host.platform.SetFileText(kFolder + name, WaveBytes(spec));
    }
    void Frame() { UpdateSounds(s, &device, host.platform, host.module.hostMainWindow, host.module.baseFolder); }
    // The device plays on for a while (every fade heard), then a frame.
    void Played()
    {
        for (std::size_t id = 1; id < device.buffers.size(); ++id) {
            device.Advance(id, static_cast<std::uint32_t>(device.buffers[id].data.size() * 3 / 4));
        }
        Frame();
    }
    // The device opened and every slot loaded: the fixture's device reads one between two frames.
    void Opened()
    {
        for (int frame = 0; frame < kSoundSlotCount; ++frame) Frame();
    }
    RecordingSoundDevice::Buffer& Buffer(int slot) { return device.Of(s.soundEffects[slot].sound); }
    int Play(int slot, int loop, int soundOn = 1) { return PlaySoundEffect(s, soundOn, slot, loop); }
    int Stop(int slot, int soundOn = 1) { return StopSoundEffect(s, soundOn, slot); }
};

}  // namespace

TEST_F(SoundFixture, TheDeviceOpensOnTheFirstFrameThatCanAndTheSlotsComeAsTheyAreRead)
{
    PlaceAll();
    device.openFailures = 2;
    // Asking for a device that is not there is dear: after a failure the
    // frames in between leave it alone, across the clock's wrap too.
    host.platform.now = 0xFFFFF000u;
    Frame();
    host.platform.now += kDeviceRetryMilliseconds - 1;
    Frame();
    EXPECT_EQ(1, device.opens);
    host.platform.now += 1;
    Frame();
    EXPECT_EQ(2, device.opens);
    EXPECT_EQ(nullptr, s.soundDevice);
    EXPECT_EQ(0, s.soundEffects[kSoundWind4to9].loaded);
    EXPECT_EQ(0, device.commits);
    EXPECT_EQ(0, Play(kSoundWind4to9, 1));

    host.platform.now += kDeviceRetryMilliseconds;
    Frame();
    EXPECT_EQ(3, device.opens);
    // Each slot is taken as the device's thread has read it (here one between two frames).
    EXPECT_EQ(1, s.soundEffects[0].loaded);
    EXPECT_EQ(0, s.soundEffects[1].loaded);
    for (int frame = 1; frame < kSoundSlotCount; ++frame) Frame();
    EXPECT_EQ(0x1000u, device.window);
    EXPECT_EQ(2, device.primary[0]);
    EXPECT_EQ(22050, device.primary[1]);
    EXPECT_EQ(8, device.primary[2]);
    const std::string file = WaveBytes(WaveSpec{});
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        const SoundEffect& e = s.soundEffects[slot];
        EXPECT_EQ(1, e.loaded) << slot;
        EXPECT_EQ(1.0, e.level);
        const RecordingSoundDevice::Buffer& b = Buffer(slot);
        EXPECT_EQ(kBufferControl3D | kBufferExactCursor, b.flags);
        EXPECT_EQ(Sound3DAlgorithm::HrtfFull, b.algorithm);
        EXPECT_EQ(file.substr(file.size() - b.data.size()), std::string(b.data.begin(), b.data.end())) << slot;
        EXPECT_EQ(0u, b.position);
        EXPECT_EQ(1.0f, b.params.minDistance);
        EXPECT_EQ(1000000000.0f, b.params.maxDistance);
        EXPECT_EQ(kMode3DNormal, b.params.mode);
    }
    Frame();
    EXPECT_EQ(3, device.opens);  // opened once, loaded once
    EXPECT_EQ(kSoundSlotCount, device.commits);  // each slot placed as it came; the last frame had nothing to place
    EXPECT_EQ(kSoundSlotCount + 1, static_cast<int>(device.buffers.size()));
}

// The device is opened off the frame's thread: the frames meanwhile go on
// without sound, ask for no second try, and load the slots once it is there.
TEST_F(SoundFixture, WhileTheDeviceOpensTheFramesGoOnWithoutSound)
{
    PlaceAll();
    device.openPolls = 3;
    device.openFailures = 1;
    host.platform.now = 1000;
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
        host.platform.now += 33;
        EXPECT_EQ(nullptr, s.soundDevice) << frame;
        EXPECT_EQ(0, Play(kSoundWind4to9, 1)) << frame;
    }
    EXPECT_EQ(1, device.opens) << "one try, under way for three frames, then failed";
    // The next try comes five seconds after the last one began, and takes its frames too.
    host.platform.now = 1000 + kDeviceRetryMilliseconds;
    for (int frame = 0; frame < 3; ++frame) {
        Frame();
        host.platform.now += 33;
        EXPECT_EQ(nullptr, s.soundDevice) << frame;
    }
    EXPECT_EQ(2, device.opens);
    Opened();
    EXPECT_EQ(&device, s.soundDevice);
    for (int slot = 0; slot < kSoundSlotCount; ++slot) EXPECT_EQ(1, s.soundEffects[slot].loaded) << slot;
    EXPECT_EQ(1, Play(kSoundWind4to9, 1));
    Frame();
    EXPECT_EQ(2, device.opens);
}

TEST_F(SoundFixture, LevelsPlaceTheSourceAheadOfTheListener)
{
    PlaceAll();
    Opened();
    struct Case { double level; float z; };
    for (const Case c : {Case{0.6, 1.0f}, Case{0.0, 2.2f}, Case{1.0, 0.2f}}) {
        s.soundEffects[kSoundGroundNoise].level = c.level;
        Buffer(kSoundGroundNoise).params.velocity[2] = 5.0f;
        Frame();
        const Sound3DParams& p = Buffer(kSoundGroundNoise).params;
        EXPECT_NEAR(c.z, p.position[2], 1e-6) << c.level;
        EXPECT_EQ(0.0f, p.position[0]);
        EXPECT_EQ(0.0f, p.velocity[2]);
        EXPECT_EQ(1.0f, p.minDistance);  // the rest of the block is kept
    }
    EXPECT_GE(Buffer(kSoundGroundNoise).deferredSets, 3);
}

// A source is placed again only when its level changed, its buffer was filled
// again after a loss, or it was loaded anew; a frame that places nothing
// commits nothing.
TEST_F(SoundFixture, OnlyMovedSourcesArePlaced)
{
    PlaceAll();
    Opened();
    auto sets = [&] {
        int n = 0;
        for (const RecordingSoundDevice::Buffer& b : device.buffers) n += b.deferredSets;
        return n;
    };
    EXPECT_EQ(kSoundSlotCount, sets());
    EXPECT_EQ(kSoundSlotCount, device.commits);  // each as it was loaded
    Frame();
    EXPECT_EQ(kSoundSlotCount, sets());
    EXPECT_EQ(kSoundSlotCount, device.commits);

    struct Step { const char* what; int slot; std::function<void()> change; };
    const Step steps[] = {
        {"level", kSoundWind4to9, [&] { s.soundEffects[kSoundWind4to9].level = 0.5; }},
        {"restored", kSoundWalk, [&] {
             device.Lose(s.soundEffects[kSoundWalk].sound);
             EXPECT_EQ(1, Play(kSoundWalk, 1));
         }},
        {"reloaded", kSoundStress, [&] {
             s.soundEffects[kSoundStress].level = 0.3;
             Frame();
             LoadSoundEffect(s, host.platform, host.module.baseFolder, kSoundStress, "Stress.wav");
         }},
    };
    for (const Step& step : steps) {
        step.change();
        const int before = sets();
        const int commits = device.commits;
        Buffer(step.slot).params.position[2] = 7.0f;
        Frame();
        EXPECT_EQ(before + 1, sets()) << step.what;
        EXPECT_EQ(commits + 1, device.commits) << step.what;
        const double level = s.soundEffects[step.slot].level;
        EXPECT_NEAR(0.2 * ((1.0 - level) * 10.0 + 1.0), Buffer(step.slot).params.position[2], 1e-6) << step.what;
        Frame();
        EXPECT_EQ(before + 1, sets()) << step.what;
        EXPECT_EQ(commits + 1, device.commits) << step.what;
    }

    // A block the device refused is offered again on the next frame.
    s.soundEffects[kSoundRun].level = 0.6;
    Buffer(kSoundRun).has3D = false;
    Frame();
    Buffer(kSoundRun).has3D = true;
    Frame();
    EXPECT_NEAR(1.0f, Buffer(kSoundRun).params.position[2], 1e-6);
    const int placedSets = sets();
    Frame();
    EXPECT_EQ(placedSets, sets());
}

TEST_F(SoundFixture, ABadFileSilencesOnlyItsSlot)
{
    struct Case { const char* name; std::string bytes; };
    WaveSpec stereo; stereo.channels = 2;
    WaveSpec adpcm; adpcm.formatTag = 2; adpcm.bits = 4; adpcm.formatChunkSize = 20;
    WaveSpec deep; deep.bits = 24;
    WaveSpec empty; empty.samples = 0;
    const std::string whole = WaveBytes(WaveSpec{});
    const Case cases[] = {
        {"stereo", WaveBytes(stereo)},
        {"compressed", WaveBytes(adpcm)},
        {"24-bit", WaveBytes(deep)},
        {"empty data", WaveBytes(empty)},
        {"truncated", whole.substr(0, whole.size() - 10)},
        {"damaged", std::string(200, 'x')},
        {"zero bytes", ""},
    };
    for (const Case& c : cases) {
        SimHost fresh;
        fresh.platform.UseTemporaryFolder();
        std::strcpy(fresh.module.baseFolder, "C:\\Sim");
        for (const char* name : kSoundFileNames) fresh.platform.SetFileText(kFolder + name, whole);
        fresh.platform.SetFileText(kFolder + "Stress.wav", c.bytes);
        for (int frame = 0; frame < kSoundSlotCount; ++frame) {
            UpdateSounds(fresh.module.sound, &fresh.sound, fresh.platform, 0x1000, fresh.module.baseFolder);
        }
        SoundState& st = fresh.module.sound;
        EXPECT_EQ(0, st.soundEffects[kSoundStress].loaded) << c.name;
        EXPECT_EQ(0, PlaySoundEffect(st, 1, kSoundStress, 1)) << c.name;
        EXPECT_EQ(0, StopSoundEffect(st, 1, kSoundStress)) << c.name;
        EXPECT_EQ(1, st.soundEffects[kSoundWalk].loaded) << c.name;
        EXPECT_EQ(1, PlaySoundEffect(st, 1, kSoundWalk, 1)) << c.name;
        EXPECT_EQ(1, fresh.sound.PlayingCount()) << c.name;
    }
}

// Headers the device is not documented to take: a rate beyond its range
// crashes some versions' mixer (a divide by zero on its own thread) when the
// sounds are first set up. Each such file is refused, said in the log, and
// the other slots play on.
TEST_F(SoundFixture, AFormatTheDeviceDoesNotTakeIsRefusedAndLogged)
{
    struct Case {
        const char* name;
        WaveSpec spec;
        const char* logged;
    };
    auto spec = [](std::uint32_t rate, std::uint32_t byteRate, std::uint32_t samples = 64, std::uint16_t bits = 16) {
        WaveSpec w;
        w.rate = rate;
        w.byteRate = byteRate;
        w.samples = samples;
        w.bits = bits;
        return w;
    };
    const Case cases[] = {
        {"4 GHz, its byte rate wrapped", spec(4000000000u, 0xDCD65000u), "sample rate outside"},
        {"100 MHz", spec(100000000u, 0), "sample rate outside"},
        {"200001 Hz", spec(200001, 0), "sample rate outside"},
        {"99 Hz", spec(99, 0), "sample rate outside"},
        {"a byte rate that does not match", spec(22050, 22050), "byte rate other than"},
        {"no data", spec(22050, 0, 0), "no sound data"},
        {"stereo", [] { WaveSpec w; w.channels = 2; return w; }(), "not mono"},
    };
    for (const Case& c : cases) {
        SimHost fresh;
        fresh.platform.UseTemporaryFolder();
        std::strcpy(fresh.module.baseFolder, "C:\\Sim");
        ModuleLog log{};
        OpenModuleLog(log, fresh.platform, "C:\\Sim");
        fresh.module.sound.log = &log;
        for (const char* name : kSoundFileNames) fresh.platform.SetFileText(kFolder + name, WaveBytes(WaveSpec{}));
        fresh.platform.SetFileText(kFolder + "Ground Noise.wav", WaveBytes(c.spec));
        for (int frame = 0; frame < kSoundSlotCount; ++frame) {
            UpdateSounds(fresh.module.sound, &fresh.sound, fresh.platform, 0x1000, fresh.module.baseFolder);
        }
        SoundState& st = fresh.module.sound;
        EXPECT_EQ(0, st.soundEffects[kSoundGroundNoise].loaded) << c.name;
        EXPECT_EQ(0, fresh.sound.outOfRange) << c.name;
        for (const auto& b : fresh.sound.buffers) {
            if (b.data.empty()) continue;  // the unused first entry
            EXPECT_EQ(22050u, b.format.samplesPerSecond) << c.name << ": the device never saw the file";
            EXPECT_EQ(1u, b.format.channels) << c.name;
        }
        for (int slot = 0; slot < kSoundSlotCount; ++slot) {
            if (slot != kSoundGroundNoise) {
                EXPECT_EQ(1, st.soundEffects[slot].loaded) << c.name << " " << slot;
            }
        }
        const std::string logged = fresh.platform.FileText("C:\\Sim\\Orbisight.log");
        EXPECT_NE(std::string::npos, logged.find("Ground Noise.wav refused")) << c.name << ": " << logged;
        EXPECT_NE(std::string::npos, logged.find(c.logged)) << c.name << ": " << logged;
    }

    // The edges of the range play, and so does data shorter than the device's
    // smallest buffer (the rest of the buffer is silence).
    for (const WaveSpec& w : {spec(100, 0), spec(200000, 0), spec(22050, 0, 1, 8)}) {
        SimHost fresh;
        fresh.platform.UseTemporaryFolder();
        std::strcpy(fresh.module.baseFolder, "C:\\Sim");
        for (const char* name : kSoundFileNames) fresh.platform.SetFileText(kFolder + name, WaveBytes(w));
        for (int frame = 0; frame < kSoundSlotCount; ++frame) {
            UpdateSounds(fresh.module.sound, &fresh.sound, fresh.platform, 0x1000, fresh.module.baseFolder);
        }
        EXPECT_EQ(1, fresh.module.sound.soundEffects[kSoundGroundNoise].loaded) << w.rate;
        EXPECT_GE(fresh.sound.Of(fresh.module.sound.soundEffects[kSoundGroundNoise].sound).data.size(), kDeviceBufferMinimum);
        EXPECT_EQ(0, fresh.sound.outOfRange) << w.rate;
    }
}

// A mono 16-bit file in the extensible form (as many editors save it) plays
// in its slot as the PCM it holds; one of floating-point samples is refused,
// and the log says why.
TEST_F(SoundFixture, AnExtensibleFileOfPcmPlaysAndAnotherIsRefusedForItsSubFormat)
{
    auto extensible = [](char subFormat) {
        WaveSpec w;
        w.formatTag = 0xFFFE;
        w.formatChunkSize = 40;
        std::string bytes = WaveBytes(w);
        const std::string extension = std::string("\x16\x00\x10\x00\x04\x00\x00\x00", 8) + subFormat +
                                      std::string("\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 15);
        return bytes.replace(36, extension.size(), extension);  // after the format's first 16 bytes
    };
    struct Case { const char* name; char subFormat; bool loads; };
    for (const Case& c : {Case{"PCM", '\x01', true}, Case{"floating point", '\x03', false}}) {
        SimHost fresh;
        fresh.platform.UseTemporaryFolder();
        std::strcpy(fresh.module.baseFolder, "C:\\Sim");
        ModuleLog log{};
        OpenModuleLog(log, fresh.platform, "C:\\Sim");
        fresh.module.sound.log = &log;
        for (const char* name : kSoundFileNames) fresh.platform.SetFileText(kFolder + name, WaveBytes(WaveSpec{}));
        fresh.platform.SetFileText(kFolder + "Walk.wav", extensible(c.subFormat));
        for (int frame = 0; frame < kSoundSlotCount; ++frame) {
            UpdateSounds(fresh.module.sound, &fresh.sound, fresh.platform, 0x1000, fresh.module.baseFolder);
        }
        SoundState& st = fresh.module.sound;
        EXPECT_EQ(c.loads ? 1 : 0, st.soundEffects[kSoundWalk].loaded) << c.name;
        const std::string logged = fresh.platform.FileText("C:\\Sim\\Orbisight.log");
        if (c.loads) {
            const auto& format = fresh.sound.Of(st.soundEffects[kSoundWalk].sound).format;
            EXPECT_EQ(kWaveFormatPcm, format.formatTag) << c.name;
            EXPECT_EQ(16, format.bitsPerSample) << c.name;
            EXPECT_EQ(std::string::npos, logged.find("Walk.wav")) << c.name << ": " << logged;
        } else {
            EXPECT_NE(std::string::npos, logged.find("Walk.wav refused (an extensible format whose sub-format is not PCM"))
                << c.name << ": " << logged;
        }
    }
}

TEST_F(SoundFixture, NoSoundWithoutItsFolderOrWithoutVirtualisation)
{
    Opened();  // the folder is missing
    ASSERT_NE(nullptr, s.soundDevice);
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        EXPECT_EQ(0, s.soundEffects[slot].loaded);
        EXPECT_EQ(0, Play(slot, 0));
    }
    EXPECT_EQ(0, device.PlayingCount());

    SimHost other;
    other.platform.UseTemporaryFolder();
    std::strcpy(other.module.baseFolder, "C:\\Sim");
    for (const char* name : kSoundFileNames) other.platform.SetFileText(kFolder + name, WaveBytes(WaveSpec{}));
    other.sound.createAnswer = BufferCreation::CreatedWithoutVirtualization;
    for (int frame = 0; frame < kSoundSlotCount; ++frame) {
        UpdateSounds(other.module.sound, &other.sound, other.platform, 0x1000, other.module.baseFolder);
    }
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        EXPECT_EQ(0, other.module.sound.soundEffects[slot].loaded);
        EXPECT_TRUE(other.sound.Of(slot + 1).released) << slot;  // nothing left behind
    }
}

TEST_F(SoundFixture, WithoutListenerOr3DControlSoundsPlayUnplaced)
{
    PlaceAll();
    device.noListener = true;
    device.no3D = true;
    Opened();
    Frame();
    EXPECT_EQ(0, device.commits);
    EXPECT_EQ(0, s.soundEffects[kSoundWalk].buffer3d);
    EXPECT_EQ(1, Play(kSoundWalk, 1));
    EXPECT_TRUE(Buffer(kSoundWalk).playing);
    EXPECT_EQ(0.0f, Buffer(kSoundWalk).params.position[2]);
}

TEST_F(SoundFixture, OneStartPerLoopAndOncePlaysAreNeverCut)
{
    PlaceAll();
    Opened();
    EXPECT_EQ(1, Play(kSoundWind4to9, 1));
    EXPECT_EQ(1, Play(kSoundWind4to9, 1));
    EXPECT_EQ(1, Buffer(kSoundWind4to9).plays);
    EXPECT_TRUE(Buffer(kSoundWind4to9).looping);
    EXPECT_EQ(kSoundLooping, s.soundEffects[kSoundWind4to9].state);
    EXPECT_EQ(1, Stop(kSoundWind4to9));
    Played();
    EXPECT_EQ(1, Buffer(kSoundWind4to9).stops);
    EXPECT_EQ(0u, Buffer(kSoundWind4to9).position);  // rewound
    EXPECT_EQ(kSoundStopped, s.soundEffects[kSoundWind4to9].state);
    EXPECT_EQ(1, Stop(kSoundWind4to9));
    EXPECT_EQ(1, Buffer(kSoundWind4to9).stops);  // a stopped loop is not stopped again
    EXPECT_EQ(1, Play(kSoundWind4to9, 1));
    EXPECT_EQ(2, Buffer(kSoundWind4to9).plays);

    EXPECT_EQ(1, Play(kSoundScreech1, 0));
    EXPECT_EQ(1, Play(kSoundScreech1, 0));  // goes on from where it is
    EXPECT_EQ(1, Buffer(kSoundScreech1).plays);
    EXPECT_EQ(1, Stop(kSoundScreech1));
    EXPECT_EQ(0, Buffer(kSoundScreech1).stops);
    EXPECT_EQ(kSoundPlayedOnce, s.soundEffects[kSoundScreech1].state);
    EXPECT_EQ(0, Play(kSoundSlotCount, 0));
    EXPECT_EQ(0, Play(-1, 0));
}

TEST_F(SoundFixture, SoundOffAndOnAgain)
{
    PlaceAll();
    Opened();
    Play(kSoundWind10toX, 1);
    Play(kSoundScreech1, 0);   // still sounding when sound goes off
    Play(kSoundTurbulence1, 0);
    device.Of(s.soundEffects[kSoundTurbulence1].sound).playing = false;  // ended long ago

    EXPECT_EQ(0, StopAllSounds(s, 1));
    EXPECT_EQ(2, device.PlayingCount());
    Buffer(kSoundWind10toX).position = 100;
    EXPECT_EQ(1, StopAllSounds(s, 0));
    Played();
    EXPECT_EQ(0, device.PlayingCount());
    // Stopped where its fade began (past the write cursor then), not rewound.
    const RecordingSoundDevice::Buffer& wind = Buffer(kSoundWind10toX);
    EXPECT_EQ((100u + device.writeLead + wind.data.size() / 4) % wind.data.size(), wind.position);
    EXPECT_EQ(kSoundLooping, s.soundEffects[kSoundWind10toX].state);

    // Requests while sound is off are kept but not heard.
    EXPECT_EQ(1, Play(kSoundWalk, 1, 0));
    EXPECT_EQ(1, Play(kSoundWalk, 1, 0));
    EXPECT_EQ(0, Buffer(kSoundWalk).plays);
    EXPECT_EQ(1, Play(kSoundGroundNoise, 1, 0));
    EXPECT_EQ(1, Stop(kSoundGroundNoise, 0));
    EXPECT_EQ(0, Buffer(kSoundGroundNoise).stops);

    EXPECT_EQ(0, ResumeAllSounds(s, 0));
    EXPECT_EQ(1, ResumeAllSounds(s, 1));
    EXPECT_TRUE(Buffer(kSoundWind10toX).playing && Buffer(kSoundWind10toX).looping);
    EXPECT_TRUE(Buffer(kSoundWalk).playing && Buffer(kSoundWalk).looping);
    EXPECT_TRUE(Buffer(kSoundScreech1).playing && !Buffer(kSoundScreech1).looping);
    EXPECT_FALSE(Buffer(kSoundTurbulence1).playing);  // no knock from minutes ago
    EXPECT_FALSE(Buffer(kSoundGroundNoise).playing);
    EXPECT_EQ(3, device.PlayingCount());
}

TEST_F(SoundFixture, ALostBufferIsRestoredAFewTimesAFrameAndRefilledWithSilence)
{
    struct Case { std::uint16_t bits; std::uint8_t silence; };
    for (const Case c : {Case{8, 128}, Case{16, 0}}) {
        SimHost h;
        h.platform.UseTemporaryFolder();
        std::strcpy(h.module.baseFolder, "C:\\Sim");
        WaveSpec spec;
        spec.bits = c.bits;
        spec.samples = 9000;  // more than one fill chunk and more than the file cache
        const std::string whole = WaveBytes(spec);
        for (const char* name : kSoundFileNames) h.platform.SetFileText(kFolder + name, whole);
        SoundState& st = h.module.sound;
        for (int frame = 0; frame < kSoundSlotCount; ++frame) UpdateSounds(st, &h.sound, h.platform, 0x1000, h.module.baseFolder);
        const SoundBufferId id = st.soundEffects[kSoundWalk].sound;

        h.sound.Lose(id);
        h.sound.restoreStillLost = 100;  // another program holds the device
        EXPECT_EQ(0, PlaySoundEffect(st, 1, kSoundWalk, 1)) << c.bits;
        EXPECT_EQ(kRestoreAttemptsPerFrame, h.sound.Of(id).restores);
        EXPECT_EQ(0, st.soundEffects[kSoundWalk].looping);  // the next request tries again
        EXPECT_EQ(0, PlaySoundEffect(st, 1, kSoundWalk, 1));
        EXPECT_EQ(kRestoreAttemptsPerFrame, h.sound.Of(id).restores);  // this frame's tries are spent

        // The refill is the sound as it was read, whatever became of the file
        // since: nothing is read on a frame.
        const std::size_t dataBytes = h.sound.Of(id).data.size();
        h.platform.SetFileText(kFolder + "Walk.wav", whole.substr(0, whole.size() - 100));
        h.sound.restoreStillLost = 1;
        UpdateSounds(st, &h.sound, h.platform, 0x1000, h.module.baseFolder);
        EXPECT_EQ(1, PlaySoundEffect(st, 1, kSoundWalk, 1)) << c.bits;
        const RecordingSoundDevice::Buffer& b = h.sound.Of(id);
        EXPECT_EQ(kRestoreAttemptsPerFrame + 2, b.restores);
        EXPECT_TRUE(b.playing);
        ASSERT_EQ(dataBytes, b.data.size());
        // Its start faded in, put back as it was once played.
        EXPECT_NE(whole.substr(whole.size() - dataBytes), std::string(b.data.begin(), b.data.end())) << c.bits;
        h.sound.Advance(id, static_cast<std::uint32_t>(dataBytes / 2));
        UpdateSounds(st, &h.sound, h.platform, 0x1000, h.module.baseFolder);
        EXPECT_EQ(whole.substr(whole.size() - dataBytes), std::string(b.data.begin(), b.data.end())) << c.bits;
    }
}

TEST_F(SoundFixture, ARestoreThatFailsOutrightStopsTrying)
{
    PlaceAll();
    Opened();
    device.Lose(s.soundEffects[kSoundStress].sound);
    device.restoreFails = true;
    EXPECT_EQ(0, Play(kSoundStress, 1));
    EXPECT_EQ(1, Buffer(kSoundStress).restores);
    EXPECT_EQ(1, Play(kSoundWalk, 1));  // the other buffers are fine
}

#ifdef ORBISIGHT_SOURCE_DIR
// The package's own files, as make package leaves them in dist/.
TEST(ShippedSounds, EverySlotLoads)
{
    const std::string dist = std::string(ORBISIGHT_SOURCE_DIR) + "/dist";
    SimHost host;
    host.platform.fileRoot = dist;
    if (!host.platform.FileExists("\\Orbisight\\Sound\\Walk.wav")) GTEST_SKIP() << "no package in " << dist;
    for (int frame = 0; frame < kSoundSlotCount; ++frame) UpdateSounds(host.module.sound, &host.sound, host.platform, 0x1000, ".");
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        EXPECT_EQ(1, host.module.sound.soundEffects[slot].loaded) << kSoundFileNames[slot];
        EXPECT_EQ(22050u, host.sound.Of(host.module.sound.soundEffects[slot].sound).format.samplesPerSecond);
    }
}
#endif

// The device's thread reads the slots; the frames take each one as soon as it
// is done and never wait for the rest.
TEST_F(SoundFixture, EachSlotIsTakenAsSoonAsItIsRead)
{
    PlaceAll();
    device.workPerQuestion = 5;
    Frame();
    EXPECT_EQ(1, device.workBegun);
    for (int slot = 0; slot < kSoundSlotCount; ++slot) EXPECT_EQ(slot < 5 ? 1 : 0, s.soundEffects[slot].loaded) << slot;
    EXPECT_EQ(1, Play(kSoundWind4to9, 1));
    EXPECT_EQ(0, Play(kSoundGroundNoise, 1));  // not read yet
    Frame();
    Frame();
    for (int slot = 0; slot < kSoundSlotCount; ++slot) EXPECT_EQ(1, s.soundEffects[slot].loaded) << slot;
    EXPECT_EQ(1, device.workBegun);
    EXPECT_EQ(kSoundSlotCount, s.slotsLoaded);
}

// A sound begun or cut at full loudness clicks: every start fades in from
// silence, and a stop fades out ahead of the device's write cursor and stops
// the buffer only once that fade has been played.
TEST_F(SoundFixture, StartsAndStopsGoThroughAFade)
{
    struct Case { std::uint16_t bits; int silence; };
    for (const Case c : {Case{16, 0}, Case{8, 128}}) {
        SimHost h;
        h.platform.UseTemporaryFolder();
        std::strcpy(h.module.baseFolder, "C:\\Sim");
        WaveSpec spec;
        spec.bits = c.bits;
        spec.samples = 22050;  // a second: fades of 30 and 10 ms
        const std::string file = WaveBytes(spec);
        for (const char* name : kSoundFileNames) h.platform.SetFileText(kFolder + name, file);
        SoundState& st = h.module.sound;
        auto frame = [&] { UpdateSounds(st, &h.sound, h.platform, 0x1000, h.module.baseFolder); };
        frame();
        const SoundBufferId id = st.soundEffects[kSoundGroundNoise].sound;
        RecordingSoundDevice::Buffer& b = h.sound.Of(id);
        const std::string sound = file.substr(file.size() - b.data.size());
        const std::uint32_t block = c.bits / 8;
        auto sample = [&](const auto& bytes, std::uint32_t at) {
            return c.bits == 8 ? static_cast<int>(static_cast<unsigned char>(bytes[at])) - 128
                               : static_cast<int>(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                                           static_cast<unsigned char>(bytes[at + 1]) << 8));
        };
        const std::uint32_t fadeIn = 661 * block;  // 30 ms at 22050 Hz
        const std::uint32_t fadeOut = 220 * block;  // 10 ms
        const std::uint32_t lead = 441 * block;     // 20 ms past the write cursor

        ASSERT_EQ(1, PlaySoundEffect(st, 1, kSoundGroundNoise, 1));
        EXPECT_EQ(c.silence, static_cast<unsigned char>(b.data[0])) << c.bits;
        EXPECT_EQ(sound.substr(fadeIn), std::string(b.data.begin() + fadeIn, b.data.end())) << c.bits;
        h.sound.Advance(id, fadeIn + block);
        frame();
        EXPECT_EQ(sound, std::string(b.data.begin(), b.data.end())) << "the fade-in put back once played, " << c.bits;

        b.position = 4000 * block;
        ASSERT_EQ(1, StopSoundEffect(st, 1, kSoundGroundNoise));
        const std::uint32_t at = b.position + h.sound.writeLead + lead;
        EXPECT_TRUE(b.playing) << "not cut while the fade plays, " << c.bits;
        EXPECT_EQ(sound.substr(0, at), std::string(b.data.begin(), b.data.begin() + at)) << "untouched up to it, " << c.bits;
        // From the write cursor on: the sound, fading from where it is to silence.
        EXPECT_NEAR(sample(sound, at), sample(b.data, at), std::abs(sample(sound, at)) / 1000 + 1) << c.bits;
        EXPECT_EQ(0, sample(b.data, at + fadeOut - block)) << c.bits;
        EXPECT_EQ(c.silence, static_cast<unsigned char>(b.data.back())) << c.bits;
        // Asked to play again while fading out: it plays once the stop is done.
        PlaySoundEffect(st, 1, kSoundGroundNoise, 1);
        frame();
        EXPECT_EQ(1, b.plays);
        h.sound.Advance(id, h.sound.writeLead + lead + fadeOut);
        frame();
        EXPECT_EQ(1, b.stops) << c.bits;
        EXPECT_EQ(2, b.plays) << c.bits;
        EXPECT_TRUE(b.playing && b.looping) << c.bits;
        EXPECT_EQ(0u, b.position) << "rewound by the stop, " << c.bits;
        EXPECT_EQ(c.silence, static_cast<unsigned char>(b.data[0])) << "faded in again, " << c.bits;
        EXPECT_EQ(sound.substr(fadeIn), std::string(b.data.begin() + fadeIn, b.data.end())) << c.bits;

        // Stopped again while it still fades in: the fade out starts from
        // where the sound is, near silence, not from the sound at full.
        ASSERT_EQ(1, StopSoundEffect(st, 1, kSoundGroundNoise));
        const std::uint32_t early = h.sound.writeLead + lead;
        const double risen = 0.5 - 0.5 * std::cos(3.14159265358979 * (early / block) / (fadeIn / block));
        ASSERT_LT(risen, 0.9);
        EXPECT_NEAR(sample(sound, early) * risen, sample(b.data, early), std::abs(sample(sound, early)) / 100 + 2)
            << c.bits;
        h.sound.Advance(id, h.sound.writeLead + lead + fadeOut);
        frame();
        EXPECT_FALSE(b.playing) << c.bits;
        EXPECT_EQ(sound, std::string(b.data.begin(), b.data.end())) << "all put back, " << c.bits;
    }
}

// The stop at unload is a stop like any other: what plays fades out before
// the device gives the buffers back.
TEST_F(SoundFixture, TheStopAtUnloadFadesOutWhatPlays)
{
    WaveSpec spec;
    spec.samples = 22050;
    PlaceAll(spec);
    Opened();
    Play(kSoundGroundNoise, 1);
    Played();
    RecordingSoundDevice::Buffer& b = Buffer(kSoundGroundNoise);
    const std::uint32_t at = b.position + device.writeLead;
    const std::string file = WaveBytes(spec);
    const std::string sound = file.substr(file.size() - b.data.size());
    ASSERT_NE(0, sound[at + 2000]);
    CloseSounds(s, &device);
    EXPECT_TRUE(b.released);
    EXPECT_EQ(1, device.closes);
    EXPECT_EQ(0, b.data[at + 2000]) << "silence after the fade";
    EXPECT_EQ(0, b.data.back());
}

// Where the fade comes to lie decides how the loop ends: before the buffer's
// end it ends there by itself; past it (or over it) the loop must come round
// once more, so it keeps looping and all but what is about to play is silent.
TEST_F(SoundFixture, AStopNearTheBuffersEndLetsTheLoopComeRound)
{
    WaveSpec spec;
    spec.samples = 22050;
    PlaceAll(spec);
    Opened();
    Play(kSoundGroundNoise, 1);
    Played();
    RecordingSoundDevice::Buffer& b = Buffer(kSoundGroundNoise);
    const std::string file = WaveBytes(spec);
    const std::string sound = file.substr(file.size() - b.data.size());
    const auto size = static_cast<std::uint32_t>(b.data.size());
    const std::uint32_t lead = 882;  // 20 ms of 16-bit samples
    struct Case { const char* what; std::uint32_t play; bool looping; };
    for (const Case c : {Case{"well before the end", 1000, false}, Case{"the fade past the end", size - 500, true},
                         Case{"the fade over the end", size - lead - 100, true}}) {
        b.position = c.play;
        ASSERT_EQ(1, Stop(kSoundGroundNoise)) << c.what;
        EXPECT_EQ(c.looping, b.looping) << c.what;
        const std::uint32_t upTo = (c.play + device.writeLead + lead) % size;
        // What plays next is left as it was, whichever way round it lies.
        for (std::uint32_t i = c.play; i != upTo; i = (i + 1) % size) {
            ASSERT_EQ(sound[i], b.data[i]) << c.what << " " << i;
        }
        if (c.looping) {
            EXPECT_EQ(0, b.data[(c.play + size - 2) % size]) << "silent round to it, " << c.what;
        }
        Played();
        Played();
        EXPECT_FALSE(b.playing) << c.what;
        EXPECT_EQ(sound, std::string(b.data.begin(), b.data.end())) << c.what;
        Play(kSoundGroundNoise, 1);
        Played();
    }
}

// The frame's thread held up between reading the cursors and writing the stop
// (a busy machine) finds the device already past where the fade was to
// begin: it has mixed the sound there as it was, and would go on into the
// silence written after the fade, a click. The stop then fades again from
// where the device is now, and the sound plays on unbroken up to that fade.
TEST_F(SoundFixture, AStopOvertakenWhileItIsWrittenFadesFromWhereTheDeviceIsNow)
{
    WaveSpec spec;
    spec.samples = 22050;
    PlaceAll(spec);
    Opened();
    Play(kSoundGroundNoise, 1);
    Played();
    RecordingSoundDevice::Buffer& b = Buffer(kSoundGroundNoise);
    const std::string file = WaveBytes(spec);
    const std::string sound = file.substr(file.size() - b.data.size());
    const std::uint32_t lead = 882;     // 20 ms of 16-bit samples past the write cursor
    const std::uint32_t fadeOut = 440;  // 10 ms
    b.position = 1000;
    device.heldBeforeWrite = device.writeLead + lead + 400;
    ASSERT_EQ(1, Stop(kSoundGroundNoise));
    const std::uint32_t now = b.position;
    ASSERT_EQ(1000u + device.writeLead + lead + 400, now);
    const std::uint32_t at = now + device.writeLead + lead;
    for (std::uint32_t i = now; i < at; ++i) ASSERT_EQ(sound[i], b.data[i]) << "the sound goes on at " << i;
    EXPECT_NE(0, b.data[at + 1]) << "fading from there";
    EXPECT_EQ(0, b.data[at + fadeOut + 1]) << "silent after the fade";
    Played();
    Played();
    EXPECT_FALSE(b.playing);
    EXPECT_EQ(sound, std::string(b.data.begin(), b.data.end())) << "all put back";
}
