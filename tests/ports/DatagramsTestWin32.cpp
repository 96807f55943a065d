// The Winsock adapter in a real Windows process (under Wine in the tests): its
// own thread receives what is sent to the port and hands it to the sink; a
// flood is taken whole; a datagram longer than the buffer counts as too long;
// Close ends the thread, also in the middle of a flood, and the thread has
// left the sink when it returns; and the port can be listened on again.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <vector>

#include "ports/win32/Win32Adapters.h"

using namespace orbisight;

namespace {

struct CountingSink final : DatagramSink {
    void Take(const std::uint8_t* bytes, std::int32_t length) override
    {
        if (length > WinsockDatagrams::kBufferSize) {
            ++tooLong;
        } else {
            lastLength = length;
            lastFirst = length > 0 ? bytes[0] : 0;
        }
        ++taken;
        if (GetCurrentThreadId() == frameThread) ++onFrameThread;
    }
    std::atomic<int> taken{0};
    std::atomic<int> tooLong{0};
    std::atomic<int> onFrameThread{0};
    std::atomic<int> lastLength{-1};
    std::atomic<int> lastFirst{-1};
    DWORD frameThread = GetCurrentThreadId();
};

struct Sender {
    Sender()
    {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
        s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    }
    ~Sender() { closesocket(s); }
    int Send(int port, const std::vector<char>& bytes, int count = 1)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<u_short>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int sent = 0;
        for (int i = 0; i < count; ++i) {
            if (sendto(s, bytes.data(), static_cast<int>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
                static_cast<int>(bytes.size())) {
                ++sent;
            }
        }
        return sent;
    }
    SOCKET s;
};

int FreePort()
{
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof at;
    bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    closesocket(s);
    return ntohs(at.sin_port);
}

// Until the sink has taken n, or a generous while has passed (a bound on a
// wait, not a measure of speed).
bool WaitFor(const CountingSink& sink, int n)
{
    for (int i = 0; i < 1000 && sink.taken.load() < n; ++i) Sleep(5);
    return sink.taken.load() >= n;
}

}  // namespace

TEST(WinsockDatagrams, ItsThreadHandsEachDatagramToTheSinkUntilClosed)
{
    Sender sender;
    const int port = FreePort();
    WinsockDatagrams datagrams;
    CountingSink sink;
    ASSERT_TRUE(datagrams.Listen(static_cast<std::uint16_t>(port), false, sink));
    EXPECT_TRUE(datagrams.Receiving());

    ASSERT_EQ(1, sender.Send(port, std::vector<char>(48, 7)));
    ASSERT_TRUE(WaitFor(sink, 1));
    EXPECT_EQ(48, sink.lastLength.load());
    EXPECT_EQ(7, sink.lastFirst.load());

    // A flood (as much as the socket's buffer holds even unread): every one
    // taken, none on the frame's thread.
    const int sent = sender.Send(port, std::vector<char>(48, 9), 200);
    ASSERT_EQ(200, sent);
    WaitFor(sink, 1 + sent);
    EXPECT_EQ(1 + sent, sink.taken.load());
    EXPECT_EQ(0, sink.onFrameThread.load());

    // Longer than the buffer: too long.
    ASSERT_EQ(1, sender.Send(port, std::vector<char>(WinsockDatagrams::kBufferSize + 100, 1)));
    ASSERT_TRUE(WaitFor(sink, 2 + sent));
    EXPECT_EQ(1, sink.tooLong.load());

    // Closing ends the thread: it is gone from the sink.
    datagrams.Close();
    EXPECT_FALSE(datagrams.Receiving());
    const int before = sink.taken.load();
    sender.Send(port, std::vector<char>(48, 3));
    Sleep(50);
    EXPECT_EQ(before, sink.taken.load());

    // The same port again.
    ASSERT_TRUE(datagrams.Listen(static_cast<std::uint16_t>(port), false, sink));
    ASSERT_EQ(1, sender.Send(port, std::vector<char>(48, 5)));
    ASSERT_TRUE(WaitFor(sink, before + 1));
    EXPECT_EQ(5, sink.lastFirst.load());
    datagrams.Close();
}

// A tracker program flooding the port from a thread of its own while the
// module closes and listens again, on the same port and on another, each time
// with a sink of its own: once Close has returned, the sink before it is never
// called again, and every listening receives.
struct Flood {
    int port = 0;
    volatile LONG stop = 0;
    static DWORD WINAPI Run(void* p)
    {
        auto* f = static_cast<Flood*>(p);
        Sender sender;
        while (InterlockedCompareExchange(&f->stop, 0, 0) == 0) {
            sender.Send(f->port, std::vector<char>(48, 1), 20);
            Sleep(0);
        }
        return 0;
    }
};

TEST(WinsockDatagrams, CloseInAFloodLeavesTheSinkForGood)
{
    const int ports[2] = {FreePort(), FreePort()};
    Flood floods[2];
    HANDLE threads[2];
    for (int i = 0; i < 2; ++i) {
        floods[i].port = ports[i];
        threads[i] = CreateThread(nullptr, 0, Flood::Run, &floods[i], 0, nullptr);
        ASSERT_NE(nullptr, threads[i]);
    }
    WinsockDatagrams datagrams;
    for (int round = 0; round < 20; ++round) {
        CountingSink sink;
        ASSERT_TRUE(datagrams.Listen(static_cast<std::uint16_t>(ports[round % 2]), false, sink)) << round;
        EXPECT_TRUE(WaitFor(sink, 1)) << round;
        datagrams.Close();
        EXPECT_FALSE(datagrams.Receiving()) << round;
        const int taken = sink.taken.load();
        Sleep(round % 4);  // the flood goes on meanwhile
        EXPECT_EQ(taken, sink.taken.load()) << round;
        EXPECT_EQ(0, sink.onFrameThread.load()) << round;
    }
    for (int i = 0; i < 2; ++i) {
        InterlockedExchange(&floods[i].stop, 1);
        WaitForSingleObject(threads[i], INFINITE);
        CloseHandle(threads[i]);
    }
}

TEST(WinsockDatagrams, APortTakenIsRefusedAndNothingRuns)
{
    const int port = FreePort();
    const SOCKET holder = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<u_short>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&at), sizeof at));
    WinsockDatagrams datagrams;
    CountingSink sink;
    EXPECT_FALSE(datagrams.Listen(static_cast<std::uint16_t>(port), false, sink));
    EXPECT_FALSE(datagrams.Receiving());
    datagrams.Close();
    closesocket(holder);
}
