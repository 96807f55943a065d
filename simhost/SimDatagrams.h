#pragma once
// A UDP port for tests: datagrams sent to it while it listens wait in order.
#include <cstdint>
#include <deque>
#include <vector>

#include "ports/Datagrams.h"
#include "tracker/HeadTracker.h"

namespace orbisight::sim {

class SimDatagrams final : public Datagrams {
public:
    bool Listen(std::uint16_t port, bool fromNetwork) override;
    std::int32_t Receive(std::uint8_t* buffer, std::uint32_t size) override;
    void Close() override;

    // Queued only while listening, as a socket would.
    void Send(const std::vector<std::uint8_t>& bytes);
    void SendPose(const TrackerPose& pose);
    static std::vector<std::uint8_t> PoseBytes(const TrackerPose& pose);

    bool portTaken = false;  // Listen fails
    bool listening = false;
    std::uint16_t port = 0;
    bool fromNetwork = false;
    int listens = 0;
    int receives = 0;
    std::deque<std::vector<std::uint8_t>> waiting;
};

}  // namespace orbisight::sim
