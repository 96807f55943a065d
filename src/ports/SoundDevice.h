#pragma once
// The sound card as the module needs it: one device with a listener, and
// secondary buffers that are filled with PCM data, played, stopped, rewound and
// placed in 3D. The Windows adapter is DirectSound 8; the tests record the calls.
#include <cstdint>

#include "ports/Platform.h"

namespace orbisight {

// A buffer the device made; 0 is none.
using SoundBufferId = std::uintptr_t;

// The wave format as a RIFF "fmt " chunk carries it (extraSize is 0 for PCM).
struct WaveFormat {
    std::uint16_t formatTag;
    std::uint16_t channels;
    std::uint32_t samplesPerSecond;
    std::uint32_t averageBytesPerSecond;
    std::uint16_t blockAlign;
    std::uint16_t bitsPerSample;
    std::uint16_t extraSize;
};

constexpr std::uint16_t kWaveFormatPcm = 1;

// One buffer's 3D parameters, laid out as the device's own block (64 bytes).
struct Sound3DParams {
    std::uint32_t size;
    float position[3];
    float velocity[3];
    std::uint32_t insideConeAngle;
    std::uint32_t outsideConeAngle;
    float coneOrientation[3];
    std::int32_t coneOutsideVolume;
    float minDistance;
    float maxDistance;
    std::uint32_t mode;
};
static_assert(sizeof(Sound3DParams) == 64, "the device's 3D block is 64 bytes");

// The device's vocabulary, with its own values.
constexpr std::uint32_t kBufferControl3D = 0x10;  // a buffer with 3D placement
// The play cursor as the device mixes now, not as an older driver guessed it:
// the fades are written just ahead of it.
constexpr std::uint32_t kBufferExactCursor = 0x10000;
// The ranges the device is documented to take for a secondary buffer: its
// sample rate and its size in bytes. Outside them it may fail, or worse (a
// rate of 100 MHz divides by zero in the mixer of some versions and takes the
// process down with it).
constexpr std::uint32_t kDeviceRateMinimum = 100;
constexpr std::uint32_t kDeviceRateMaximum = 200000;
constexpr std::uint32_t kDeviceBufferMinimum = 4;
constexpr std::uint32_t kDeviceBufferMaximum = 0x0FFFFFFF;
constexpr std::uint32_t kMode3DNormal = 0;        // placed relative to the listener's origin
enum class Sound3DAlgorithm { Default, HrtfFull };

// Why the device must not be given a buffer of this PCM format and size, or
// nullptr when it may: the format must describe itself (block alignment of
// whole samples on every channel, byte rate of rate x block alignment), its
// rate and the size lie within the device's ranges, the size is whole blocks.
inline const char* DeviceBufferRefusal(const WaveFormat& f, std::uint32_t size)
{
    if (f.formatTag != kWaveFormatPcm) return "not PCM";
    if (f.channels == 0 || (f.bitsPerSample != 8 && f.bitsPerSample != 16)) return "not 8 or 16 bits a sample";
    if (f.blockAlign != f.channels * (f.bitsPerSample / 8)) return "a block alignment that is not one sample a channel";
    if (f.samplesPerSecond < kDeviceRateMinimum || f.samplesPerSecond > kDeviceRateMaximum) {
        return "a sample rate outside 100 to 200000 Hz";
    }
    if (static_cast<std::uint64_t>(f.averageBytesPerSecond) != static_cast<std::uint64_t>(f.samplesPerSecond) * f.blockAlign) {
        return "a byte rate other than the sample rate times the block alignment";
    }
    if (size < kDeviceBufferMinimum || size > kDeviceBufferMaximum || size % f.blockAlign != 0) {
        return "a buffer size the device does not take";
    }
    return nullptr;
}

// A buffer made with 3D control can come back without the virtualisation asked for.
enum class BufferCreation { Failed, Created, CreatedWithoutVirtualization };
enum class DeviceOpening { Opening, Open, Failed };
enum class RestoreAnswer { Restored, StillLost, Failed };

// Work the device's own thread does for the frame's: items 0 to count - 1,
// in order, each by doItem(context, item) and published as done before the
// next begins. Plain data: the record that holds it may be zero-filled.
struct SoundDeviceWork {
    void (*doItem)(void* context, int item);
    void* context;
    int count;
};

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // Starts creating the device for the window's cooperative priority level
    // and setting the primary buffer's PCM format, off the caller's thread
    // (creating a sound device takes tens of milliseconds, and finding there
    // is none a millisecond or more); a try already under way goes on.
    // Nothing else is asked of the device until OpenProgress says Open.
    virtual void BeginOpen(WindowHandle window, int channels, std::uint32_t samplesPerSecond, int bitsPerSample) = 0;
    // How the latest try stands: Opening while under way; Failed, with nothing
    // left open, when the device or its cooperative level could not be had
    // (the format may be refused without failing); Open once it is there.
    virtual DeviceOpening OpenProgress() = 0;
    // At the stop: a try or work under way is ended (waited for, a bounded
    // while), buffers still playing are given the short while it takes to
    // play what was written ahead for them (a fade), then every buffer still
    // held, the listener and the device are given back; the next BeginOpen
    // starts afresh.
    virtual void Close() = 0;
    // Hands work to the device's thread, once the device is open (reading
    // files and filling buffers takes a good part of a millisecond each);
    // the frame's thread never waits for it. Asked once for each opening.
    virtual void BeginWork(const SoundDeviceWork& work) = 0;
    // How many items of the latest work are done: the results of item i are
    // the caller's once this is above i. Never waits.
    virtual int WorkDone() = 0;
    // The primary buffer's 3D listener; false when there is none.
    virtual bool OpenListener() = 0;
    // Applies every 3D change made with deferred set.
    virtual void CommitDeferredSettings() = 0;

    // A secondary buffer of size bytes in the given format; *id 0 on failure.
    virtual BufferCreation CreateBuffer(const WaveFormat& format, std::uint32_t size, std::uint32_t flags,
                                        Sound3DAlgorithm algorithm, SoundBufferId* id) = 0;
    // Copies data into the buffer at offset; false when it cannot be written.
    virtual bool Write(SoundBufferId id, std::uint32_t offset, const void* data, std::uint32_t size) = 0;
    virtual bool IsPlaying(SoundBufferId id) = 0;
    // A lost buffer has lost its memory to another program and must be restored and refilled.
    virtual bool IsLost(SoundBufferId id) = 0;
    virtual RestoreAnswer Restore(SoundBufferId id) = 0;
    virtual bool Play(SoundBufferId id, std::uint32_t priority, bool looping) = 0;
    virtual void Stop(SoundBufferId id) = 0;
    // Play position back to the start.
    virtual void Rewind(SoundBufferId id) = 0;
    // Where the device plays from now, and the first byte it is still safe
    // to write (the device mixes ahead of what is heard); false without them.
    virtual bool Cursors(SoundBufferId id, std::uint32_t* play, std::uint32_t* write) = 0;
    virtual void SetPlayPosition(SoundBufferId id, std::uint32_t offset) = 0;
    // The buffer's 3D control; false when it has none.
    virtual bool Open3D(SoundBufferId id) = 0;
    virtual void Close3D(SoundBufferId id) = 0;
    virtual bool Get3DParams(SoundBufferId id, Sound3DParams* params) = 0;
    virtual bool Set3DParams(SoundBufferId id, const Sound3DParams& params, bool deferred) = 0;
    virtual void Release(SoundBufferId id) = 0;
};

}  // namespace orbisight
