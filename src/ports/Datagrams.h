#pragma once
// Datagrams arriving on one local UDP port, received off the frame's thread:
// the frame never waits for the network, nor pays for each datagram.
#include <cstdint>

namespace orbisight {

// Takes each datagram as it arrives, on the receiving thread (not the
// frame's): it must not block, and shares what it keeps only through
// structures made for two threads.
class DatagramSink {
public:
    // The datagram's bytes, valid for the call; a length beyond the
    // receiver's buffer means the datagram was longer (its bytes are then of
    // no use).
    virtual void Take(const std::uint8_t* bytes, std::int32_t length) = 0;

protected:
    ~DatagramSink() = default;
};

class Datagrams {
public:
    virtual ~Datagrams() = default;

    // Starts listening on the port, on the loopback interface only, or on
    // every interface when fromNetwork is set, and receiving: every datagram
    // goes to sink, in order, until Close. false when it cannot listen (the
    // port is taken, there is no network stack); nothing is left open or
    // running then.
    virtual bool Listen(std::uint16_t port, bool fromNetwork, DatagramSink& sink) = 0;
    // false once the receiving has ended by itself (the socket failed) since Listen.
    virtual bool Receiving() = 0;
    // Stops listening; once it returns the sink is no longer called. Harmless
    // when not listening.
    virtual void Close() = 0;
};

}  // namespace orbisight
