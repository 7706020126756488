/*
 * Holds two small calculations for projectile flight: solving a quadratic equation and estimating
 * the time needed to cover a range.
 */
#include "actors/WeaponController.h"

#include <cmath>
#include <limits>



namespace vexlo {


std::optional<std::array<float, 2>> WeaponController::Quadratic(float A, float B, float C) {
    if (A == 0.0f) return std::nullopt;
    const float b = B / (2.0f * A), c = C / A;
    const float disc = b * b - c;
    if (disc < 0.0f) return std::nullopt;
    // The sign is chosen so that both terms add up instead of cancelling, and the other root
    // follows from the product c. For 1, -3, 2: b is -1.5, disc 0.25, q 2, the other root 1,
    // returned in ascending order as 1, 2.
    const float q = b > 0.0f ? -b - std::sqrt(disc) : -b + std::sqrt(disc);
    if (q > 0.0f) return std::array<float, 2>{c / q, q};
    return std::array<float, 2>{q, c / q};
}

float WeaponController::calcTimeToHitRange(float range, const Data& w, const ProjectileBehaviour*) {
    // The largest float leaves the projectile's life unchanged when the caller takes the smaller
    // of the two.
    if (w.positionSystem == CoordinateSystem::Polar) return std::numeric_limits<float>::max();
    // Accelerated flight comes with the bullet features.
    return range / w.speed_c;
}

}  // namespace vexlo
