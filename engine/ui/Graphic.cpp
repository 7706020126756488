/*
 * Gives drawn UI elements their rectangle, a hit test in local space and the corners of rectangles
 * under their transform.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

RectTransform* Graphic::rect_transform() const { return game_object().get_component<RectTransform>(); }

bool Graphic::hit(Vec2 world) {
    RectTransform* rt = rect_transform();
    if (!rt) return false;
    Vec2 local = transform().inverse_transform_point(world);
    return rt->rect().contains(local);
}

// Reduces the transform to an origin and two axis vectors: an unrotated object at (10, 5) with
// scale 2 gives (10, 5), (2, 0), (0, 2).
Graphic::Basis Graphic::basis() const {
    const Transform& t = transform();
    const Vec2 o = t.transform_point({0, 0});
    return {o, t.transform_point({1, 0}) - o, t.transform_point({0, 1}) - o};
}

void Graphic::corners_of(const Basis& b, const Rect& r, Vec2 out[4]) {
    out[0] = b.at({r.x, r.y});
    out[1] = b.at({r.x_max(), r.y});
    out[2] = b.at({r.x_max(), r.y_max()});
    out[3] = b.at({r.x, r.y_max()});
}

}  // namespace eng::ui
