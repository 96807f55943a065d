#pragma once
// The taxi of the eyepoint-effects benchmark with one game controller read
// every frame, its hat pushed round and let go, and the head's motion switched
// on part by part: 1 the effects at any frame rate, 2 g-force, 4 the touchdown
// bump (a hop and a landing every ten seconds), 8 the hat bound to HatLook;
// 0 none, 15 all. Shared by the native benchmark and the Windows build's timer,
// so both time the same frames.
#include "simhost/SimScene.h"

namespace orbisight::bench {

class HeadFeelFlight {
public:
    explicit HeadFeelFlight(int parts);
    // One host frame of 33 ms, the module's tick included.
    void Tick();

private:
    sim::SimHost host_;
    sim::SimScene scene_;
    int frame_ = 0;
};

}  // namespace orbisight::bench
