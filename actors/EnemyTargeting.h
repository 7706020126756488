#pragma once
// Picks enemies of the running level around a point. Bounded searches take their
// candidates from the physics layer's overlap query; unbounded ones widen the query
// until it finds one. Among candidates the level's enemy order decides, so the same
// enemy is chosen as by a walk over every enemy. Enemies are found by their
// colliders, which sit on them, on the layers the registry saw them on; without a
// physics world every enemy is walked.
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace vexlo {

class EnemyLogic;

class EnemyTargeting {
public:
    // The live enemy nearest to `from` among those strictly farther than d0; on equal
    // distances the first in the level's order; none when no enemy qualifies.
    static EnemyLogic* nearest_beyond(eng::Vec2 from, float d0);
    // The first live enemy, in the level's order, at a distance in [min, max].
    static EnemyLogic* first_within(eng::Vec2 from, float min_distance, float max_distance);

    // Searches narrower than this use the overlap query; wider ones walk every enemy.
    static constexpr float kWidestQuery = 1024.0f;

private:
    struct Candidate {
        EnemyLogic* enemy;
        size_t slot;  // in the level's enemy order
        float distance;
    };
    // Live enemies within `radius` of `from`, in no order (each knows its slot; one
    // with several colliders there comes once for each); false when no query can be
    // made (then the caller walks every enemy).
    static bool query(eng::Vec2 from, float radius, std::vector<Candidate>& out);
    // Every live enemy, in the level's order.
    static void every(eng::Vec2 from, std::vector<Candidate>& out);
    static const Candidate* nearest_of(const std::vector<Candidate>& c, float d0, float within);
};

}  // namespace vexlo
