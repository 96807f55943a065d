// What the sound slots cost: reading one file into its buffer (the device's
// thread's work, off the frame), handing a slot read to the frame, the frame's
// own sound work with loops playing, and a stop's fade written on the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/HeapPerTick.h"
#include "simhost/SimHost.h"
#include "sound/SoundEffects.h"

using namespace orbisight;
using namespace orbisight::sim;

namespace {

const std::string kSoundFolder = "C:\\Sim\\Orbisight\\Sound\\";

// Two seconds of mono 16-bit sound at 22050 Hz: the shipped files' size.
struct SoundHost {
    SimHost host;
    SoundState& s = host.module.sound;

    SoundHost()
    {
        host.platform.UseTemporaryFolder();
        std::strcpy(host.module.baseFolder, "C:\\Sim");
        WaveSpec spec;
        spec.samples = 44100;
        const std::string file = WaveBytes(spec);
        for (const char* name : kSoundFileNames) host.platform.SetFileText(kSoundFolder + name, file);
    }
    void Frame() { UpdateSounds(s, &host.sound, host.platform, 0x1000, host.module.baseFolder); }
    ~SoundHost() { CloseSounds(s, &host.sound); }
};

// The work that used to be a frame's, one slot a frame: now the device's thread's.
void BM_ReadSoundSlot(benchmark::State& state)
{
    SoundHost h;
    h.Frame();
    SoundLoad load{};
    for (auto _ : state) {
        ReadSoundSlot(load, h.host.sound, h.host.platform, h.host.module.baseFolder, kSoundFileNames[kSoundWalk]);
        benchmark::DoNotOptimize(load.made);
        state.PauseTiming();
        DestroySoundBuffer(load.buffer, h.host.sound);
        h.host.sound.buffers.resize(h.host.sound.buffers.size() - 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadSoundSlot);

// What the frame pays when a slot read on the device's thread is handed over.
void BM_TakeSoundSlot(benchmark::State& state)
{
    SoundHost h;
    h.Frame();
    HeapPerTick heap(state, "heap/iter");
    for (auto _ : state) {
        state.PauseTiming();
        heap.Pause();
        ReadSoundSlot(h.s.loads[kSoundWalk], h.host.sound, h.host.platform, h.host.module.baseFolder,
                      kSoundFileNames[kSoundWalk]);
        heap.Resume();
        state.ResumeTiming();
        TakeSoundSlot(h.s, kSoundWalk);
    }
}
// Each iteration leaves the test device one more buffer: a bounded count.
BENCHMARK(BM_TakeSoundSlot)->Iterations(2000);

// A steady frame's sound work: four loops playing, their fades done.
void BM_SoundFrameWithLoops(benchmark::State& state)
{
    SoundHost h;
    h.Frame();
    for (int slot : {kSoundWind4to9, kSoundStress, kSoundGroundNoise, kSoundOverspeedNoise}) {
        PlaySoundEffect(h.s, 1, slot, 1);
    }
    h.host.sound.AdvanceAll(8192);
    h.Frame();
    const HeapPerTick heap(state, "heap/iter");
    for (auto _ : state) {
        h.Frame();
        for (int slot : {kSoundWind4to9, kSoundStress, kSoundGroundNoise, kSoundOverspeedNoise}) {
            PlaySoundEffect(h.s, 1, slot, 1);
        }
    }
}
BENCHMARK(BM_SoundFrameWithLoops);

// A loop stopped: its fade and the silence after it written on the frame,
// then the frame that finds it heard and puts the sound back.
void BM_StopThroughFade(benchmark::State& state)
{
    SoundHost h;
    h.Frame();
    const HeapPerTick heap(state, "heap/iter");
    for (auto _ : state) {
        state.PauseTiming();
        PlaySoundEffect(h.s, 1, kSoundGroundNoise, 1);
        h.host.sound.AdvanceAll(8192);
        h.Frame();
        state.ResumeTiming();
        StopSoundEffect(h.s, 1, kSoundGroundNoise);
        h.host.sound.AdvanceAll(8192);
        h.Frame();
    }
}
BENCHMARK(BM_StopThroughFade);

}  // namespace
