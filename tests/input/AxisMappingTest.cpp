#include <gtest/gtest.h>

#include "input/AxisMapping.h"
#include "ports/Joysticks.h"

using namespace orbisight;

namespace {

constexpr std::int32_t kMiddle = (kAxisLeast + kAxisGreatest + 1) / 2;

AxisShape Shape(bool invert, double deadZone, double exponent) { return AxisShape{invert, deadZone, exponent}; }

}  // namespace

TEST(AxisMapping, StickDeflection)
{
    struct Case { std::int32_t reading; AxisShape shape; double deflection; };
    const Case cases[] = {
        // Straight: the ends are -1 and 1, the middle 0.
        {kAxisLeast, Shape(false, 0, 1), -1.0},
        {kAxisGreatest, Shape(false, 0, 1), 1.0},
        {kMiddle, Shape(false, 0, 1), 0.0},
        {49151, Shape(false, 0, 1), 0.5},
        // Inverted: the other way.
        {kAxisGreatest, Shape(true, 0, 1), -1.0},
        {16384, Shape(true, 0, 1), 0.5},
        // A dead zone of 10 %: inside it nothing, beyond it the rest of the
        // travel spans the whole range (no jump at the edge), the ends still full.
        {kMiddle + 3000, Shape(false, 0.1, 1), 0.0},
        {kMiddle - 3000, Shape(false, 0.1, 1), 0.0},
        {kMiddle + 3277, Shape(false, 0.1, 1), 0.0},
        {49151, Shape(false, 0.1, 1), (0.5 - 0.1) / 0.9},
        {kAxisLeast, Shape(false, 0.1, 1), -1.0},
        // A curve of 2 softens the middle and keeps the sign and the ends.
        {49151, Shape(false, 0, 2), 0.25},
        {16384, Shape(false, 0, 2), -0.25},
        {kAxisGreatest, Shape(false, 0, 2), 1.0},
        // All three at once: invert, then the zone, then the curve.
        {16384, Shape(true, 0.2, 2), (0.3 / 0.8) * (0.3 / 0.8)},
        // A zone of the whole travel holds everything still; readings beyond the range are held at its ends.
        {kAxisGreatest, Shape(false, 1.0, 1), 0.0},
        {200000, Shape(false, 0, 1), 1.0},
        {-5, Shape(false, 0, 1), -1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.deflection, StickDeflection(c.reading, c.shape), 1e-4)
            << c.reading << " invert " << c.shape.invert << " zone " << c.shape.deadZone << " curve " << c.shape.exponent;
    }
}

TEST(AxisMapping, LeverPosition)
{
    struct Case { std::int32_t reading; AxisShape shape; double position; };
    const Case cases[] = {
        {kAxisLeast, Shape(false, 0, 1), 0.0},
        {kAxisGreatest, Shape(false, 0, 1), 1.0},
        {kMiddle, Shape(false, 0, 1), 0.5},
        {kAxisLeast, Shape(true, 0, 1), 1.0},
        // A zone of 10 %: the last 5 % at each end holds that end.
        {1000, Shape(false, 0.1, 1), 0.0},
        {kAxisGreatest - 1000, Shape(false, 0.1, 1), 1.0},
        {kMiddle, Shape(false, 0.1, 1), 0.5},
        {kMiddle, Shape(false, 0, 2), 0.25},
        {kMiddle, Shape(true, 0, 0.5), 0.7071},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.position, LeverPosition(c.reading, c.shape), 1e-4) << c.reading;
    }
}

TEST(AxisMapping, ShapeOfABinding)
{
    KeyBinding b{};
    AxisShape s = AxisShapeOf(b);
    EXPECT_FALSE(s.invert);
    EXPECT_EQ(0.0, s.deadZone);
    EXPECT_EQ(1.0, s.exponent) << "no CURVE is a straight line";
    b.flags = kBindingInverse | kBindingRate;
    b.nzValue = 15;
    b.curve = 150;
    s = AxisShapeOf(b);
    EXPECT_TRUE(s.invert);
    EXPECT_DOUBLE_EQ(0.15, s.deadZone);
    EXPECT_DOUBLE_EQ(1.5, s.exponent);
}

// An axis drives nothing until it has travelled beyond the jitter from where
// it was first read: a controller resting off-centre stays out of the way.
TEST(AxisMapping, AnAxisCountsAsMovedOnlyBeyondItsJitter)
{
    AxisFollow f{};
    const std::int32_t code = 306;
    struct Step { std::int32_t reading; bool moved; std::int32_t engaged; };
    const Step steps[] = {
        {60000, false, 0},                      // first seen, far off-centre: not a move
        {60000 + kAxisJitter, false, 0},        // the sensor's jitter
        {60000 - kAxisJitter, false, 0},
        {60000 - kAxisJitter - 1, true, 1},     // moved
        {60000 - kAxisJitter - 1 + 300, false, 1},  // small steps after a move: still engaged
    };
    for (const Step& s : steps) {
        EXPECT_EQ(s.moved, AxisMoved(f, code, s.reading)) << s.reading;
        EXPECT_EQ(s.engaged, f.engaged) << s.reading;
    }
    // Another axis on the same binding starts over.
    EXPECT_FALSE(AxisMoved(f, code + 1, 0));
    EXPECT_EQ(0, f.engaged);
}
