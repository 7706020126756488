/*
 * Describes a circle collider's fields for loading and saving; a loaded radius goes through
 * set_radius, so it meets the same lower limit as one set from code.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Log.h"

namespace eng {

void CircleCollider2D::describe(Fields<CircleCollider2D>& f) {
    f.add("offset", &CircleCollider2D::offset_)
        .add("is_trigger", &CircleCollider2D::is_trigger_)
        .custom(
            "radius",
            [](CircleCollider2D& c, const nlohmann::json& j) {
                float r = j.get<float>();
                if (r < 0) log_warning("CircleCollider2D.radius " + std::to_string(r) + " is negative; using 0");
                c.set_radius(r);
            },
            [](const CircleCollider2D& c) { return nlohmann::json(c.radius_); });
}

// The comparison is false for NaN as well, which therefore ends up as 0.
void CircleCollider2D::set_radius(float r) { radius_ = r > 0 ? r : 0.0f; }

VEXLO_REGISTER_COMPONENT(CircleCollider2D);

}  // namespace eng
