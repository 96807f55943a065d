#include "platform/FreePort.h"

#include <winsock2.h>

namespace testhost {

int FreeUdpPort()
{
    // Winsock stays started for the rest of the run, as the tracker steps leave it.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) return 0;
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return 0;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = 0;  // the system picks one nobody holds
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    int port = 0;
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
        port = ntohs(at.sin_port);
    }
    closesocket(s);
    return port;
}

}  // namespace testhost
