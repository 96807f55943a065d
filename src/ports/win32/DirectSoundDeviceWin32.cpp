// DirectSound 8 behind the module's sound device port. dsound.dll is loaded
// when the device is first opened rather than imported: the simulator then
// starts with the module even where DirectSound is broken or missing, and the
// module simply stays silent. Loading it and creating the device take tens of
// milliseconds (and finding no device, a millisecond or more), and reading a
// sound file into its buffer most of a millisecond: both are done by a thread
// of the adapter's own, while the frames go on. The thread waits for work on
// its event, publishes each result with an interlocked store before it waits
// again, and ends once the files are read (or at the stop).
#include "ports/win32/DirectSoundDeviceWin32.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {

static_assert(sizeof(DS3DBUFFER) == sizeof(Sound3DParams), "the 3D block is passed through as it is");

using DirectSoundCreate8Proc = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND8*, LPUNKNOWN);

// Twelve slots, with room for a slot whose old buffer is given back late.
constexpr int kMaxBuffers = 32;

// How long the stop waits for a try under way (creating the device takes tens
// of milliseconds, far longer on a very busy machine).
constexpr DWORD kOpeningWaitMilliseconds = 10000;

// How long the stop lets playing buffers sound on before the device goes: the
// write cursor's lead (10 ms under Wine), a 10 ms fade, and what the device
// has mixed ahead and not yet played, which goes unheard with the device.
constexpr DWORD kPlayOutMilliseconds = 200;

class DirectSound8Device final : public SoundDevice {
public:
    void BeginOpen(WindowHandle window, int channels, std::uint32_t samplesPerSecond, int bitsPerSample) override
    {
        if (InterlockedCompareExchange(&progress_, 0, 0) == kOpening) return;  // under way
        if (device_ != nullptr) {
            InterlockedExchange(&progress_, kOpen);
            return;
        }
        window_ = window;
        channels_ = channels;
        samplesPerSecond_ = samplesPerSecond;
        bitsPerSample_ = bitsPerSample;
        InterlockedExchange(&progress_, kOpening);
        // One thread for every try: starting a thread costs about half a
        // millisecond under Wine, waking one a few microseconds.
        if (!thread_.Running() && StartThread()) return;
        if (thread_.Running()) {
            SetEvent(tryNow_);
            return;
        }
        // Without a thread of its own the try is made here: late sound beats none.
        InterlockedExchange(&progress_, OpenNow() ? kOpen : kFailed);
    }

    DeviceOpening OpenProgress() override
    {
        switch (InterlockedCompareExchange(&progress_, 0, 0)) {
        case kOpening: return DeviceOpening::Opening;
        case kOpen: return DeviceOpening::Open;
        default: return DeviceOpening::Failed;
        }
    }

    void BeginWork(const SoundDeviceWork& work) override
    {
        if (device_ == nullptr) return;
        if (thread_.Running() && InterlockedCompareExchange(&threadEnded_, 0, 0) != 0) thread_.Join(kOpeningWaitMilliseconds);
        work_ = work;
        InterlockedExchange(&workDone_, 0);
        InterlockedExchange(&workPending_, 1);
        if (thread_.Running() || StartThread()) {
            SetEvent(tryNow_);
            return;
        }
        // Without a thread of its own the work is done here: late sound beats none.
        DoWork();
    }

    int WorkDone() override { return static_cast<int>(InterlockedCompareExchange(&workDone_, 0, 0)); }

    // Everything given back at the stop, so that nothing of this module plays on
    // after it is unloaded. A try still under way when the bound runs out
    // keeps the device it may open: the thread is left to it, and the device
    // with it, until the process ends.
    void Close() override
    {
        if (thread_.Running()) {
            InterlockedExchange(&stop_, 1);
            SetEvent(tryNow_);
            if (!thread_.Join(kOpeningWaitMilliseconds)) return;
        }
        InterlockedExchange(&stop_, 0);
        PlayOut();
        InterlockedExchange(&workPending_, 0);
        InterlockedExchange(&workDone_, 0);
        work_ = SoundDeviceWork{};
        for (int i = 0; i < kMaxBuffers; ++i) Release(static_cast<SoundBufferId>(i + 1));
        if (listener_ != nullptr) listener_->Release();
        listener_ = nullptr;
        if (device_ != nullptr) device_->Release();
        device_ = nullptr;
        // dsound.dll stays loaded: its own threads may still be on their way out.
        InterlockedExchange(&progress_, kIdle);
    }

