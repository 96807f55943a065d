#include "platform/ModuleThreads.h"

#include <winsock2.h>

#include <cstring>

namespace testhost {

namespace module_threads {

namespace {

using RecvFromProc = int(WSAAPI*)(SOCKET, char*, int, int, sockaddr*, int*);

constexpr int kMaxThreads = 16;
constexpr int kMaxPorts = 16;
constexpr int kMaxWakes = 16;

struct ThreadRecord {
    bool used = false;
    bool ignored = false;  // a thread of a module already unloaded
    bool parked = false;
    DWORD id = 0;
    HANDLE handle = nullptr;  // to see it gone
    int holdingPort = 0;      // a datagram received and not yet known to be handed over
};

struct PortCount {
    int port = 0;
    long received = 0;
    long taken = 0;
};

struct Wake {
    HANDLE event = nullptr;
    LONGLONG stamp = 0;
};

// Everything the wrappers and the host share, under one lock held only for
// bookkeeping, never across a blocking call.
struct State {
    CRITICAL_SECTION lock;
    bool watching = false;
    DWORD frameThread = 0;
    RecvFromProc recvFrom = nullptr;
    ThreadRecord threads[kMaxThreads];
    PortCount ports[kMaxPorts];
    Wake wakes[kMaxWakes];
    int wakeCount = 0;
    bool wakesLost = false;
    LONGLONG stamp = 0;
    // Open (signalled) between frames: a woken thread of the module passes it
    // before it goes back into the module's code.
    HANDLE gate = nullptr;
    int frameDepth = 0;
    int gateHolders = 0;  // Settle or a wait of the frame's thread
    HANDLE progress = nullptr;  // set at every change the host may wait for
    DWORD slot = TLS_OUT_OF_INDEXES;  // each thread's own record

    State()
    {
        InitializeCriticalSection(&lock);
        slot = TlsAlloc();
        gate = CreateEventA(nullptr, TRUE, TRUE, nullptr);
        progress = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    }
};

State& S()
{
    static State state;
    return state;
}

class Locked {
public:
    Locked() { EnterCriticalSection(&S().lock); }
    ~Locked() { LeaveCriticalSection(&S().lock); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
};

// The gate follows the frames and whoever holds it open. Under the lock.
void UpdateGate()
{
    State& s = S();
    if (s.frameDepth > 0 && s.gateHolders == 0) {
        ResetEvent(s.gate);
    } else {
        SetEvent(s.gate);
    }
}

// The calling thread's record, made at its first call. Kept where the thread
// finds it (not by its id, which a later thread may reuse): a record is freed
// only once its thread is gone. Under the lock.
ThreadRecord* Current()
{
    State& s = S();
    if (s.slot == TLS_OUT_OF_INDEXES) return nullptr;
    if (auto* own = static_cast<ThreadRecord*>(TlsGetValue(s.slot)); own != nullptr) return own;
    ThreadRecord* free = nullptr;
    for (ThreadRecord& t : s.threads) {
        if (!t.used) {
            free = &t;
            break;
        }
    }
    if (free == nullptr) return nullptr;
    HANDLE handle = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle, SYNCHRONIZE, FALSE, 0)) {
        return nullptr;
    }
    *free = ThreadRecord{};
    free->used = true;
    free->id = GetCurrentThreadId();
    free->handle = handle;
    TlsSetValue(s.slot, free);
    return free;
}

PortCount* Port(int port)
{
    State& s = S();
    if (port == 0) return nullptr;
    for (PortCount& p : s.ports) {
        if (p.port == port) return &p;
    }
    for (PortCount& p : s.ports) {
        if (p.port == 0) {
            p.port = port;
            return &p;
        }
    }
    return nullptr;
}

int PortOf(SOCKET socket)
{
    sockaddr_in at{};
    int size = sizeof at;
    if (getsockname(socket, reinterpret_cast<sockaddr*>(&at), &size) != 0) return 0;
    return ntohs(at.sin_port);
}

// The previous datagram of THREAD has been handed to the module. Under the lock.
void MarkHandedOver(ThreadRecord& thread)
{
    if (PortCount* p = Port(thread.holdingPort)) ++p->taken;
    thread.holdingPort = 0;
}

// Every wake of EVENT given before STAMP is taken. Under the lock.
void TakeWakes(HANDLE event, LONGLONG stamp)
{
    State& s = S();
    int kept = 0;
    for (int i = 0; i < s.wakeCount; ++i) {
        if (s.wakes[i].event == event && s.wakes[i].stamp < stamp) continue;
        s.wakes[kept++] = s.wakes[i];
    }
    s.wakeCount = kept;
}

int WSAAPI CountingRecvFrom(SOCKET socket, char* buffer, int length, int flags, sockaddr* from, int* fromLength)
{
    State& s = S();
    const int port = PortOf(socket);
    ThreadRecord* self = nullptr;
    {
        Locked lock;
        self = Current();
        if (self != nullptr) {
            MarkHandedOver(*self);
            self->parked = true;
        }
    }
    SetEvent(s.progress);
    const int n = s.recvFrom(socket, buffer, length, flags, from, fromLength);
    const int error = n < 0 ? WSAGetLastError() : 0;
    // A datagram longer than the buffer is taken too, cut.
    const bool datagram = n >= 0 || error == WSAEMSGSIZE;
    {
        Locked lock;
        if (self != nullptr) {
            self->parked = false;
            if (datagram && port != 0) {
                if (PortCount* p = Port(port)) ++p->received;
                self->holdingPort = port;
            }
        }
    }
    if (n < 0) WSASetLastError(error);
    return n;
}

FARPROC WINAPI WatchedGetProcAddress(HMODULE module, LPCSTR name)
{
    const FARPROC real = GetProcAddress(module, name);
    // A name, not an ordinal; ws2_32's recvfrom only.
    if (real == nullptr || reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF || std::strcmp(name, "recvfrom") != 0 ||
        module != GetModuleHandleA("ws2_32.dll")) {
        return real;
    }
    S().recvFrom = reinterpret_cast<RecvFromProc>(reinterpret_cast<void*>(real));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountingRecvFrom));
}

