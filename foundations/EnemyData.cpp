#include "foundations/EnemyData.h"

#include <limits>

namespace vexlo {

namespace {
// Tiles per second; faster than this no enemy is ever seen.
constexpr eng::Range<float> kSpeed{0.0f, 1000.0f};
}  // namespace

EnemyData EnemyData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    EnemyData e;
    r.read("name", e.name);
    r.read("baseSpeed", e.baseSpeed, kSpeed);
    r.read("speedVariance", e.speedVariance, kSpeed);
    r.read("damage", e.damage);
    r.read("phisical_armor", e.phisical_armor);
    r.read("max_hp", e.max_hp, eng::Range<int32_t>{1, std::numeric_limits<int32_t>::max()});
    r.finish();
    return e;
}

}  // namespace vexlo