    // The try itself, on the opening thread.
    bool OpenNow()
    {
        if (device_ != nullptr) return true;
        const WindowHandle window = window_;
        const int channels = channels_;
        const std::uint32_t samplesPerSecond = samplesPerSecond_;
        const int bitsPerSample = bitsPerSample_;
        if (library_ == nullptr) library_ = LoadLibraryA("dsound.dll");
        if (library_ == nullptr) return false;
        const auto create =
            reinterpret_cast<DirectSoundCreate8Proc>(reinterpret_cast<void*>(GetProcAddress(library_, "DirectSoundCreate8")));
        // Any failure means no device: without a sound server Wine answers
        // E_INVALIDARG rather than DSERR_NODRIVER.
        if (create == nullptr || FAILED(create(nullptr, &device_, nullptr)) || device_ == nullptr) {
            device_ = nullptr;
            return false;
        }
        if (FAILED(device_->SetCooperativeLevel(reinterpret_cast<HWND>(window), DSSCL_PRIORITY))) {
            device_->Release();
            device_ = nullptr;
            return false;
        }
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* primary = nullptr;
        if (SUCCEEDED(device_->CreateSoundBuffer(&desc, &primary, nullptr)) && primary != nullptr) {
            WAVEFORMATEX format{};
            format.wFormatTag = WAVE_FORMAT_PCM;
            format.nChannels = static_cast<WORD>(channels);
            format.nSamplesPerSec = samplesPerSecond;
            format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
            format.nBlockAlign = static_cast<WORD>(bitsPerSample / 8 * channels);
            format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSecond;
            primary->SetFormat(&format);  // a device that keeps its own format still plays
            primary->Release();
        }
        MakeListener();
        return true;
    }

    bool OpenListener() override
    {
        if (device_ == nullptr) return false;
        if (listener_ != nullptr) return true;
        return MakeListener();
    }

    // Made on the opening thread with the device (the primary buffer it comes
    // from takes the device a while to make); asked for again on the caller's
    // thread only when that failed.
    bool MakeListener()
    {
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_CTRL3D | DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* primary = nullptr;
        if (FAILED(device_->CreateSoundBuffer(&desc, &primary, nullptr)) || primary == nullptr) return false;
        void* listener = nullptr;
        const HRESULT hr = primary->QueryInterface(IID_IDirectSound3DListener, &listener);
        primary->Release();
        if (FAILED(hr) || listener == nullptr) return false;
        listener_ = static_cast<IDirectSound3DListener*>(listener);
        return true;
    }

    void CommitDeferredSettings() override
    {
        if (listener_ != nullptr) listener_->CommitDeferredSettings();
    }

    BufferCreation CreateBuffer(const WaveFormat& f, std::uint32_t size, std::uint32_t flags,
                                Sound3DAlgorithm algorithm, SoundBufferId* id) override
    {
        *id = 0;
        if (device_ == nullptr || DeviceBufferRefusal(f, size) != nullptr) return BufferCreation::Failed;
        int free = -1;
        for (int i = 0; i < kMaxBuffers && free < 0; ++i) {
            if (entries_[i].buffer == nullptr) free = i;
        }
        if (free < 0) return BufferCreation::Failed;
        WAVEFORMATEX format{};
        format.wFormatTag = f.formatTag;
        format.nChannels = f.channels;
        format.nSamplesPerSec = f.samplesPerSecond;
        format.nAvgBytesPerSec = f.averageBytesPerSecond;
        format.nBlockAlign = f.blockAlign;
        format.wBitsPerSample = f.bitsPerSample;
        format.cbSize = 0;
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = flags;
        desc.dwBufferBytes = size;
        desc.lpwfxFormat = &format;
        desc.guid3DAlgorithm = algorithm == Sound3DAlgorithm::HrtfFull ? DS3DALG_HRTF_FULL : GUID_NULL;
        IDirectSoundBuffer* buffer = nullptr;
        const HRESULT hr = device_->CreateSoundBuffer(&desc, &buffer, nullptr);
        if (FAILED(hr) || buffer == nullptr) return BufferCreation::Failed;
        entries_[free].buffer = buffer;
        *id = static_cast<SoundBufferId>(free + 1);
        return hr == DS_NO_VIRTUALIZATION ? BufferCreation::CreatedWithoutVirtualization : BufferCreation::Created;
    }

