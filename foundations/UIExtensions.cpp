/*
 * Measures how far the object's box, taken in the viewport's own space, reaches past each edge and
 * moves the content back by that overshoot.
 */
#include "foundations/UIExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace vexlo {

void UIExtensions::KeepChildInScrollViewPort(eng::ui::ScrollRect& scrollRect, eng::ui::RectTransform& obje,
                                             eng::Vec2 margin) {
    // Layout has to be current before the rect and corners are read, or the overshoot would be
    // computed from old positions.
    eng::ui::Canvas::force_update_canvases();
    eng::ui::RectTransform* view =
        scrollRect.viewport ? scrollRect.viewport.get() : scrollRect.game_object().get_component<eng::ui::RectTransform>();
    eng::ui::RectTransform* content = scrollRect.content.get();
    if (!view || !content) return;
    const eng::Rect V = view->rect();
    const float v_xmin = V.x, v_xmax = V.x + V.w, v_ymin = V.y, v_ymax = V.y + V.h;
    eng::Vec2 corners[4];
    obje.world_corners(corners);
    const eng::Transform& vt = view->transform();
    const eng::Vec2 p = vt.inverse_transform_point(corners[0]);  // lower left
    const eng::Vec2 q = vt.inverse_transform_point(corners[2]);  // upper right

    float dx = 0.0f, dy = 0.0f;
    // With a right edge at 100, an upper right corner at 110 and a margin of 5, dx is 15 and the
    // content goes 15 to the left.
    if (q.x + margin.x > v_xmax)
        dx = q.x + margin.x - v_xmax;
    else if (p.x - margin.x < v_xmin)
        dx = p.x - margin.x - v_xmin;
    if (p.y - margin.y < v_ymin)
        dy = p.y - margin.y - v_ymin;
    else if (q.y + margin.y > v_ymax)
        dy = q.y + margin.y - v_ymax;
    if (dx == 0.0f && dy == 0.0f) return;

    // The offset as a direction: viewport space to world, then into the space the
    // content's local position lives in.
    const eng::Vec2 world = vt.transform_direction({dx, dy});
    eng::Vec2 local = world;
    // Subtracting the image of the origin removes the parent's translation, so only its rotation
    // and scale act on the offset.
    if (const eng::Transform* parent = content->transform().parent())
        local = parent->inverse_transform_point(world) - parent->inverse_transform_point({0.0f, 0.0f});
    content->set_local_position(content->local_position() - local);
}

}  // namespace vexlo
