// The head tracker's datagrams through Winsock 2. ws2_32.dll is loaded at the
// first Listen rather than imported: without a working network stack the
// module still loads, only without the tracker. The socket never blocks.
#include <winsock2.h>
#include <windows.h>

#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {

using WsaStartupProc = int(WSAAPI*)(WORD, LPWSADATA);
using SocketProc = SOCKET(WSAAPI*)(int, int, int);
using BindProc = int(WSAAPI*)(SOCKET, const sockaddr*, int);
using IoctlProc = int(WSAAPI*)(SOCKET, long, u_long*);
using RecvFromProc = int(WSAAPI*)(SOCKET, char*, int, int, sockaddr*, int*);
using CloseSocketProc = int(WSAAPI*)(SOCKET);
using LastErrorProc = int(WSAAPI*)();

enum Call { kStartup, kSocket, kBind, kIoctl, kRecvFrom, kCloseSocket, kLastError, kCallCount };
constexpr const char* kCallNames[kCallCount] = {"WSAStartup",  "socket",      "bind",           "ioctlsocket",
                                               "recvfrom",    "closesocket", "WSAGetLastError"};

template <class Proc>
Proc As(void* call)
{
    return reinterpret_cast<Proc>(call);
}

// A port number in the network's byte order, without asking the library.
u_short NetworkOrder(std::uint16_t port) { return static_cast<u_short>((port >> 8) | ((port & 0xFF) << 8)); }

constexpr std::uint32_t kLoopbackAddress = 0x0100007Fu;  // 127.0.0.1 as it lies in memory

}  // namespace

static_assert(kCallCount <= 8, "the adapter keeps eight calls");

bool WinsockDatagrams::Start()
{
    if (started_) return true;
    if (library_ == nullptr) library_ = LoadLibraryA("ws2_32.dll");
    if (library_ == nullptr) return false;
    for (int i = 0; i < kCallCount; ++i) {
        calls_[i] = reinterpret_cast<void*>(GetProcAddress(library_, kCallNames[i]));
        if (calls_[i] == nullptr) return false;
    }
    WSADATA data;
    if (As<WsaStartupProc>(calls_[kStartup])(MAKEWORD(2, 2), &data) != 0) return false;
    // Winsock stays started until the process ends: its cleanup may not run
    // while the loader unloads the module, which is when the module stops.
    started_ = true;
    return true;
}

bool WinsockDatagrams::Listen(std::uint16_t port, bool fromNetwork)
{
    Close();
    if (!Start()) return false;
    const SOCKET s = As<SocketProc>(calls_[kSocket])(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = NetworkOrder(port);
    address.sin_addr.s_addr = fromNetwork ? INADDR_ANY : kLoopbackAddress;
    u_long nonBlocking = 1;
    if (As<IoctlProc>(calls_[kIoctl])(s, FIONBIO, &nonBlocking) != 0 ||
        As<BindProc>(calls_[kBind])(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        As<CloseSocketProc>(calls_[kCloseSocket])(s);
        return false;
    }
    socket_ = static_cast<std::uintptr_t>(s);
    return true;
}

std::int32_t WinsockDatagrams::Receive(std::uint8_t* buffer, std::uint32_t size)
{
    if (socket_ == static_cast<std::uintptr_t>(INVALID_SOCKET)) return -1;
    const int length = As<RecvFromProc>(calls_[kRecvFrom])(static_cast<SOCKET>(socket_), reinterpret_cast<char*>(buffer),
                                                           static_cast<int>(size), 0, nullptr, nullptr);
    if (length >= 0) return length;
    // A datagram longer than the buffer is taken and cut: it counts as too long.
    if (As<LastErrorProc>(calls_[kLastError])() == WSAEMSGSIZE) return static_cast<std::int32_t>(size) + 1;
    return -1;
}

void WinsockDatagrams::Close()
{
    if (socket_ == static_cast<std::uintptr_t>(INVALID_SOCKET)) return;
    As<CloseSocketProc>(calls_[kCloseSocket])(static_cast<SOCKET>(socket_));
    socket_ = static_cast<std::uintptr_t>(INVALID_SOCKET);
}

}  // namespace orbisight
