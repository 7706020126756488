#pragma once
// Scalar helpers in single precision: interpolation, clamping, angles, a triangle wave.
#include <cstdint>

namespace vexlo {

class MathHelper {
public:
    MathHelper() = delete;

    static constexpr float E = 2.71828175f;
    static constexpr float Log10E = 0.4342945f;
    static constexpr float Log2E = 1.442695f;
    static constexpr float Pi = 3.14159274f;
    static constexpr float PiOver2 = 1.57079637f;
    static constexpr float PiOver4 = 0.785398185f;
    static constexpr float TwoPi = 6.28318548f;

    static float Lerp(float value1, float value2, float amount) { return (value2 - value1) * amount + value1; }
    static float LerpPrecise(float value1, float value2, float amount) {
        return value2 * amount + (1.0f - amount) * value1;
    }
    static float Barycentric(float value1, float value2, float value3, float amount1, float amount2) {
        return value1 + (value2 - value1) * amount1 + (value3 - value1) * amount2;
    }
    // Computed in double precision, returned as float.
    static float CatmullRom(float value1, float value2, float value3, float value4, float amount);
    static float Hermite(float value1, float tangent1, float value2, float tangent2, float amount);
    static float SmoothStep(float value1, float value2, float amount);

    // Lowered to max first, then raised to min: with min > max the result is min.
    static float Clamp(float value, float min, float max) {
        value = value > max ? max : value;
        return value < min ? min : value;
    }
    static int32_t Clamp(int32_t value, int32_t min, int32_t max) {
        value = value > max ? max : value;
        return value < min ? min : value;
    }
    static float Distance(float value1, float value2) {
        const float d = value1 - value2;
        return d < 0 ? -d : d;
    }
    static float Max(float value1, float value2) { return value1 > value2 ? value1 : value2; }
    static int32_t Max(int32_t value1, int32_t value2) { return value1 > value2 ? value1 : value2; }
    static float Min(float value1, float value2) { return value1 < value2 ? value1 : value2; }
    static int32_t Min(int32_t value1, int32_t value2) { return value1 < value2 ? value1 : value2; }

    static float ToRadians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * 0.017453292519943295); }
    static float ToDegrees(float radians) { return static_cast<float>(static_cast<double>(radians) * 57.29577951308232); }
    // An angle in (-pi, pi].
    static float WrapAngle(float angle);
    static bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }
    // A triangle wave of period 2P and amplitude A: 0 at x = 0, A at P/2, 0 at P, -A at 3P/2.
    static float TriangleWave(float x, float P, float A);
};

}  // namespace vexlo
