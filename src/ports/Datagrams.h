#pragma once
// Datagrams arriving on one local UDP port, taken without ever waiting.
#include <cstdint>

namespace orbisight {

class Datagrams {
public:
    virtual ~Datagrams() = default;

    // Starts listening on the port: on the loopback interface only, or on every
    // interface when fromNetwork is set. false when it cannot (the port is taken,
    // there is no network stack); nothing is left open then.
    virtual bool Listen(std::uint16_t port, bool fromNetwork) = 0;
    // Takes the next waiting datagram into buffer: its length, size + 1 when it
    // was longer than size (its bytes are then of no use), -1 when none is waiting
    // or the socket failed.
    virtual std::int32_t Receive(std::uint8_t* buffer, std::uint32_t size) = 0;
    // Stops listening; harmless when not listening.
    virtual void Close() = 0;
};

}  // namespace orbisight
