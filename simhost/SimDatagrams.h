#pragma once
// A UDP port for tests: each datagram sent to it while it listens goes to the
// listener's sink at once, on the sender's thread (the Windows adapter's
// thread of its own is played by the sender).
#include <cstdint>
#include <vector>

#include "ports/Datagrams.h"
#include "tracker/HeadTracker.h"

namespace orbisight::sim {

class SimDatagrams final : public Datagrams {
public:
    bool Listen(std::uint16_t port, bool fromNetwork, DatagramSink& sink) override;
    bool Receiving() override { return listening && !socketFailed; }
    void Close() override;

    // Delivered only while listening, as a socket would.
    void Send(const std::vector<std::uint8_t>& bytes);
    void SendPose(const TrackerPose& pose);
    static std::vector<std::uint8_t> PoseBytes(const TrackerPose& pose);

    bool portTaken = false;     // Listen fails
    bool socketFailed = false;  // the receiving ends by itself
    bool listening = false;
    std::uint16_t port = 0;
    bool fromNetwork = false;
    int listens = 0;
    int closes = 0;
    int delivered = 0;

private:
    DatagramSink* sink_ = nullptr;
};

}  // namespace orbisight::sim
