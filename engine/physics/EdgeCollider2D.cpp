/*
 * Exposes an edge collider's fields for reading and writing, its points as JSON through
 * set_points, so loaded points pass the same finite check as those set from code.
 */
#include "engine/physics/EdgeCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

void EdgeCollider2D::describe(Fields<EdgeCollider2D>& f) {
    f.add("offset", &EdgeCollider2D::offset_)
        .add("is_trigger", &EdgeCollider2D::is_trigger_)
        .custom(
            "points", [](EdgeCollider2D& c, const nlohmann::json& j) { c.set_points(j.get<std::vector<Vec2>>()); },
            [](const EdgeCollider2D& c) { return nlohmann::json(c.points_); });
}

void EdgeCollider2D::set_points(std::vector<Vec2> p) {
    const size_t before = p.size();
    // The neighbours of a dropped point become joined by one segment.
    std::erase_if(p, [](Vec2 v) { return !std::isfinite(v.x) || !std::isfinite(v.y); });
    if (p.size() != before) log_warning("EdgeCollider2D: dropped a non-finite point");
    points_ = std::move(p);
    shape_changed();
}

VEXLO_REGISTER_COMPONENT(EdgeCollider2D);

}  // namespace eng
