/*
 * Stands in for a socket with a queue in memory: Send adds datagrams after a successful Listen,
 * Receive takes the oldest, and Close drops those left.
 */
#include "simhost/SimDatagrams.h"

#include <cstring>

namespace orbisight::sim {

bool SimDatagrams::Listen(std::uint16_t p, bool network)
{
    ++listens;
    // A refused Listen changes only the count; an earlier port stays open.
    if (portTaken) return false;
    listening = true;
    port = p;
    fromNetwork = network;
    return true;
}

std::int32_t SimDatagrams::Receive(std::uint8_t* buffer, std::uint32_t size)
{
    ++receives;
    if (!listening || waiting.empty()) return -1;
    const std::vector<std::uint8_t> bytes = std::move(waiting.front());
    waiting.pop_front();
    // The datagram has already left the queue, so one that is too long is lost. The result size +
    // 1 sets it apart from -1, nothing to receive.
    if (bytes.size() > size) return static_cast<std::int32_t>(size) + 1;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<std::int32_t>(bytes.size());
}

void SimDatagrams::Close()
{
    listening = false;
    waiting.clear();
}

void SimDatagrams::Send(const std::vector<std::uint8_t>& bytes)
{
    if (listening) waiting.push_back(bytes);
}

std::vector<std::uint8_t> SimDatagrams::PoseBytes(const TrackerPose& pose)
{
    const double values[6] = {pose.x, pose.y, pose.z, pose.yaw, pose.pitch, pose.roll};
    std::vector<std::uint8_t> bytes(48);
    for (int i = 0; i < 6; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        // Eight bytes per double, low byte first.
        for (int b = 0; b < 8; ++b) bytes[8 * i + b] = static_cast<std::uint8_t>(bits >> (8 * b));
    }
    return bytes;
}

void SimDatagrams::SendPose(const TrackerPose& pose) { Send(PoseBytes(pose)); }

}  // namespace orbisight::sim
