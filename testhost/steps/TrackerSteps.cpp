// A head tracker program on this machine: poses sent as opentrack sends them
// (48 bytes, six little-endian doubles) to the module's port on the loopback
// interface, malformed datagrams and floods, and another program holding the port.
#include <winsock2.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/StepRegistry.h"
#include "platform/ModuleThreads.h"

namespace testhost {

namespace {

// The host's own sockets: one to send from, one that may hold the module's port.
struct Sockets {
    bool started = false;
    SOCKET sender = INVALID_SOCKET;
    SOCKET holder = INVALID_SOCKET;
    int holderPort = 0;

    bool Start()
    {
        if (!started) {
            WSADATA data;
            started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
            if (started) sender = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        }
        return started && sender != INVALID_SOCKET;
    }
};
Sockets g_sockets;

// The port the scenario gave the module ("HeadTrackerPort"), else the module's default.
int ModulePort(StepContext& c, const Json& args)
{
    if (args.contains("port")) return args.at("port").get<int>();
    for (const RegistrySeed& seed : c.ScenarioData().registry) {
        if (seed.name == "HeadTrackerPort") return std::atoi(seed.text.c_str());
    }
    return 4242;
}

sockaddr_in Loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Whether what is sent to PORT reaches the module: something holds the port,
// and it is not the host's own holder. The module binds only on the host's
// thread, in a frame or a step, so this cannot change before the datagrams arrive.
bool ModuleHolds(int port)
{
    if (g_sockets.holder != INVALID_SOCKET && g_sockets.holderPort == port) return false;
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET) return false;
    sockaddr_in at = Loopback(port);
    at.sin_addr.s_addr = htonl(INADDR_ANY);  // taken by a socket on any address
    const bool taken = bind(probe, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 &&
                       WSAGetLastError() == WSAEADDRINUSE;
    closesocket(probe);
    return taken;
}

// The module receives on a thread of its own: a datagram sent just before a
// frame reaches that frame only if the thread has handed it over meanwhile.
// So that a scenario gives the same trace each time, the host waits until the
// module has taken all it sent, and sends a flood in parts its socket's
// buffer holds whole (none is dropped, whatever the machine's pace). A timing
// run does not wait: its flood is to meet the frames as it comes.
constexpr DWORD kHandOverMilliseconds = 10000;
constexpr std::size_t kPartBytes = 32 * 1024;  // the kernel counts about 1 KiB a datagram besides its bytes

struct Delivery {
    int sent = 0;
    long taken = -1;  // of them, by the module; -1: not waited for
};

int SendPart(int port, const std::vector<unsigned char>& bytes, int count)
{
    const sockaddr_in to = Loopback(port);
    int sent = 0;
    for (int i = 0; i < count; ++i) {
        const int n = sendto(g_sockets.sender, reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()),
                             0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        if (n == static_cast<int>(bytes.size())) ++sent;
    }
    return sent;
}

Delivery SendTo(StepContext& c, int port, const std::vector<unsigned char>& bytes, int count)
{
    // After one hand-over that ran out (traced, which fails the run) the run
    // goes on without waiting, rather than a bound for every later datagram.
    static bool handOverFailed = false;
    Delivery d;
    if (!g_sockets.Start()) return d;
    if (c.ScenarioData().timing || !module_threads::Watching() || handOverFailed) {
        d.sent = SendPart(port, bytes, count);
        return d;
    }
    const bool toModule = ModuleHolds(port);
    const long before = module_threads::Taken(port);
    const int part = static_cast<int>(std::max<std::size_t>(1, kPartBytes / (bytes.size() + 1024)));
    for (int i = 0; i < count; i += part) {
        const int n = SendPart(port, bytes, std::min(part, count - i));
        d.sent += n;
        if (!toModule) continue;
        if (!module_threads::WaitTaken(port, before + d.sent, kHandOverMilliseconds)) {
            c.TraceLog().Event("threadWaitTimeout", {{"waitingFor", "handOver"},
                                                     {"port", port},
                                                     {"sent", d.sent},
                                                     {"taken", module_threads::Taken(port) - before}});
            handOverFailed = true;
            break;
        }
    }
    d.taken = module_threads::Taken(port) - before;
    return d;
}

// The event's fields: what was sent and, when the host waited, what the module took.
Json Delivered(Json fields, const Delivery& d)
{
    fields["sent"] = d.sent;
    if (d.taken >= 0) fields["taken"] = d.taken;
    return fields;
}

// A double as the wire carries it: eight bytes, the lowest first.
void AppendDouble(std::vector<unsigned char>& bytes, double value)
{
    unsigned long long bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int b = 0; b < 8; ++b) bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
}

std::vector<unsigned char> PoseBytes(const double (&pose)[6])
{
    std::vector<unsigned char> bytes;
    for (double v : pose) AppendDouble(bytes, v);
    return bytes;
}

// {"do": "pose", "pose": [x, y, z, yaw, pitch, roll]} sends one pose; with
// "until": T2 it sends one every frame until T2, gliding to "to" when given
// (traced once, or every one with "traceEach").
void Pose(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    const int port = ModulePort(c, a);
    double pose[6] = {};
    const Json from = a.value("pose", Json::array());
    const Json to = a.value("to", from);
    const double start = a.value("start", step.t);
    const double until = a.value("until", step.t);
    const double share = until > start ? (step.t - start) / (until - start) : 0.0;
    for (int i = 0; i < 6 && i < static_cast<int>(from.size()); ++i) {
        const double f = from[i].get<double>();
        const double t = i < static_cast<int>(to.size()) ? to[i].get<double>() : f;
        pose[i] = f + (t - f) * share;
    }
    const Delivery d = SendTo(c, port, PoseBytes(pose), a.value("count", 1));
    if (a.value("trace", true)) {
        c.TraceLog().Event("pose", Delivered({{"pose", {pose[0], pose[1], pose[2], pose[3], pose[4], pose[5]}}}, d));
    }
    const double next = step.t + 1.0 / c.ScenarioData().fps;
    if (next < until - 1e-9) {
        Step again = step;
        again.t = next;
        again.args["t"] = next;
        again.args["start"] = start;
        again.args["trace"] = a.value("traceEach", false);
        c.InsertStep(again);
    }
}

// {"do": "datagram", "size": N, "count": K, "fill": B}: K datagrams of N bytes
// of B (0 when not given); or "doubles": [...] for a datagram of those values.
void Datagram(StepContext& c, const Step& step)
{
    const Json& a = step.args;
    std::vector<unsigned char> bytes;
    if (a.contains("doubles")) {
        for (const Json& v : a.at("doubles")) {
            AppendDouble(bytes, v.is_string() ? std::strtod(v.get<std::string>().c_str(), nullptr) : v.get<double>());
        }
    } else {
        bytes.assign(a.value("size", 48), static_cast<unsigned char>(a.value("fill", 0)));
    }
    const Delivery d = SendTo(c, ModulePort(c, a), bytes, a.value("count", 1));
    c.TraceLog().Event("datagram", Delivered({{"size", bytes.size()}}, d));
}

// A tracker program sending on its own, at its own pace: poses from a thread
// of their own, so many a second of the wall clock, for so many seconds.
struct PoseStream {
    int port = 0;
    double rate = 250.0;
    double seconds = 0.0;
    std::vector<unsigned char> bytes;
    volatile LONG sent = 0;
};

DWORD WINAPI StreamPoses(void* p)
{
    auto* stream = static_cast<PoseStream*>(p);
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) return 0;
    const sockaddr_in to = Loopback(stream->port);
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const double perSecond = static_cast<double>(frequency.QuadPart);
    for (long k = 0;;) {
        QueryPerformanceCounter(&now);
        const double elapsed = static_cast<double>(now.QuadPart - start.QuadPart) / perSecond;
        if (elapsed >= stream->seconds) break;
        if (elapsed * stream->rate < static_cast<double>(k)) {
            Sleep(1);
            continue;
        }
        sendto(s, reinterpret_cast<const char*>(stream->bytes.data()), static_cast<int>(stream->bytes.size()), 0,
               reinterpret_cast<const sockaddr*>(&to), sizeof to);
        InterlockedIncrement(&stream->sent);
        ++k;
    }
    closesocket(s);
    return 0;
}

