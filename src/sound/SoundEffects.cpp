#include "sound/SoundEffects.h"

#include <cstdio>

#include "settings/ModuleLog.h"

namespace orbisight {

// One file a slot, in the slots' order; tools/check-package.sh reads its list
// of shipped sounds from here.
constexpr const char* kSoundFileNames[kSoundSlotCount] = {
    "Wind 4-9.wav",   "Wind 10-X.wav",        "Stress.wav",    "Walk.wav",
    "Run.wav",        "Crouch.wav",           "Ground Noise.wav", "Overspeed Noise.wav",
    "Screech1.wav",   "Screech2.wav",         "Turbulence1.wav",  "Turbulence2.wav",
};

// A slot left out above would be a null name, read when the slots load.
constexpr bool EverySlotHasAFileName()
{
    for (const char* name : kSoundFileNames) {
        if (name == nullptr || name[0] == '\0') return false;
    }
    return true;
}
static_assert(EverySlotHasAFileName(), "every sound slot needs its file name in kSoundFileNames");

namespace {

constexpr std::uint32_t kPlayPriority = 0;
constexpr float kMinimumDistance = 1.0f;
constexpr float kMaximumDistance = 1000000000.0f;
constexpr std::size_t kSoundPathSize = 320;
constexpr std::uint32_t kConeFullTurn = 360;  // degrees

bool ValidSlot(int slot) { return slot >= 0 && slot < kSoundSlotCount; }

SoundEffect* Playable(SoundState& s, int slot)
{
    if (!ValidSlot(slot) || s.soundDevice == nullptr) return nullptr;
    SoundEffect& e = s.soundEffects[slot];
    if (e.sound == 0 || e.loaded == 0) return nullptr;
    return &e;
}

// The slot's file must be mono PCM in a format the device takes; a file
// refused keeps the line that says why, for the log.
bool UsableFormat(SoundLoad& load, Platform& files, const char* path)
{
    char* why = load.refusal;
    std::FILE* file = files.OpenFile(path, "rb");
    if (file == nullptr) {
        std::snprintf(why, kSoundRefusalSize, "Sound: %s could not be opened", path);
        return false;
    }
    WaveFile wave{};
    if (!OpenWaveFile(wave, file)) {
        std::snprintf(why, kSoundRefusalSize, "Sound: %s refused (not a whole RIFF WAVE file with its format and data)",
                      path);
        return false;
    }
    const char* refusal = WaveFileRefusal(wave);
    if (refusal != nullptr) {
        const WaveFormat& f = wave.format;
        std::snprintf(why, kSoundRefusalSize,
                      "Sound: %s refused (%s: %u channel(s), %u bits, %u Hz, %u bytes a second, block %u, %u data bytes)",
                      path, refusal, static_cast<unsigned>(f.channels), static_cast<unsigned>(f.bitsPerSample),
                      static_cast<unsigned>(f.samplesPerSecond), static_cast<unsigned>(f.averageBytesPerSecond),
                      static_cast<unsigned>(f.blockAlign), static_cast<unsigned>(wave.dataSize));
    }
    CloseWaveFile(wave);
    return refusal == nullptr;
}

// Stops and gives back whatever sound the slot held, at once: it is gone.
void EmptySlot(SoundState& s, int slot)
{
    SoundEffect& e = s.soundEffects[slot];
    SoundBuffer& b = s.soundBuffers[slot];
    if (s.soundDevice != nullptr) {
        if (b.buffer != 0) s.soundDevice->Stop(b.buffer);
        if (e.buffer3d != 0) s.soundDevice->Close3D(b.buffer);
        DestroySoundBuffer(b, *s.soundDevice);
    }
    e.buffer3d = 0;
    e.sound = 0;
}

// The slot's source 1 to 1e9 away, placed relative to the listener.
void SetUp3D(SoundLoad& load, SoundDevice& device)
{
    const SoundBufferId id = load.buffer.buffer;
    Sound3DParams& p = load.params3d;
    load.buffer3d = device.Open3D(id) ? 1 : 0;
    if (load.buffer3d == 0) return;
    p = Sound3DParams{};
    p.size = sizeof(Sound3DParams);
    if (!device.Get3DParams(id, &p)) {
        // The device's own defaults: no cone (a full turn, facing ahead).
        p = Sound3DParams{};
        p.size = sizeof(Sound3DParams);
        p.insideConeAngle = kConeFullTurn;
        p.outsideConeAngle = kConeFullTurn;
        p.coneOrientation[2] = 1.0f;
    }
    p.minDistance = kMinimumDistance;
    p.maxDistance = kMaximumDistance;
    p.mode = kMode3DNormal;
    device.Set3DParams(id, p, false);
}

// One item of the device thread's work: the slot of that number.
void ReadSlotItem(void* context, int slot)
{
    auto& s = *static_cast<SoundState*>(context);
    ReadSoundSlot(s.loads[slot], *s.soundDevice, *s.loadFiles, s.loadFolder, kSoundFileNames[slot]);
}

void TakeReadSlots(SoundState& s)
{
    const int done = s.soundDevice->WorkDone();
    while (s.slotsLoaded < done && s.slotsLoaded < kSoundSlotCount) {
        TakeSoundSlot(s, s.slotsLoaded);
        ++s.slotsLoaded;
    }
}

void DiscardLoad(SoundLoad& load, SoundDevice* device)
{
    if (device != nullptr) {
        if (load.buffer3d != 0) device->Close3D(load.buffer.buffer);
        DestroySoundBuffer(load.buffer, *device);
    }
    load = SoundLoad{};
}

// The first call asks at once; after a failure the clock decides (its wrap is
// harmless: only the difference counts).
bool DeviceTryDue(SoundState& s, std::uint32_t now)
{
    if (s.deviceTried != 0 && now - s.deviceTriedAt < kDeviceRetryMilliseconds) return false;
    s.deviceTried = 1;
    s.deviceTriedAt = now;
    return true;
}

}  // namespace

int UpdateSounds(SoundState& s, SoundDevice* device, Platform& platform, WindowHandle mainWindow,
                 const char* baseFolder)
{
    s.restoreAttemptsLeft = kRestoreAttemptsPerFrame;
    if (s.soundDevice == nullptr && device != nullptr) {
        if (s.deviceOpening == 0 && DeviceTryDue(s, platform.TimeMilliseconds())) {
            device->BeginOpen(mainWindow, kPrimaryChannels, kPrimarySamplesPerSecond, kPrimaryBitsPerSample);
            s.deviceOpening = 1;
        }
        // Not yet: this frame goes on without sound.
        const DeviceOpening progress = s.deviceOpening != 0 ? device->OpenProgress() : DeviceOpening::Failed;
        if (progress != DeviceOpening::Opening) s.deviceOpening = 0;
        if (progress == DeviceOpening::Open) {
            s.soundDevice = device;
            s.soundListener = device->OpenListener() ? 1 : 0;
            s.slotsLoaded = 0;
            s.loadFiles = &platform;
            s.loadFolder = baseFolder;
            device->BeginWork(SoundDeviceWork{ReadSlotItem, &s, kSoundSlotCount});
        }
    }
    if (s.soundDevice == nullptr) return 1;
    if (s.slotsLoaded < kSoundSlotCount) TakeReadSlots(s);
    for (SoundBuffer& b : s.soundBuffers) TendSoundBuffer(b, *s.soundDevice);
    if (s.soundListener != 0) {
        bool placed = false;
        for (int slot = 0; slot < kSoundSlotCount; ++slot) placed = PlaceSoundSource(s, slot) || placed;
        if (placed) s.soundDevice->CommitDeferredSettings();
    }
    return 1;
}

void ReadSoundSlot(SoundLoad& load, SoundDevice& device, Platform& files, const char* baseFolder,
                   const char* fileName)
{
    load = SoundLoad{};
    char path[kSoundPathSize];
    const int n = std::snprintf(path, sizeof path, "%s\\Orbisight\\Sound\\%s", baseFolder, fileName);
    if (n < 0 || n >= static_cast<int>(sizeof path)) return;
    if (!UsableFormat(load, files, path)) return;
    const BufferCreation made =
        CreateSoundBuffer(load.buffer, device, files, path, kBufferControl3D | kBufferExactCursor,
                          Sound3DAlgorithm::HrtfFull);
    if (made != BufferCreation::Created) {
        // A buffer without the 3D virtualisation asked for is not one we play.
        DestroySoundBuffer(load.buffer, device);
        return;
    }
    SetUp3D(load, device);
    load.made = 1;
}

int TakeSoundSlot(SoundState& s, int slot)
{
    if (!ValidSlot(slot)) return 0;
    SoundEffect& e = s.soundEffects[slot];
    SoundLoad& load = s.loads[slot];
    e.loaded = 0;
    if (load.refusal[0] != '\0') LogLine(s.log, "%s", load.refusal);
    if (s.soundDevice == nullptr || load.made == 0) {
        load = SoundLoad{};
        return 0;
    }
    EmptySlot(s, slot);
    s.soundBuffers[slot] = load.buffer;  // the bytes it owns go with it
    e.sound = load.buffer.buffer;
    e.buffer3d = load.buffer3d;
    e.params3d = load.params3d;
    e.placed = 0;
    e.loaded = 1;
    e.level = 1.0;
    load = SoundLoad{};
    return 1;
}

int LoadSoundEffect(SoundState& s, Platform& files, const char* baseFolder, int slot, const char* fileName)
{
    if (!ValidSlot(slot)) return 0;
    s.soundEffects[slot].loaded = 0;
    if (s.soundDevice == nullptr) return 0;
    DiscardLoad(s.loads[slot], s.soundDevice);
    ReadSoundSlot(s.loads[slot], *s.soundDevice, files, baseFolder, fileName);
    return TakeSoundSlot(s, slot);
}

int PlaySoundEffect(SoundState& s, std::int32_t soundOn, int slot, int loop)
{
    SoundEffect* e = Playable(s, slot);
    if (e == nullptr) return 0;
    SoundBuffer& b = s.soundBuffers[slot];
    TendSoundBuffer(b, *s.soundDevice);
    if (e->looping != 0) return 1;
    e->state = loop != 0 ? kSoundLooping : kSoundPlayedOnce;
    // A sound that starts now starts where its level puts it, not where it
    // stood when last placed: moved a frame later, it would jump in loudness.
    if (s.soundListener != 0 && !SoundBufferPlaying(b, *s.soundDevice) && PlaceSoundSource(s, slot)) {
        s.soundDevice->CommitDeferredSettings();
    }
    // A buffer that stays lost has not started: the loop is not in force, so
    // the next request tries again.
    if (soundOn != 0 && !PlaySoundBuffer(b, *s.soundDevice, kPlayPriority, loop != 0, &s.restoreAttemptsLeft)) {
        return 0;
    }
    if (loop != 0) e->looping = 1;
    return 1;
}

int StopSoundEffect(SoundState& s, std::int32_t soundOn, int slot)
{
    SoundEffect* e = Playable(s, slot);
    if (e == nullptr) return 0;
    TendSoundBuffer(s.soundBuffers[slot], *s.soundDevice);
    if (e->looping == 0) return 1;
    e->state = kSoundStopped;
    if (soundOn != 0) {
        StopSoundBuffer(s.soundBuffers[slot], *s.soundDevice);
        RewindSoundBuffer(s.soundBuffers[slot], *s.soundDevice);
    }
    e->looping = 0;
    return 1;
}

int StopAllSounds(SoundState& s, std::int32_t soundOn)
{
    if (soundOn != 0) return 0;
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        SoundEffect* e = Playable(s, slot);
        if (e == nullptr || e->state <= kSoundStopped) continue;
        SoundBuffer& b = s.soundBuffers[slot];
        // A once-play that has already ended is over: switching sound on again
        // must not bring back a screech from minutes ago. One still sounding
        // is cut here and finishes after the switch.
        if (e->state == kSoundPlayedOnce && !SoundBufferPlaying(b, *s.soundDevice)) {
            e->state = kSoundStopped;
            continue;
        }
        StopSoundBuffer(b, *s.soundDevice);
    }
    return 1;
}

