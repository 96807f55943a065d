#pragma once
// The simulated host most tick benchmarks start from: the module started,
// the internal view on, the host's reads of its records not kept (a kept
// read is the unit tests' bookkeeping, not the module's cost).
#include "module/Lifecycle.h"
#include "simhost/SimScene.h"

struct CockpitHost {
    orbisight::sim::SimHost host;
    orbisight::sim::SimScene scene{host};

    CockpitHost()
    {
        host.services.recordReads = false;
        orbisight::StartModule(host.module);
        host.module.settings.InternalViewActive = 1;
    }
};
