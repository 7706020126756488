#include "foundations/EnemyData.h"

namespace vexlo {

EnemyData EnemyData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    EnemyData e;
    r.read("name", e.name);
    r.read("baseSpeed", e.baseSpeed);
    r.read("speedVariance", e.speedVariance);
    r.read("damage", e.damage);
    r.read("phisical_armor", e.phisical_armor);
    r.read("max_hp", e.max_hp);
    return e;
}

}  // namespace vexlo