// The frame's thread waiting for a thread of the module (a join at a stop)
// lets it run: the frame asked for it.
DWORD FrameThreadWait(HANDLE handle, DWORD milliseconds)
{
    State& s = S();
    {
        Locked lock;
        ++s.gateHolders;
        UpdateGate();
    }
    const DWORD result = WaitForSingleObject(handle, milliseconds);
    const DWORD error = GetLastError();
    {
        Locked lock;
        --s.gateHolders;
        UpdateGate();
    }
    SetLastError(error);
    return result;
}

// A thread of the module in an endless wait on one or more handles is
// parked; once a handle wakes it, it has taken the wakes given to that handle
// and runs only through the gate.
DWORD ParkedWait(DWORD count, const HANDLE* handles, BOOL all)
{
    State& s = S();
    ThreadRecord* self = nullptr;
    {
        Locked lock;
        self = Current();
        if (self != nullptr) self->parked = true;
    }
    SetEvent(s.progress);
    const DWORD result = count == 1 ? WaitForSingleObject(handles[0], INFINITE)
                                    : WaitForMultipleObjects(count, handles, all, INFINITE);
    const DWORD error = GetLastError();
    const bool woken = result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count;
    {
        // Running from here, held or not: the host waits for it to park again.
        Locked lock;
        if (self != nullptr) self->parked = false;
        if (woken) {
            const LONGLONG stamp = ++s.stamp;
            if (all) {
                for (DWORD i = 0; i < count; ++i) TakeWakes(handles[i], stamp);
            } else {
                TakeWakes(handles[result - WAIT_OBJECT_0], stamp);
            }
        }
    }
    SetEvent(s.progress);
    if (woken) WaitForSingleObject(s.gate, INFINITE);
    SetLastError(error);
    return result;
}

DWORD WINAPI WatchedWaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    State& s = S();
    if (GetCurrentThreadId() == s.frameThread) {
        return milliseconds == 0 ? WaitForSingleObject(handle, 0) : FrameThreadWait(handle, milliseconds);
    }
    if (milliseconds != INFINITE) return WaitForSingleObject(handle, milliseconds);
    return ParkedWait(1, &handle, FALSE);
}

// The receiving thread waits for its socket's event or for the stop: parked
// the same way. The frame's thread does not wait on several at once.
DWORD WINAPI WatchedWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD milliseconds)
{
    State& s = S();
    if (GetCurrentThreadId() == s.frameThread || milliseconds != INFINITE || count == 0 ||
        count > MAXIMUM_WAIT_OBJECTS) {
        return WaitForMultipleObjects(count, handles, all, milliseconds);
    }
    return ParkedWait(count, handles, all);
}

