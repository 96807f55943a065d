// Steps on the simulator folder's files while the simulator runs.
#include "app/StepRegistry.h"

namespace testhost {

namespace {

// {"do": "unlockFile", "path": P}: a file placed "locked" can be opened again.
void UnlockFile(StepContext& c, const Step& step)
{
    const std::string path = step.args.value("path", "");
    c.TraceLog().Event("unlockFile", {{"path", path}, {"ok", c.Folder().Unlock(path)}});
}

const StepTable kSteps{{"unlockFile", UnlockFile}};

}  // namespace

}  // namespace testhost