    bool Write(SoundBufferId id, std::uint32_t offset, const void* data, std::uint32_t size) override
    {
        IDirectSoundBuffer* b = Buffer(id);
        if (b == nullptr) return false;
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0;
        DWORD n2 = 0;
        if (FAILED(b->Lock(offset, size, &p1, &n1, &p2, &n2, 0))) return false;
        const auto* bytes = static_cast<const unsigned char*>(data);
        if (p1 != nullptr) std::memcpy(p1, bytes, n1 < size ? n1 : size);
        if (p2 != nullptr && n1 < size) std::memcpy(p2, bytes + n1, n2 < size - n1 ? n2 : size - n1);
        b->Unlock(p1, n1, p2, n2);
        return true;
    }

    bool Cursors(SoundBufferId id, std::uint32_t* play, std::uint32_t* write) override
    {
        IDirectSoundBuffer* b = Buffer(id);
        DWORD p = 0;
        DWORD w = 0;
        if (b == nullptr || FAILED(b->GetCurrentPosition(&p, &w))) return false;
        *play = p;
        *write = w;
        return true;
    }

    void SetPlayPosition(SoundBufferId id, std::uint32_t offset) override
    {
        if (IDirectSoundBuffer* b = Buffer(id)) b->SetCurrentPosition(offset);
    }

    bool IsPlaying(SoundBufferId id) override { return (Status(id) & DSBSTATUS_PLAYING) != 0; }
    bool IsLost(SoundBufferId id) override { return (Status(id) & DSBSTATUS_BUFFERLOST) != 0; }

    RestoreAnswer Restore(SoundBufferId id) override
    {
        IDirectSoundBuffer* b = Buffer(id);
        if (b == nullptr) return RestoreAnswer::Failed;
        const HRESULT hr = b->Restore();
        if (SUCCEEDED(hr)) return RestoreAnswer::Restored;
        return hr == DSERR_BUFFERLOST ? RestoreAnswer::StillLost : RestoreAnswer::Failed;
    }

    bool Play(SoundBufferId id, std::uint32_t priority, bool looping) override
    {
        IDirectSoundBuffer* b = Buffer(id);
        return b != nullptr && SUCCEEDED(b->Play(0, priority, looping ? DSBPLAY_LOOPING : 0));
    }

    void Stop(SoundBufferId id) override
    {
        if (IDirectSoundBuffer* b = Buffer(id)) b->Stop();
    }

    void Rewind(SoundBufferId id) override
    {
        if (IDirectSoundBuffer* b = Buffer(id)) b->SetCurrentPosition(0);
    }

    bool Open3D(SoundBufferId id) override
    {
        IDirectSoundBuffer* b = Buffer(id);
        if (b == nullptr) return false;
        Entry& e = entries_[id - 1];
        if (e.buffer3d != nullptr) return true;
        void* b3d = nullptr;
        if (FAILED(b->QueryInterface(IID_IDirectSound3DBuffer, &b3d)) || b3d == nullptr) return false;
        e.buffer3d = static_cast<IDirectSound3DBuffer*>(b3d);
        return true;
    }

    void Close3D(SoundBufferId id) override
    {
        if (Buffer(id) == nullptr) return;
        Entry& e = entries_[id - 1];
        if (e.buffer3d != nullptr) e.buffer3d->Release();
        e.buffer3d = nullptr;
    }

    bool Get3DParams(SoundBufferId id, Sound3DParams* params) override
    {
        IDirectSound3DBuffer* b = Buffer3D(id);
        if (b == nullptr) return false;
        DS3DBUFFER block{};
        block.dwSize = sizeof block;
        if (FAILED(b->GetAllParameters(&block))) return false;
        std::memcpy(params, &block, sizeof block);
        return true;
    }

    bool Set3DParams(SoundBufferId id, const Sound3DParams& params, bool deferred) override
    {
        IDirectSound3DBuffer* b = Buffer3D(id);
        if (b == nullptr) return false;
        DS3DBUFFER block;
        std::memcpy(&block, &params, sizeof block);
        block.dwSize = sizeof block;
        return SUCCEEDED(b->SetAllParameters(&block, deferred ? DS3D_DEFERRED : DS3D_IMMEDIATE));
    }

