// The head tracker's datagrams through Winsock 2. ws2_32.dll is loaded at the
// first Listen rather than imported: without a working network stack the
// module still loads, only without the tracker. The socket is read in a
// thread of the adapter's own: the frame never waits for it.
//
// The thread starts with Listen and owns the socket until its end. It waits
// for the socket's event or for Close's, takes every datagram waiting (the
// socket does not block), and waits again; asked to stop, it closes the
// socket itself and leaves. Close joins it with a bound.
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
using EventSelectProc = int(WSAAPI*)(SOCKET, HANDLE, long);

enum Call { kStartup, kSocket, kBind, kRecvFrom, kCloseSocket, kLastError, kEventSelect, kCallCount };
constexpr const char* kCallNames[kCallCount] = {"WSAStartup",  "socket",          "bind",          "recvfrom",
                                               "closesocket", "WSAGetLastError", "WSAEventSelect"};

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
    // Winsock stays started until the process ends: a receiving thread that
    // outlived its join may still use it, and at a library detach the
    // loader's lock forbids its cleanup.
    started_ = true;
    return true;
}

bool WinsockDatagrams::MakeEvents()
{
    // Both reset by hand: the thread decides when it has seen them.
    if (readable_ == nullptr) readable_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (stop_ == nullptr) stop_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return readable_ != nullptr && stop_ != nullptr;
}

bool WinsockDatagrams::Listen(std::uint16_t port, bool fromNetwork, DatagramSink& sink)
{
    Close();
    // A thread that outlived its join still owns its socket and the events:
    // no second one beside it.
    if (thread_.Running()) return false;
    if (!Start() || !MakeEvents()) return false;
    const auto closeSocket = As<CloseSocketProc>(calls_[kCloseSocket]);
    const SOCKET s = As<SocketProc>(calls_[kSocket])(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = NetworkOrder(port);
    address.sin_addr.s_addr = fromNetwork ? INADDR_ANY : kLoopbackAddress;
    ResetEvent(readable_);
    ResetEvent(stop_);
    // The event selection also makes the socket non-blocking.
    if (As<BindProc>(calls_[kBind])(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        As<EventSelectProc>(calls_[kEventSelect])(s, readable_, FD_READ) != 0) {
        closeSocket(s);
        return false;
    }
    sink_ = &sink;
    socket_ = static_cast<std::uintptr_t>(s);
    InterlockedExchange(&stopAsked_, 0);
    InterlockedExchange(&receiving_, 1);
    // A small stack: the loop holds one buffer.
    if (!thread_.Start(ReceiveLoop, this, 64 * 1024)) {
        InterlockedExchange(&receiving_, 0);
        closeSocket(s);
        socket_ = kNoSocket;
        return false;
    }
    return true;
}

bool WinsockDatagrams::StopAsked() { return InterlockedCompareExchange(&stopAsked_, 0, 0) != 0; }

// Every datagram waiting, each to the sink, then one more call that finds
// none: true when the socket is empty, false when receiving must end (asked
// to, or the socket failed). After each datagram handed over the next call is
// always made, so whoever watches the calls knows the datagram was taken.
bool WinsockDatagrams::Drain(DatagramSink& sink)
{
    const auto s = static_cast<SOCKET>(socket_);
    const auto receive = As<RecvFromProc>(calls_[kRecvFrom]);
    const auto lastError = As<LastErrorProc>(calls_[kLastError]);
    char buffer[kBufferSize];
    for (;;) {
        const int length = receive(s, buffer, kBufferSize, 0, nullptr, nullptr);
        // A flood must not keep the thread from its end.
        if (StopAsked()) return false;
        if (length >= 0) {
            sink.Take(reinterpret_cast<const std::uint8_t*>(buffer), length);
            continue;
        }
        const int error = lastError();
        if (error == WSAEWOULDBLOCK) return true;
        // A datagram longer than the buffer is taken and cut: it counts as too long.
        if (error == WSAEMSGSIZE) {
            sink.Take(reinterpret_cast<const std::uint8_t*>(buffer), kBufferSize + 1);
            continue;
        }
        // A "port unreachable" answer to something sent earlier: receiving goes on.
        if (error == WSAECONNRESET) continue;
        return false;
    }
}

DWORD WINAPI WinsockDatagrams::ReceiveLoop(void* p)
{
    auto* self = static_cast<WinsockDatagrams*>(p);
    DatagramSink& sink = *self->sink_;
    const HANDLE events[2] = {self->stop_, self->readable_};
    // Datagrams that came before the event was chosen are taken first.
    while (self->Drain(sink)) {
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;  // stop, or failed
        // Before the calls: a datagram that comes during them sets it again.
        ResetEvent(self->readable_);
    }
    As<CloseSocketProc>(self->calls_[kCloseSocket])(static_cast<SOCKET>(self->socket_));
    InterlockedExchange(&self->receiving_, 0);
    self->thread_.Leave();
}

bool WinsockDatagrams::Receiving() { return InterlockedCompareExchange(&receiving_, 0, 0) != 0; }

void WinsockDatagrams::Close()
{
    if (!thread_.Running()) return;
    InterlockedExchange(&stopAsked_, 1);
    SetEvent(stop_);
    thread_.Join(kJoinMilliseconds);
}

}  // namespace orbisight
