// The head tracker's datagrams through Winsock 2. ws2_32.dll is loaded at the
// first Listen rather than imported: without a working network stack the
// module still loads, only without the tracker. The socket blocks, in a
// thread of the adapter's own: the frame never waits for it.
//
// The thread starts with Listen and ends with the socket: closing it ends
// the blocking call. Close joins it with a bound (AdapterThread: at unload
// the module stops inside the loader's lock, which a thread needs to end).
#include <winsock2.h>
#include <windows.h>

#include "ports/win32/Win32Adapters.h"

namespace orbisight {

namespace {

using WsaStartupProc = int(WSAAPI*)(WORD, LPWSADATA);
using SocketProc = SOCKET(WSAAPI*)(int, int, int);
using BindProc = int(WSAAPI*)(SOCKET, const sockaddr*, int);
using RecvFromProc = int(WSAAPI*)(SOCKET, char*, int, int, sockaddr*, int*);
using CloseSocketProc = int(WSAAPI*)(SOCKET);
using LastErrorProc = int(WSAAPI*)();

enum Call { kStartup, kSocket, kBind, kRecvFrom, kCloseSocket, kLastError, kCallCount };
constexpr const char* kCallNames[kCallCount] = {"WSAStartup", "socket",      "bind",
                                               "recvfrom",   "closesocket", "WSAGetLastError"};

template <class Proc>
Proc As(void* call)
{
    return reinterpret_cast<Proc>(call);
}

// A port number in the network's byte order, without asking the library.
u_short NetworkOrder(std::uint16_t port) { return static_cast<u_short>((port >> 8) | ((port & 0xFF) << 8)); }

constexpr std::uint32_t kLoopbackAddress = 0x0100007Fu;  // 127.0.0.1 as it lies in memory
constexpr std::uintptr_t kNoSocket = static_cast<std::uintptr_t>(INVALID_SOCKET);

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

bool WinsockDatagrams::Listen(std::uint16_t port, bool fromNetwork, DatagramSink& sink)
{
    Close();
    if (!Start()) return false;
    const SOCKET s = As<SocketProc>(calls_[kSocket])(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = NetworkOrder(port);
    address.sin_addr.s_addr = fromNetwork ? INADDR_ANY : kLoopbackAddress;
    if (As<BindProc>(calls_[kBind])(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        As<CloseSocketProc>(calls_[kCloseSocket])(s);
        return false;
    }
    sink_ = &sink;
    socket_ = static_cast<std::uintptr_t>(s);
    InterlockedExchange(&receiving_, 1);
    // A small stack: the loop holds one buffer.
    if (!thread_.Start(ReceiveLoop, this, 64 * 1024)) {
        InterlockedExchange(&receiving_, 0);
        As<CloseSocketProc>(calls_[kCloseSocket])(s);
        socket_ = kNoSocket;
        return false;
    }
    return true;
}

DWORD WINAPI WinsockDatagrams::ReceiveLoop(void* p)
{
    auto* self = static_cast<WinsockDatagrams*>(p);
    self->thread_.Entered();
    const auto s = static_cast<SOCKET>(self->socket_);
    const auto receive = As<RecvFromProc>(self->calls_[kRecvFrom]);
    const auto lastError = As<LastErrorProc>(self->calls_[kLastError]);
    DatagramSink& sink = *self->sink_;
    char buffer[kBufferSize];
    for (;;) {
        const int length = receive(s, buffer, kBufferSize, 0, nullptr, nullptr);
        if (length >= 0) {
            sink.Take(reinterpret_cast<const std::uint8_t*>(buffer), length);
            continue;
        }
        const int error = lastError();
        // A datagram longer than the buffer is taken and cut: it counts as too long.
        if (error == WSAEMSGSIZE) {
            sink.Take(reinterpret_cast<const std::uint8_t*>(buffer), kBufferSize + 1);
            continue;
        }
        // A "port unreachable" answer to something sent earlier: receiving goes on.
        if (error == WSAECONNRESET) continue;
        break;  // closed, or failed
    }
    InterlockedExchange(&self->receiving_, 0);
    self->thread_.Left();
    return 0;
}

bool WinsockDatagrams::Receiving() { return InterlockedCompareExchange(&receiving_, 0, 0) != 0; }

void WinsockDatagrams::Close()
{
    if (socket_ == kNoSocket) return;
    const auto s = static_cast<SOCKET>(socket_);
    socket_ = kNoSocket;
    As<CloseSocketProc>(calls_[kCloseSocket])(s);
    thread_.Join(kJoinMilliseconds);
}

}  // namespace orbisight