    void Release(SoundBufferId id) override
    {
        if (Buffer(id) == nullptr) return;
        Close3D(id);
        Entry& e = entries_[id - 1];
        e.buffer->Release();
        e.buffer = nullptr;
    }

private:
    enum : LONG { kIdle, kOpening, kOpen, kFailed };

    bool StartThread()
    {
        if (tryNow_ == nullptr) tryNow_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (tryNow_ == nullptr) return false;
        InterlockedExchange(&threadEnded_, 0);
        SetEvent(tryNow_);  // the first try at once
        return thread_.Start(OnItsThread, this);
    }

    bool Stopping() { return InterlockedCompareExchange(&stop_, 0, 0) != 0; }

    // The stop's fades were written ahead of the write cursor: the device
    // mixes them within its lead and a mixing period or two, but plays what it
    // has mixed only later, and what it has not played yet when it is given
    // back goes unheard: the sound is cut there and clicks (measured under
    // Wine: 60 ms still cut the loops, 200 ms never did).
    void PlayOut()
    {
        bool playing = false;
        for (int i = 0; i < kMaxBuffers && !playing; ++i) playing = IsPlaying(static_cast<SoundBufferId>(i + 1));
        if (playing) Sleep(kPlayOutMilliseconds);
    }

    // The work's items in order, each published as it is done.
    void DoWork()
    {
        InterlockedExchange(&workPending_, 0);
        for (int item = WorkDone(); item < work_.count && !Stopping(); ++item) {
            work_.doItem(work_.context, item);
            InterlockedExchange(&workDone_, item + 1);
        }
    }

    // Each try at opening when asked for, until one opens the device; then the
    // work asked for, until it is done or the stop comes. Every result is
    // published before the thread waits again or ends.
    static DWORD WINAPI OnItsThread(void* p)
    {
        auto* self = static_cast<DirectSound8Device*>(p);
        for (;;) {
            WaitForSingleObject(self->tryNow_, INFINITE);
            if (self->Stopping()) break;
            if (self->device_ == nullptr) {
                const bool open = self->OpenNow();
                // The interlocked store publishes the device to the frame's thread.
                InterlockedExchange(&self->progress_, open ? kOpen : kFailed);
                continue;
            }
            if (InterlockedCompareExchange(&self->workPending_, 0, 0) == 0) continue;
            self->DoWork();
            if (self->WorkDone() >= self->work_.count) break;
        }
        InterlockedExchange(&self->threadEnded_, 1);
        self->thread_.Leave();
    }

    struct Entry {
        IDirectSoundBuffer* buffer;
        IDirectSound3DBuffer* buffer3d;
    };

    IDirectSoundBuffer* Buffer(SoundBufferId id)
    {
        if (id == 0 || id > static_cast<SoundBufferId>(kMaxBuffers)) return nullptr;
        return entries_[id - 1].buffer;
    }

    IDirectSound3DBuffer* Buffer3D(SoundBufferId id)
    {
        return Buffer(id) != nullptr ? entries_[id - 1].buffer3d : nullptr;
    }

    DWORD Status(SoundBufferId id)
    {
        IDirectSoundBuffer* b = Buffer(id);
        DWORD status = 0;
        if (b == nullptr || FAILED(b->GetStatus(&status))) return 0;
        return status;
    }

    HMODULE library_ = nullptr;
    IDirectSound8* device_ = nullptr;
    volatile LONG progress_ = kIdle;
    volatile LONG stop_ = 0;
    volatile LONG threadEnded_ = 0;  // the thread has left, or is on its way out: join before the next
    SoundDeviceWork work_ = {};
    volatile LONG workPending_ = 0;
    volatile LONG workDone_ = 0;
    AdapterThread thread_;
    HANDLE tryNow_ = nullptr;  // a try is asked for
    WindowHandle window_ = 0;
    int channels_ = 0;
    std::uint32_t samplesPerSecond_ = 0;
    int bitsPerSample_ = 0;
    IDirectSound3DListener* listener_ = nullptr;
    Entry entries_[kMaxBuffers] = {};
};

DirectSound8Device g_device;

}  // namespace

SoundDevice* DirectSoundDevice() { return &g_device; }

}  // namespace orbisight
