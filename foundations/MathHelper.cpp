/*
 * Evaluates interpolation curves, angle wrapping and a triangle wave. The two cubic curves work in
 * double to limit rounding error and narrow only the result; SmoothStep is built on Hermite.
 */
#include "foundations/MathHelper.h"

#include <cmath>

namespace vexlo {

float MathHelper::CatmullRom(float value1, float value2, float value3, float value4, float amount) {
    const double v1 = value1, v2 = value2, v3 = value3, v4 = value4, t = amount;
    const double t2 = t * t;
    const double t3 = t2 * t;
    // The curve runs from value2 at amount 0 to value3 at amount 1; value1 and value4 only shape
    // the slopes.
    return static_cast<float>(0.5 * (2.0 * v2 + (v3 - v1) * t + (2.0 * v1 - 5.0 * v2 + 4.0 * v3 - v4) * t2 +
                                     (3.0 * v2 - v1 - 3.0 * v3 + v4) * t3));
}

float MathHelper::Hermite(float value1, float tangent1, float value2, float tangent2, float amount) {
    // Returns the end values exactly, without the rounding of the polynomial.
    if (amount == 0.0f) return value1;
    if (amount == 1.0f) return value2;
    const double v1 = value1, t1 = tangent1, v2 = value2, t2 = tangent2, s = amount;
    const double s2 = s * s;
    const double s3 = s2 * s;
    return static_cast<float>((2.0 * v1 - 2.0 * v2 + t2 + t1) * s3 + (3.0 * v2 - 3.0 * v1 - 2.0 * t1 - t2) * s2 +
                              t1 * s + v1);
}

float MathHelper::SmoothStep(float value1, float value2, float amount) {
    // Flat tangents ease both ends: from 0 to 1, amount 0.25 gives 0.15625.
    return Hermite(value1, 0.0f, value2, 0.0f, Clamp(amount, 0.0f, 1.0f));
}

float MathHelper::WrapAngle(float angle) {
    if (angle > -Pi && angle <= Pi) return angle;
    float r = std::fmod(angle, TwoPi);
    // fmod keeps the sign of angle, so r lies within one turn either side of zero and a single
    // correction is enough: 1.5 pi becomes -0.5 pi.
    if (r <= -Pi) return r + TwoPi;
    if (r > Pi) return r - TwoPi;
    return r;
}

float MathHelper::TriangleWave(float x, float P, float A) {
    // Floored remainder, so negative x stays on the wave.
    const float period = 2.0f * P;
    float r = std::fmod(x + P / 2.0f, period);
    if (r < 0.0f) r += period;
    // With P = 2 and A = 1, x = 0 gives r = 1 and a result of 0; x = 1 gives r = 2 and the peak 1.
    return (2.0f * A / P) * (P - std::fabs(r - P)) - A;
}

}  // namespace vexlo
