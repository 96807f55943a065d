#pragma once
// The module's own threads (the tracker's receiving, the sound device's
// opening), met at fixed points of the run so that a scenario gives one trace
// however busy the machine is. The module's imports of GetProcAddress (through
// which it finds ws2_32's recvfrom), WaitForSingleObject,
// WaitForMultipleObjects and SetEvent are pointed at the host's own, which
// keep count:
// - a receiving thread that calls recvfrom again has handed every datagram it
//   received before to the module: those count as taken;
// - a thread of the module blocked in an endless wait (on one handle or on
//   several) is parked; one woken
//   from it runs only while the host is between frames (or while the frame's
//   thread itself waits), and a wake given by the frame's thread counts until
//   a thread has returned from a wait on that event;
// - a thread whose handle is signalled is gone.
// The real threads still do the work: the host only waits, bounded, for them.
#include <windows.h>

#include "platform/ModuleLoader.h"
#include "platform/Trace.h"

namespace testhost {

namespace module_threads {

// Points the loaded module's imports at the host's counting ones (the frame's
// thread is the calling one) and traces which it has.
void Watch(ModuleLoader& loader, Trace& trace);
// The module went away: its events and the threads it left no longer count.
void Forget();
bool Watching();

// Datagrams to PORT that the module's receiving threads have taken so far.
long Taken(int port);
// Until the module has taken AT_LEAST datagrams on PORT, at most BOUND_MS.
bool WaitTaken(int port, long atLeast, DWORD boundMs);

// The module's frame message is being handled: a thread woken meanwhile
// waits for the end of the frame. Nested for frames inside modal loops.
void BeginFrame();
void EndFrame();
// Before a frame: until every thread of the module is parked or gone and
// every wake the frame's thread gave has been taken, at most BOUND_MS. On a
// timeout, LATE says what was still under way.
bool Settle(DWORD boundMs, Json& late);

}  // namespace module_threads

}  // namespace testhost
