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

void Graphic::corners_of(const Rect& r, Vec2 out[4]) const {
    const Transform& t = transform();
    out[0] = t.transform_point({r.x, r.y});
    out[1] = t.transform_point({r.x_max(), r.y});
    out[2] = t.transform_point({r.x_max(), r.y_max()});
    out[3] = t.transform_point({r.x, r.y_max()});
}

}  // namespace eng::ui