int ResumeAllSounds(SoundState& s, std::int32_t soundOn)
{
    if (soundOn == 0) return 0;
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        SoundEffect* e = Playable(s, slot);
        if (e == nullptr || e->state <= kSoundStopped) continue;
        const bool loop = e->state == kSoundLooping;
        // A loop that cannot start now is handed back to the frame tick's next request.
        if (!PlaySoundBuffer(s.soundBuffers[slot], *s.soundDevice, kPlayPriority, loop, &s.restoreAttemptsLeft) &&
            loop) {
            e->looping = 0;
        }
    }
    return 1;
}

bool PlaceSoundSource(SoundState& s, int slot)
{
    if (!ValidSlot(slot) || s.soundDevice == nullptr) return false;
    SoundEffect& e = s.soundEffects[slot];
    if (e.buffer3d == 0 || e.sound == 0) return false;
    const std::uint32_t refills = s.soundBuffers[slot].refills;
    if (e.placed != 0 && e.placedLevel == e.level && e.placedRefills == refills) return false;
    // A level from 0 to 1 places the source 0.2 to 2.2 away; the device takes
    // only finite positions.
    const double level = e.level >= 0.0 ? (e.level <= 1.0 ? e.level : 1.0) : 0.0;
    const double distance = (1.0 - level) * 10.0 + 1.0;
    s.soundDevice->Get3DParams(e.sound, &e.params3d);
    e.params3d.position[0] = 0.0f;
    e.params3d.position[1] = 0.0f;
    e.params3d.position[2] = static_cast<float>(0.2 * distance);
    e.params3d.velocity[0] = e.params3d.velocity[1] = e.params3d.velocity[2] = 0.0f;
    // A refused block is offered again on the next call.
    e.placed = s.soundDevice->Set3DParams(e.sound, e.params3d, true) ? 1 : 0;
    e.placedLevel = e.level;
    e.placedRefills = refills;
    return true;
}

void ReleaseSounds(SoundState& s)
{
    for (int slot = 0; slot < kSoundSlotCount; ++slot) {
        EmptySlot(s, slot);
        DiscardLoad(s.loads[slot], s.soundDevice);
        s.soundEffects[slot].loaded = 0;
        s.soundEffects[slot].state = kSoundStopped;
        s.soundEffects[slot].looping = 0;
    }
}

void CloseSounds(SoundState& s, SoundDevice* device)
{
    // What still sounds fades out, as at any stop: the device lets what is
    // written ahead play out before it gives the buffers back.
    if (s.soundDevice != nullptr) {
        for (SoundBuffer& b : s.soundBuffers) {
            if (SoundBufferPlaying(b, *s.soundDevice)) StopSoundBuffer(b, *s.soundDevice);
        }
    }
    // The device's thread first: it may be reading slots. Also a device that
    // opened on its thread while the frames had not yet asked.
    if (device != nullptr) device->Close();
    ReleaseSounds(s);
    ModuleLog* log = s.log;
    s = SoundState{};
    s.log = log;
}

}  // namespace orbisight
