/*
 * Keeps the head on a picked scenery point and switches tower mode on and off. The picked point
 * stays in PadlockState, and the per-frame update turns it into head angles through the aircraft's
 * body frame. Padlock and traffic tracking exclude each other, so turning the padlock on clears
 * the tracking state. Both ways out of tower mode share one leave step.
 */
#include "cameras/Padlock.h"

#include "cameras/ApproachView.h"
#include "cameras/LookDirection.h"
#include "cameras/Traffic.h"
#include "pilot/PilotController.h"
#include "ports/HostServices.h"
#include "settings/Settings.h"
#include "host/FlightState.h"

namespace orbisight {

namespace {

void LeaveTower(TowerState& tower, HostServices& services)
{
    tower.leaveTowerRequest = 1;
    services.SendKeyEvent(kTowerLeaveKeyEvent, 0);
}

}  // namespace

void ToggleLookAtView(Settings& s, TrafficState& traffic)
{
    s.LookAtViewActive = 1 - s.LookAtViewActive;
    if (s.LookAtViewActive == 0) return;
    s.TrafficViewActive = 0;
    traffic.TrafficIndex = 0;
    s.TrafficLockActive = 0;
    traffic.LockedTrafficName[0] = '\0';
}

void SetLookAtView(Platform& platform, WindowHandle mainWindow, const Settings& s, const FlightState& flight,
                   const PilotController& pilot, PadlockState& state)
{
    // The result can be ignored: a failed pick leaves the old point in place.
    PickGroundPoint(platform, mainWindow, s, flight, pilot, state.LookAtPoint);
}

int UpdatePadlock(const FlightState& flight, const Settings& s, const PadlockState& state, HeadDirection& head)
{
    if (s.LookAtViewActive == 0) return 0;
    // Unset means both are exactly zero; a point on the equator at another longitude still counts.
    if (state.LookAtPoint.latitude == 0.0 && state.LookAtPoint.longitude == 0.0) return 0;
    // Unlike traffic tracking: measured from the aircraft's reference point,
    // and the head may turn all the way round.
    head = DirectionToward(BodyOffsetTo(flight, state.LookAtPoint));
    return 1;
}

void ToggleTowerMode(const Settings& s, TowerState& tower, HostServices& services)
{
    tower.towerMode = 1 - tower.towerMode;
    tower.towerHeight = s.TowerHeight;
    if (tower.towerMode != 0) {
        tower.enterTowerRequest = 1;
        services.SendKeyEvent(kTowerEnterKeyEvent, 0);
    } else {
        LeaveTower(tower, services);
    }
}

void TowerAutoOff(const FlightState& flight, TowerState& tower, HostServices& services)
{
    if (tower.towerMode == 0 || flight.onGround != 0.0) return;
    // Cleared first, so later frames return early and the leave event is sent once.
    tower.towerMode = 0;
    LeaveTower(tower, services);
}

}  // namespace orbisight
