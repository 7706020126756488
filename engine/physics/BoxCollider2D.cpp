/*
 * Reads and writes a box collider's fields, keeps its sides from going negative, and works out its
 * scaled axis-aligned rectangle in the world.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/Log.h"

namespace eng {

void BoxCollider2D::describe(Fields<BoxCollider2D>& f) {
    f.add("offset", &BoxCollider2D::offset_)
        .add("is_trigger", &BoxCollider2D::is_trigger_)
        .custom(
            "size",
            [](BoxCollider2D& c, const nlohmann::json& j) {
                Vec2 s = j.get<Vec2>();
                if (s.x < 0 || s.y < 0) log_warning("BoxCollider2D.size has a negative side; using 0");
                c.set_size(s);
            },
            [](const BoxCollider2D& c) { return nlohmann::json(c.size_); });
}

// Written as a test for above zero so that NaN becomes 0 too.
void BoxCollider2D::set_size(Vec2 s) { size_ = {s.x > 0 ? s.x : 0.0f, s.y > 0 ? s.y : 0.0f}; }

Rect BoxCollider2D::world_rect() const {
    Vec2 scale{1.0f, 1.0f}, at{};
    if (owner()) {
        scale = transform().lossy_scale();
        at = transform().position();
    }
    // A negative scale mirrors the offset but not the size: position 10, offset 1, size 2 and
    // scale -2 give centre 8, width 4 and left side 6.
    const Vec2 c = at + Vec2{offset_.x * scale.x, offset_.y * scale.y};
    const Vec2 size{size_.x * std::fabs(scale.x), size_.y * std::fabs(scale.y)};
    return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

VEXLO_REGISTER_COMPONENT(BoxCollider2D);

}  // namespace eng
