/*
 * Plays a UDP port in memory: Listen keeps the listener's sink, and Send calls it directly until
 * Close drops it.
 */
#include "simhost/SimDatagrams.h"

#include <cstring>

namespace orbisight::sim {

bool SimDatagrams::Listen(std::uint16_t p, bool network, DatagramSink& sink)
{
    // Counted before the refusal, so an attempt on a taken port shows too.
    ++listens;
    if (portTaken) return false;
    listening = true;
    socketFailed = false;
    port = p;
    fromNetwork = network;
    sink_ = &sink;
    return true;
}

void SimDatagrams::Close()
{
    if (listening) ++closes;
    listening = false;
    sink_ = nullptr;
}

void SimDatagrams::Send(const std::vector<std::uint8_t>& bytes)
{
    if (!listening || socketFailed || sink_ == nullptr) return;
    ++delivered;
    sink_->Take(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

std::vector<std::uint8_t> SimDatagrams::PoseBytes(const TrackerPose& pose)
{
    const double values[6] = {pose.x, pose.y, pose.z, pose.yaw, pose.pitch, pose.roll};
    std::vector<std::uint8_t> bytes(48);
    for (int i = 0; i < 6; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        // Low byte first on whatever machine: 1.0 has the bits 0x3FF0000000000000 and becomes six
        // zero bytes, then F0 and 3F.
        for (int b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

void SimDatagrams::SendPose(const TrackerPose& pose) { Send(PoseBytes(pose)); }

}  // namespace orbisight::sim
