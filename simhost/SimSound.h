#pragma once
// A sound device for the tests: it keeps every buffer's bytes, play state and
// 3D block, counts what was asked of it, and answers from a script (a device
// that will not open, no listener, buffers that get lost...).
#include <cstdint>
#include <string>
#include <vector>

#include "ports/SoundDevice.h"

namespace orbisight::sim {

class RecordingSoundDevice final : public SoundDevice {
public:
    struct Buffer {
        WaveFormat format;
        std::uint32_t flags;
        Sound3DAlgorithm algorithm;
        std::vector<std::uint8_t> data;
        bool playing = false;
        bool looping = false;
        bool lost = false;
        bool has3D = false;
        bool released = false;
        std::uint32_t position = 0;  // the play cursor: moved by Advance, SetPlayPosition and Rewind
        Sound3DParams params{};
        int plays = 0;  // starts: a play asked of a buffer already playing only changes its flags
        int stops = 0;
        int restores = 0;
        int deferredSets = 0;
    };

    // The try is made at once, on the caller's thread (the Windows adapter's
    // thread is not played); openPolls makes it stay under way for as many
    // questions.
    void BeginOpen(WindowHandle window, int channels, std::uint32_t samplesPerSecond, int bitsPerSample) override;
    DeviceOpening OpenProgress() override;
    // Gives back every buffer, the listener and the device, as the real one does.
    void Close() override;
    // The work is done on the caller's thread, as the frames ask how far it
    // is: workPerQuestion items a question (0: all of it at the first).
    void BeginWork(const SoundDeviceWork& work) override;
    int WorkDone() override;
    bool OpenListener() override;
    void CommitDeferredSettings() override { ++commits; }
    BufferCreation CreateBuffer(const WaveFormat& format, std::uint32_t size, std::uint32_t flags,
                                Sound3DAlgorithm algorithm, SoundBufferId* id) override;
    bool Write(SoundBufferId id, std::uint32_t offset, const void* data, std::uint32_t size) override;
    bool IsPlaying(SoundBufferId id) override { return Of(id).playing; }
    bool IsLost(SoundBufferId id) override { return Of(id).lost; }
    RestoreAnswer Restore(SoundBufferId id) override;
    bool Play(SoundBufferId id, std::uint32_t priority, bool looping) override;
    void Stop(SoundBufferId id) override;
    void Rewind(SoundBufferId id) override { Of(id).position = 0; }
    bool Cursors(SoundBufferId id, std::uint32_t* play, std::uint32_t* write) override;
    void SetPlayPosition(SoundBufferId id, std::uint32_t offset) override;
    bool Open3D(SoundBufferId id) override;
    void Close3D(SoundBufferId id) override { Of(id).has3D = false; }
    bool Get3DParams(SoundBufferId id, Sound3DParams* params) override;
    bool Set3DParams(SoundBufferId id, const Sound3DParams& params, bool deferred) override;
    void Release(SoundBufferId id) override { Of(id).released = true; }

    Buffer& Of(SoundBufferId id);
    // Every once-played buffer reaches its end.
    void FinishOncePlays();
    // The device plays bytes of the buffer on: a loop wraps round, a once-play
    // stops at the end.
    void Advance(SoundBufferId id, std::uint32_t bytes);
    void AdvanceAll(std::uint32_t bytes);
    // The device takes the buffer's memory back, as when another program grabs it.
    void Lose(SoundBufferId id);
    // Buffers that are playing now and not released.
    int PlayingCount() const;
    // Buffers made and not yet given back.
    int HeldCount() const;
    bool DeviceOpen() const { return opening_ == DeviceOpening::Open; }

    std::vector<Buffer> buffers;  // id = index + 1; index 0 stays unused
    // Calls that handed the device a value it is not documented to take (a
    // format or size out of its ranges, a 3D block with a value out of its
    // range, a priority on a buffer that has none): the real one may fail,
    // or take the process down.
    int outOfRange = 0;
    int opens = 0;
    int closes = 0;
    int listenerRequests = 0;
    bool listenerOpen = false;  // given and not yet given back
    int commits = 0;
    WindowHandle window = 0;
    int primary[3] = {0, 0, 0};  // channels, rate, bits asked for

    // The script.
    int openFailures = 0;  // that many tries fail first
    int openPolls = 0;     // questions each try stays under way for
    int workPerQuestion = 0;
    int workBegun = 0;
    std::uint32_t writeLead = 8;  // bytes from the play cursor to the write cursor while playing
    // The caller's thread held up before its next write (a busy machine): every
    // playing buffer plays on this many bytes first, once.
    std::uint32_t heldBeforeWrite = 0;
    int progressQuestions = 0;
    bool noListener = false;
    bool no3D = false;
    BufferCreation createAnswer = BufferCreation::Created;
    bool writeFails = false;
    int restoreStillLost = 0;  // Restore answers "still lost" that many times first
    bool restoreFails = false;
    bool playFails = false;

private:
    Buffer none_;  // what an unknown id reads as
    DeviceOpening opening_ = DeviceOpening::Failed;
    int pollsLeft_ = 0;
    SoundDeviceWork work_{};
    int workDone_ = 0;
};

// A RIFF/WAVE file's bytes, for placing in the simulated host's files.
struct WaveSpec {
    std::uint16_t formatTag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t samples = 64;
    std::uint32_t formatChunkSize = 16;
    std::uint32_t byteRate = 0;  // 0: rate x block alignment, as it should be
};
std::string WaveBytes(const WaveSpec& spec);

}  // namespace orbisight::sim
