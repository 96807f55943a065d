#pragma once
// A module looking at the simulated host's virtual cockpit, for the eyepoint
// and effect tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "module/ViewOutput.h"
#include "pilot/Eyepoint.h"
#include "math/Easing.h"
#include "math/EyepointMath.h"
#include "host/ViewRecord.h"
#include "simhost/SimScene.h"

namespace orbisight::test {

namespace vr = orbisight::view_record;

// The scene's virtual cockpit (reference eyepoint (0, 3, 5) feet, zoom 1, no
// rotation) with the aircraft level, 1000 m above the ground.
struct Cockpit {
    sim::SimHost host;
    sim::SimScene scene{host};
    Module& m = host.module;
    PilotController& c = m.pilot;

    Cockpit()
    {
        ScanHostModules(host.memory, c.host);
        scene.SetGround(0.0, false);
        scene.SetAircraft(47.0, -122.0, 1000.0, 0.0, 0.0, 0.0);
    }
    // The aircraft as the tick would have read it from the scene; those reads
    // are the tick's, not the update's, so they are not recorded.
    void ReadFlight()
    {
        host.services.recordReads = false;
        ReadFlightState(*m.services, m.tick.variables, m.flight);
        host.services.recordReads = true;
    }
    int Frame(double step = 0.05)
    {
        c.frameStep = step;
        ReadFlight();
        return UpdateEyepoint(EyepointContextOf(m), c, kEyepointFrame);
    }
    // A frame's whole view update, its step from the clock.
    int Views()
    {
        ReadFlight();
        return UpdateViews(*m.platform, EyepointContextOf(m), c);
    }
    int Direct()
    {
        ReadFlight();
        return UpdateEyepoint(EyepointContextOf(m), c, kEyepointDirect);
    }
    std::vector<std::uint8_t> RecordBytes()
    {
        std::vector<std::uint8_t> bytes(kViewRecordSize);
        host.memory.Read(sim::SimScene::kViewRecord, bytes.data(), kViewRecordSize);
        return bytes;
    }
    // A goal the next updates only creep toward (the longest glide): a
    // re-synchronisation is the only thing that makes it equal to the eye again.
    void SetSentinelGoal()
    {
        StartEase(c.head.eyeGlide, kLongestEaseSeconds);
        c.head.eyeTarget = {c.head.eyePosition.x + 5.0, c.head.eyePosition.y, c.head.eyePosition.z};
    }
    bool Resynchronised() const { return c.head.eyeTarget.x == c.head.eyePosition.x; }
    std::int16_t Offset(int axis) { return scene.Record<std::int16_t>(vr::kEyeOffset + 2 * axis); }
    float Rotation(int row, int column) { return scene.Record<float>(vr::RotationAt(row, column)); }
    void ExpectRotation(const Matrix4& expected, const char* what)
    {
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                EXPECT_NEAR(expected.m[r][col], Rotation(r, col), 1e-6) << what << " " << r << col;
            }
        }
    }
};

}  // namespace orbisight::test
