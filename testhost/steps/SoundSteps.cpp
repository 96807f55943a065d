// Steps for runs that record their sound.
#include "app/StepRegistry.h"

#include <mmsystem.h>

namespace testhost {

namespace {

// {"do": "marker"}: the host itself plays marker.wav from the simulator folder
// (a short tone that no sound of the module uses), so that the recording,
// whose start is a second or so off, can be laid over the run's timeline.
void Marker(StepContext& c, const Step&)
{
    const std::string path = c.Folder().Root() + "\\marker.wav";
    const bool ok = PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT) != FALSE;
    c.TraceLog().Event("marker", {{"ok", ok}});
}

const StepTable kSteps{{"marker", Marker}};

}  // namespace

}  // namespace testhost
