#pragma once
// The fly-by camera: placed ahead of the aircraft's path, moved on every cycle.

namespace orbisight {

struct Module;

// Run by the external camera step in the frames where the fly-by runs.
void FlyByCycle(Module& module);

}  // namespace orbisight
