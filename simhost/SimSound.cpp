/*
 * Plays a sound device in memory: calls change plain buffer records and counters, and script
 * fields decide which calls fail or stall. Nothing moves by itself; play cursors go forward
 * through Advance and AdvanceAll, and queued work runs inside WorkDone. Buffer calls reach their
 * record through Of, which gives a blank one for an unknown id. Releasing or closing only marks
 * buffers, so their records and ids stay readable afterwards. WaveBytes separately builds wave
 * files from a spec.
 */
#include "simhost/SimSound.h"

#include <cmath>
#include <cstring>

namespace orbisight::sim {

// The outcome is settled here, but OpenProgress holds it back until pollsLeft_ runs out. A call on
// an open device changes nothing, not even the count of opens.
void RecordingSoundDevice::BeginOpen(WindowHandle w, int channels, std::uint32_t samplesPerSecond, int bitsPerSample)
{
    if (opening_ == DeviceOpening::Open) return;
    if (opening_ == DeviceOpening::Opening && pollsLeft_ > 0) return;  // under way
    ++opens;
    window = w;
    primary[0] = channels;
    primary[1] = static_cast<int>(samplesPerSecond);
    primary[2] = bitsPerSample;
    pollsLeft_ = openPolls;
    // With openFailures at 2, the first two tries fail and the third opens.
    if (openFailures > 0) {
        --openFailures;
        opening_ = DeviceOpening::Failed;
    } else {
        // Index 0 is a placeholder, which keeps id 0 free to mean no buffer.
        if (buffers.empty()) buffers.emplace_back();
        opening_ = DeviceOpening::Open;
    }
}

DeviceOpening RecordingSoundDevice::OpenProgress()
{
    ++progressQuestions;
    // With openPolls at 2, two questions answer Opening and the third gets the result.
    if (pollsLeft_ > 0) {
        --pollsLeft_;
        return DeviceOpening::Opening;
    }
    return opening_;
}

// Only stores the work, replacing any unfinished work; the items run in WorkDone, so whatever the
// context refers to must last until then.
void RecordingSoundDevice::BeginWork(const SoundDeviceWork& work)
{
    ++workBegun;
    work_ = work;
    workDone_ = 0;
}

int RecordingSoundDevice::WorkDone()
{
    // With 10 items and 4 a question, successive calls return 4, 8 and 10.
    const int end = workPerQuestion > 0 && workDone_ + workPerQuestion < work_.count ? workDone_ + workPerQuestion
                                                                                      : work_.count;
    for (; workDone_ < end; ++workDone_) work_.doItem(work_.context, workDone_);
    return workDone_;
}

// An empty buffer returns false before the modulo, which would otherwise divide by zero. In a
// 100-byte playing buffer at position 96, a lead of 8 wraps the write cursor to 4; when stopped,
// both cursors are equal.
bool RecordingSoundDevice::Cursors(SoundBufferId id, std::uint32_t* play, std::uint32_t* write)
{
    const Buffer& b = Of(id);
    if (b.data.empty()) return false;
    *play = b.position;
    *write = static_cast<std::uint32_t>((b.position + (b.playing ? writeLead : 0)) % b.data.size());
    return true;
}

void RecordingSoundDevice::SetPlayPosition(SoundBufferId id, std::uint32_t offset)
{
    Buffer& b = Of(id);
    if (offset >= b.data.size()) ++outOfRange;
    b.position = offset;
}

void RecordingSoundDevice::AdvanceAll(std::uint32_t bytes)
{
    for (std::size_t id = 1; id < buffers.size(); ++id) Advance(id, bytes);
}

void RecordingSoundDevice::Advance(SoundBufferId id, std::uint32_t bytes)
{
    Buffer& b = Of(id);
    if (!b.playing || b.data.empty()) return;
    // Summed in 64 bits so that a large step cannot wrap. From position 90 of 100, 20 bytes take a
    // loop to 10, while a once-play stops and returns to 0; landing exactly on 100 also ends it.
    const std::uint64_t to = static_cast<std::uint64_t>(b.position) + bytes;
    if (!b.looping && to >= b.data.size()) {
        b.playing = false;
        b.position = 0;
        return;
    }
    b.position = static_cast<std::uint32_t>(to % b.data.size());
}

bool RecordingSoundDevice::OpenListener()
{
    ++listenerRequests;
    listenerOpen = !noListener;
    return listenerOpen;
}

void RecordingSoundDevice::Close()
{
    ++closes;
    for (std::size_t id = 1; id < buffers.size(); ++id) Release(id);
    work_ = SoundDeviceWork{};
    workDone_ = 0;
    listenerOpen = false;
    // Leaving the Open state lets a later BeginOpen make a new try.
    opening_ = DeviceOpening::Failed;
    pollsLeft_ = 0;
}

namespace {

bool FiniteAll(const float (&v)[3])
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The 3D block's documented ranges.
bool Valid3DParams(const Sound3DParams& p)
{
    // The distances need their own finite test, since infinity would pass both the > 0 and the >=
    // comparison.
    return p.size == sizeof(Sound3DParams) && FiniteAll(p.position) && FiniteAll(p.velocity) &&
           FiniteAll(p.coneOrientation) && p.insideConeAngle <= 360 && p.outsideConeAngle <= 360 &&
           p.coneOutsideVolume >= -10000 && p.coneOutsideVolume <= 0 && std::isfinite(p.minDistance) &&
           std::isfinite(p.maxDistance) && p.minDistance > 0.0f && p.maxDistance >= p.minDistance && p.mode <= 2;
}

}  // namespace

BufferCreation RecordingSoundDevice::CreateBuffer(const WaveFormat& format, std::uint32_t size, std::uint32_t flags,
                                                  Sound3DAlgorithm algorithm, SoundBufferId* id)
{
    *id = 0;
    if (DeviceBufferRefusal(format, size) != nullptr) {
        ++outOfRange;
        return BufferCreation::Failed;
    }
    if (createAnswer == BufferCreation::Failed) return createAnswer;
    // A buffer may be created before any successful open, so the placeholder is ensured here too.
    if (buffers.empty()) buffers.emplace_back();
    Buffer b;
    b.format = format;
    b.flags = flags;
    b.algorithm = algorithm;
    b.data.assign(size, 0xEE);  // neither silence value, so an unfilled byte shows
    // Together with the zeroed rest, these values pass Valid3DParams, so a caller can read the
    // block, change one field and set it back without being counted out of range.
    b.params.size = sizeof(Sound3DParams);
    b.params.minDistance = 1.0f;
    b.params.maxDistance = 1e9f;
    // Growing the vector can move the records, so a reference obtained from Of must not be kept
    // across this call.
    buffers.push_back(b);
    *id = buffers.size() - 1;
    return createAnswer;
}

// The blank record is reset on each such call, so changes made through an unknown id do not
// persist.
RecordingSoundDevice::Buffer& RecordingSoundDevice::Of(SoundBufferId id)
{
    if (id == 0 || id >= buffers.size()) {
        none_ = Buffer{};
        return none_;
    }
    return buffers[id];
}

bool RecordingSoundDevice::Write(SoundBufferId id, std::uint32_t offset, const void* data, std::uint32_t size)
{
    if (heldBeforeWrite != 0) {
        const std::uint32_t held = heldBeforeWrite;
        // Cleared first so the delay happens once. It takes effect even if the write is then
        // refused, and cursors the caller read earlier are out of date by then.
        heldBeforeWrite = 0;
        AdvanceAll(held);
    }
    Buffer& b = Of(id);
    // Subtracting avoids a 32-bit wrap in offset + size, and the offset test before it keeps the
    // difference from going below zero. In 100 bytes, offset 60 accepts 40 bytes and refuses 41.
    if (writeFails || offset > b.data.size() || size > b.data.size() - offset) return false;
    std::memcpy(b.data.data() + offset, data, size);
    return true;
}

RestoreAnswer RecordingSoundDevice::Restore(SoundBufferId id)
{
    Buffer& b = Of(id);
    ++b.restores;
    if (restoreFails) return RestoreAnswer::Failed;
    if (restoreStillLost > 0) {
        --restoreStillLost;
        return RestoreAnswer::StillLost;
    }
    // Only the flag is cleared: the bytes stay as Lose left them and play does not resume, so the
    // caller must write and play again.
    b.lost = false;
    return RestoreAnswer::Restored;
}

// The position is left alone, so play goes on from where it stopped unless the caller rewinds.
bool RecordingSoundDevice::Play(SoundBufferId id, std::uint32_t priority, bool looping)
{
    Buffer& b = Of(id);
    if (priority != 0) ++outOfRange;
    if (playFails || b.lost) return false;
    if (!b.playing) ++b.plays;
    b.playing = true;
    b.looping = looping;
    return true;
}

void RecordingSoundDevice::Stop(SoundBufferId id)
{
    Buffer& b = Of(id);
    ++b.stops;
    b.playing = false;
}

bool RecordingSoundDevice::Open3D(SoundBufferId id)
{
    Buffer& b = Of(id);
    b.has3D = !no3D && (b.flags & kBufferControl3D) != 0;
    return b.has3D;
}

bool RecordingSoundDevice::Get3DParams(SoundBufferId id, Sound3DParams* params)
{
    const Buffer& b = Of(id);
    if (!b.has3D) return false;
    *params = b.params;
    return true;
}

bool RecordingSoundDevice::Set3DParams(SoundBufferId id, const Sound3DParams& params, bool deferred)
{
    Buffer& b = Of(id);
    if (!b.has3D) return false;
    if (!Valid3DParams(params)) ++outOfRange;
    // An invalid block is counted but still stored, and a deferred one is readable at once without
    // a commit.
    b.params = params;
    if (deferred) ++b.deferredSets;
    return true;
}

void RecordingSoundDevice::FinishOncePlays()
{
    for (Buffer& b : buffers) {
        if (b.playing && !b.looping) b.playing = false;
    }
}

void RecordingSoundDevice::Lose(SoundBufferId id)
{
    Buffer& b = Of(id);
    b.lost = true;
    b.playing = false;
    std::memset(b.data.data(), 0xEE, b.data.size());
}

int RecordingSoundDevice::HeldCount() const
{
    int n = 0;
    // Starts at 1 because the placeholder is never released and would be counted as held.
    for (std::size_t id = 1; id < buffers.size(); ++id) n += buffers[id].released ? 0 : 1;
    return n;
}

int RecordingSoundDevice::PlayingCount() const
{
    int n = 0;
    // Release leaves the playing flag set, hence the second test.
    for (const Buffer& b : buffers) n += b.playing && !b.released ? 1 : 0;
    return n;
}

namespace {
// Low byte first, as RIFF requires: 0x1234 becomes 0x34, 0x12.
void Put16(std::string& s, unsigned v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
}  // namespace

std::string WaveBytes(const WaveSpec& w)
{
    const std::uint32_t block = w.channels * (w.bits / 8u);
    std::string data;
    // Steps of 7 within 7 bits repeat only after 128 bytes, so misplaced data is easy to notice.
    for (std::uint32_t i = 0; i < w.samples * block; ++i) data += static_cast<char>((i * 7 + 1) & 0x7F);
    std::string fmt;
    Put16(fmt, w.formatTag);
    Put16(fmt, w.channels);
    Put32(fmt, w.rate);
    Put32(fmt, w.byteRate != 0 ? w.byteRate : w.rate * block);
    Put16(fmt, block);
    Put16(fmt, w.bits);
    while (fmt.size() < w.formatChunkSize) fmt += '\0';
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, static_cast<std::uint32_t>(fmt.size()));
    body += fmt;
    body += "data";
    Put32(body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The size counts what follows it: 164 for the default spec, from 4 for WAVE, 24 for the
    // format chunk and 136 for the data chunk.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

}  // namespace orbisight::sim
