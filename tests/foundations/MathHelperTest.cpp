/*
 * Checks the scalar maths helpers at hand-worked points, at the ends of their ranges and, for the
 * triangle wave, by its bounds and period.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundations/MathHelper.h"

using namespace vexlo;

TEST(MathHelper, TriangleWaveHoldsItsShapeForNegativeInput) {
    const float P = 2.0f, A = 3.0f;
    struct Point {
        float x, y;
    };
    // P is half a period: the wave rises from 0 to A at x = 1, crosses 0 at 2, reaches -A at 3 and
    // repeats after 4. Negative input continues the same line, so -0.5 gives -1.5.
    const Point points[] = {{0, 0}, {1, 3}, {2, 0}, {3, -3}, {4, 0}, {-1, -3}, {-2, 0}, {-3, 3}, {-4, 0}, {-0.5f, -1.5f}};
    for (const Point& p : points) EXPECT_NEAR(MathHelper::TriangleWave(p.x, P, A), p.y, 1e-5f) << "x = " << p.x;
    for (float x = -40.0f; x < 40.0f; x += 0.37f) {
        const float y = MathHelper::TriangleWave(x, P, A);
        EXPECT_GE(y, -A - 1e-4f) << x;
        EXPECT_LE(y, A + 1e-4f) << x;
        EXPECT_NEAR(y, MathHelper::TriangleWave(x + 2 * P, P, A), 1e-4f) << x;
    }
}

TEST(MathHelper, WrapAngleClampAndSplines) {
    EXPECT_EQ(MathHelper::WrapAngle(MathHelper::Pi), MathHelper::Pi);
    // The range is open at -Pi and closed at Pi, so both ends map to Pi.
    EXPECT_EQ(MathHelper::WrapAngle(-MathHelper::Pi), MathHelper::Pi);
    EXPECT_FLOAT_EQ(MathHelper::WrapAngle(4.0f), 4.0f - MathHelper::TwoPi);
    EXPECT_FLOAT_EQ(MathHelper::WrapAngle(-7.0f), -7.0f + MathHelper::TwoPi);

    EXPECT_EQ(MathHelper::Clamp(5.0f, 10.0f, 0.0f), 10.0f);  // min wins when min > max
    EXPECT_EQ(MathHelper::Clamp(5, 10, 0), 10);
    EXPECT_EQ(MathHelper::Clamp(-1.0f, 0.0f, 1.0f), 0.0f);

    EXPECT_EQ(MathHelper::Hermite(1.5f, 3, 7.25f, -2, 0.0f), 1.5f);
    EXPECT_EQ(MathHelper::Hermite(1.5f, 3, 7.25f, -2, 1.0f), 7.25f);
    EXPECT_FLOAT_EQ(MathHelper::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(MathHelper::SmoothStep(0, 10, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(MathHelper::CatmullRom(0, 1, 2, 3, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(MathHelper::ToRadians(180.0f), MathHelper::Pi);
    EXPECT_TRUE(MathHelper::IsPowerOfTwo(64));
    // Zero needs its own case, since the usual test n & (n - 1) == 0 holds for it too.
    EXPECT_FALSE(MathHelper::IsPowerOfTwo(0));
    EXPECT_FALSE(MathHelper::IsPowerOfTwo(12));
}