// {"do": "poseStream", "pose": [x, y, z, yaw, pitch, roll], "rate": R, "for": S}:
// R poses a second (opentrack sends 250) for S seconds, from a thread of their own.
void PoseStreamStep(StepContext& c, const Step& step)
{
    if (!g_sockets.Start()) return;
    static PoseStream stream;  // one stream a run
    const Json& a = step.args;
    double pose[6] = {};
    const Json values = a.value("pose", Json::array());
    for (int i = 0; i < 6 && i < static_cast<int>(values.size()); ++i) pose[i] = values[i].get<double>();
    stream.port = ModulePort(c, a);
    stream.rate = a.value("rate", 250.0);
    stream.seconds = a.value("for", 1.0);
    stream.bytes = PoseBytes(pose);
    const HANDLE thread = CreateThread(nullptr, 0, StreamPoses, &stream, 0, nullptr);
    if (thread != nullptr) CloseHandle(thread);
    c.TraceLog().Event("poseStream", {{"rate", stream.rate}, {"for", stream.seconds}, {"started", thread != nullptr}});
}

// {"do": "takePort", "port": P}: another program listens on the port first.
void TakePort(StepContext& c, const Step& step)
{
    const int port = ModulePort(c, step.args);
    bool ok = g_sockets.Start();
    if (ok) {
        g_sockets.holder = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const sockaddr_in at = Loopback(port);
        ok = g_sockets.holder != INVALID_SOCKET &&
             bind(g_sockets.holder, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0;
        if (ok) g_sockets.holderPort = port;
    }
    c.TraceLog().Event("takePort", {{"port", port}, {"ok", ok}});
}

const StepTable kSteps{{"pose", Pose}, {"datagram", Datagram}, {"poseStream", PoseStreamStep}, {"takePort", TakePort}};

}  // namespace

}  // namespace testhost
