#pragma once
// A UDP port on this machine that nobody holds right now, so that runs side by
// side (CTest runs scenarios in parallel, other checkouts run theirs) never
// share one.

namespace testhost {

// The next port of the block the run script leased for this run
// (ORBISIGHT_PORTS="FIRST-LAST") that can be bound now, else one the system
// picks; 0 when none can be found.
int FreeUdpPort();

}  // namespace testhost