BOOL WINAPI WatchedSetEvent(HANDLE event)
{
    State& s = S();
    if (GetCurrentThreadId() == s.frameThread) {
        // Stamped before the event is set: a thread that returns from its
        // wait after that has taken this wake.
        Locked lock;
        int i = 0;
        while (i < s.wakeCount && s.wakes[i].event != event) ++i;
        if (i == s.wakeCount) {
            if (s.wakeCount < kMaxWakes) {
                ++s.wakeCount;
            } else {
                s.wakesLost = true;
                i = -1;
            }
        }
        if (i >= 0) s.wakes[i] = Wake{event, ++s.stamp};
    }
    return SetEvent(event);
}

// Whether nothing is under way; frees the records of threads gone. Under the lock.
bool Quiet(Json* late)
{
    State& s = S();
    bool quiet = s.wakeCount == 0;
    for (ThreadRecord& t : s.threads) {
        // A parked thread is inside a wrapper: it cannot be gone (unless
        // ended where it stood, which leaves it as good as parked).
        if (!t.used || (t.parked && !t.ignored)) continue;
        if (WaitForSingleObject(t.handle, 0) == WAIT_OBJECT_0) {
            CloseHandle(t.handle);
            t = ThreadRecord{};
            continue;
        }
        if (t.ignored) continue;
        quiet = false;
        if (late != nullptr) (*late)["running"].push_back(t.id);
    }
    if (late != nullptr) (*late)["wakes"] = s.wakeCount;
    return quiet;
}

}  // namespace

void Watch(ModuleLoader& loader, Trace& trace)
{
    State& s = S();
    {
        Locked lock;
        s.frameThread = GetCurrentThreadId();
        s.watching = true;
    }
    const bool procs = loader.PatchImport("kernel32.dll", "GetProcAddress",
                                          reinterpret_cast<const void*>(&WatchedGetProcAddress));
    const bool waits = loader.PatchImport("kernel32.dll", "WaitForSingleObject",
                                          reinterpret_cast<const void*>(&WatchedWaitForSingleObject));
    // A module that imports no such call simply has no thread waiting in it.
    const bool multiple = loader.PatchImport("kernel32.dll", "WaitForMultipleObjects",
                                             reinterpret_cast<const void*>(&WatchedWaitForMultipleObjects));
    const bool wakes = loader.PatchImport("kernel32.dll", "SetEvent", reinterpret_cast<const void*>(&WatchedSetEvent));
    trace.Event("moduleThreads", {{"getProcAddress", procs}, {"waitForSingleObject", waits},
                                  {"waitForMultipleObjects", multiple}, {"setEvent", wakes}});
}

void Forget()
{
    State& s = S();
    Locked lock;
    for (ThreadRecord& t : s.threads) {
        if (t.used) t.ignored = true;
    }
    s.wakeCount = 0;
    s.wakesLost = false;
}

bool Watching()
{
    Locked lock;
    return S().watching;
}

long Taken(int port)
{
    Locked lock;
    const PortCount* p = Port(port);
    return p != nullptr ? p->taken : 0;
}

bool WaitTaken(int port, long atLeast, DWORD boundMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        if (Taken(port) >= atLeast) return true;
        if (GetTickCount() - start >= boundMs) return false;
        WaitForSingleObject(S().progress, 10);
    }
}

void BeginFrame()
{
    Locked lock;
    ++S().frameDepth;
    UpdateGate();
}

void EndFrame()
{
    Locked lock;
    if (S().frameDepth > 0) --S().frameDepth;
    UpdateGate();
}

bool Settle(DWORD boundMs, Json& late)
{
    State& s = S();
    {
        Locked lock;
        if (!s.watching) return true;
        ++s.gateHolders;
        UpdateGate();
    }
    const DWORD start = GetTickCount();
    bool quiet = false;
    for (;;) {
        {
            Locked lock;
            quiet = Quiet(nullptr);
            if (!quiet && GetTickCount() - start >= boundMs) {
                late = Json::object();
                Quiet(&late);
                late["lostWakes"] = s.wakesLost;
                // Told once: later frames do not wait for these again.
                s.wakeCount = 0;
                for (ThreadRecord& t : s.threads) {
                    if (t.used && !t.parked) t.ignored = true;
                }
            }
        }
        if (quiet || GetTickCount() - start >= boundMs) break;
        WaitForSingleObject(s.progress, 10);
    }
    Locked lock;
    --s.gateHolders;
    UpdateGate();
    return quiet;
}

}  // namespace module_threads

}  // namespace testhost
