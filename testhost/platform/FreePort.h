#pragma once
// A UDP port on the loopback interface that nobody holds right now, so that
// runs side by side (CTest runs scenarios in parallel) never share one.

namespace testhost {

// 0 when none can be found.
int FreeUdpPort();

}  // namespace testhost
