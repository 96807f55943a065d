// DirectSound 8 behind the module's sound device port. dsound.dll is loaded
// when the device is first opened rather than imported: the simulator then
// starts with the module even where DirectSound is broken or missing, and the
// module simply stays silent.
#include "ports/win32/DirectSoundDeviceWin32.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

namespace orbisight {

namespace {

static_assert(sizeof(DS3DBUFFER) == sizeof(Sound3DParams), "the 3D block is passed through as it is");

using DirectSoundCreate8Proc = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND8*, LPUNKNOWN);

// Twelve slots, with room for a slot whose old buffer is given back late.
constexpr int kMaxBuffers = 32;

class DirectSound8Device final : public SoundDevice {
public:
    bool Open(WindowHandle window, int channels, std::uint32_t samplesPerSecond, int bitsPerSample) override
    {
        if (device_ != nullptr) return true;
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
        return true;
    }

    bool OpenListener() override
    {
        if (device_ == nullptr) return false;
        if (listener_ != nullptr) return true;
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
    IDirectSound3DListener* listener_ = nullptr;
    Entry entries_[kMaxBuffers] = {};
};

DirectSound8Device g_device;

}  // namespace

SoundDevice* DirectSoundDevice() { return &g_device; }

}  // namespace orbisight
