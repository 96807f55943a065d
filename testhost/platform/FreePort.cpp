#include "platform/FreePort.h"

#include <winsock2.h>

#include <cstdio>
#include <cstdlib>

namespace testhost {

namespace {

bool StartWinsock()
{
    // Winsock stays started for the rest of the run, as the tracker steps leave it.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Binds PORT (0: the system's choice) on every interface, as the strictest of
// the module's two ways of listening, and gives the port bound; 0 when taken.
int BindAndRelease(int port)
{
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return 0;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<u_short>(port));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    int size = sizeof at;
    int bound = 0;
    if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&at), &size) == 0) {
        bound = ntohs(at.sin_port);
    }
    closesocket(s);
    return bound;
}

// The leased block. Nobody else on the machine hands these out while the run
// lives, so a port found bindable here stays free until the module binds it.
struct LeasedPorts {
    int next = 0;
    int last = -1;

    LeasedPorts()
    {
        char text[32] = {};
        const DWORD n = GetEnvironmentVariableA("ORBISIGHT_PORTS", text, sizeof text);
        int first = 0;
        int end = 0;
        if (n > 0 && n < sizeof text && std::sscanf(text, "%d-%d", &first, &end) == 2 && 0 < first &&
            first <= end && end < 65536) {
            next = first;
            last = end;
        }
    }
};

}  // namespace

int FreeUdpPort()
{
    if (!StartWinsock()) return 0;
    static LeasedPorts leased;
    while (leased.next <= leased.last) {
        const int port = leased.next++;
        if (BindAndRelease(port) == port) return port;
    }
    // Run outside the script: the system's pick, free now but not held.
    return BindAndRelease(0);
}

}  // namespace testhost
