// Steps for runs that record their sound.
#include "app/StepRegistry.h"

#include <mmsystem.h>
#include <dsound.h>

#include <cstring>
#include <string>
#include <vector>

namespace testhost {

namespace {

// The marker's own DirectSound device and buffer, made once before the module
// loads. A sound that opens its output when it is played (PlaySound) starts
// late by however long the opening takes, and on a busy machine that varies by
// tenths of a second; a buffer made beforehand starts at the mixer's next pass,
// through the same mixer as the module's buffers (Wine keeps one device a process).
// A loop of silence keeps that mixer running from the start, as a simulator's
// own sounds do: a device that has stopped for want of a playing buffer starts
// again a tenth of a second later, and the marker and the module's sounds
// would not all find it the same.
struct MarkerSound {
    IDirectSound8* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    IDirectSoundBuffer* silence = nullptr;
    std::string failure = "not prepared";
};

MarkerSound& Marker()
{
    static MarkerSound marker;
    return marker;
}

// The format and samples of a 16-bit PCM RIFF/WAVE file; false when it is not one.
bool ReadWave(const std::string& path, WAVEFORMATEX& format, std::vector<char>& samples)
{
    HMMIO file = mmioOpenA(const_cast<char*>(path.c_str()), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (file == nullptr) return false;
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMCKINFO chunk{};
    bool ok = mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR;
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ok = ok && mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR &&
         chunk.cksize >= sizeof(PCMWAVEFORMAT);
    format = WAVEFORMATEX{};
    ok = ok && mmioRead(file, reinterpret_cast<HPSTR>(&format), sizeof(PCMWAVEFORMAT)) == sizeof(PCMWAVEFORMAT) &&
         format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16;
    ok = ok && mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR;
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ok = ok && mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR && chunk.cksize > 0;
    if (ok) {
        samples.resize(chunk.cksize);
        ok = mmioRead(file, samples.data(), static_cast<LONG>(chunk.cksize)) == static_cast<LONG>(chunk.cksize);
    }
    mmioClose(file, 0);
    return ok;
}

bool FillBuffer(IDirectSoundBuffer* buffer, const std::vector<char>& samples)
{
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    if (FAILED(buffer->Lock(0, static_cast<DWORD>(samples.size()), &first, &firstBytes, &second, &secondBytes, 0))) {
        return false;
    }
    std::memcpy(first, samples.data(), firstBytes);
    if (second != nullptr) std::memcpy(second, samples.data() + firstBytes, secondBytes);
    return SUCCEEDED(buffer->Unlock(first, firstBytes, second, secondBytes));
}

// Before the module loads: marker.wav from the simulator folder into a buffer
// of the host's own device.
void PrepareMarker(StepContext& c, const Step&)
{
    MarkerSound& m = Marker();
    WAVEFORMATEX format{};
    std::vector<char> samples;
    if (!ReadWave(c.Folder().Root() + "\\marker.wav", format, samples)) {
        m.failure = "marker.wav unreadable";
    } else if (FAILED(DirectSoundCreate8(nullptr, &m.device, nullptr))) {
        m.device = nullptr;
        m.failure = "no sound device";
    } else {
        HWND owner = c.Window().Main() != nullptr ? c.Window().Main() : c.Window().View();
        DSBUFFERDESC desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DSBCAPS_GLOBALFOCUS;
        desc.dwBufferBytes = static_cast<DWORD>(samples.size());
        desc.lpwfxFormat = &format;
        const std::vector<char> quiet(samples.size(), 0);  // 16-bit PCM: silence is zero
        if (FAILED(m.device->SetCooperativeLevel(owner != nullptr ? owner : GetDesktopWindow(), DSSCL_NORMAL)) ||
            FAILED(m.device->CreateSoundBuffer(&desc, &m.buffer, nullptr)) || !FillBuffer(m.buffer, samples) ||
            FAILED(m.device->CreateSoundBuffer(&desc, &m.silence, nullptr)) || !FillBuffer(m.silence, quiet) ||
            FAILED(m.silence->Play(0, 0, DSBPLAY_LOOPING))) {
            m.failure = "the marker's buffers were refused";
        } else {
            m.failure.clear();
        }
    }
    c.TraceLog().Event("markerReady", {{"ok", m.failure.empty()}, {"why", m.failure}});
}

// {"do": "marker"}: the host itself plays marker.wav (a short tone that no
// sound of the module uses), so that the recording, whose start is a second or
// so off, can be laid over the run's timeline.
void PlayMarker(StepContext& c, const Step&)
{
    MarkerSound& m = Marker();
    const bool ok = m.failure.empty() && SUCCEEDED(m.buffer->SetCurrentPosition(0)) &&
                    SUCCEEDED(m.buffer->Play(0, 0, 0));
    c.TraceLog().Event("marker", {{"ok", ok}});
}

const StepTable kSteps{{"marker", PlayMarker, PrepareMarker}};

}  // namespace

}  // namespace testhost
