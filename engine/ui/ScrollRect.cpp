/*
 * Scrolls a content rectangle by changing its anchored position. Drag, wheel, normalised position
 * and scroll_to_show each work out a shift in the viewport's space and hand it to move_content,
 * which clamps it, converts it to the content's parent space and reports the new position. Bounds
 * are measured afresh from world corners for each request, so no scroll offset is stored that
 * could drift from the layout.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(ScrollRect);

void ScrollRect::describe(Fields<ScrollRect>& f) {
    f.add("content", &ScrollRect::content)
        .add("viewport", &ScrollRect::viewport)
        .add("horizontal", &ScrollRect::horizontal)
        .add("vertical", &ScrollRect::vertical)
        .add("scroll_sensitivity", &ScrollRect::scroll_sensitivity);
}

// on_value_changed is left out, so a copy starts without the original's listeners.
ScrollRect::ScrollRect(const ScrollRect& o)
    : ComponentOf<ScrollRect>(o),
      UiEventHandler(o),
      content(o.content),
      viewport(o.viewport),
      horizontal(o.horizontal),
      vertical(o.vertical),
      scroll_sensitivity(o.scroll_sensitivity) {}

bool ScrollRect::handles(UiEvent e) const {
    return e == UiEvent::BeginDrag || e == UiEvent::Drag || e == UiEvent::EndDrag || e == UiEvent::Scroll;
}

RectTransform* ScrollRect::view() {
    if (RectTransform* v = viewport.get()) return v;
    return game_object().get_component<RectTransform>();
}

Rect ScrollRect::content_in_view() {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return {};
    Vec2 corners[4];
    c->world_corners(corners);
    Vec2 a = v->transform().inverse_transform_point(corners[0]);
    Vec2 b = v->transform().inverse_transform_point(corners[2]);
    // Opposite corners can swap order under a negative scale, hence the minimum and the absolute
    // difference.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

namespace {
// The shift that keeps [lo, lo+len] covering [vlo, vlo+vlen] (or inside it when smaller).
float clamp_shift(float lo, float len, float vlo, float vlen, float shift) {
    float nlo = lo + shift;
    if (len <= vlen) {
        // Smaller content stays where its layout put it, inside the view.
        nlo = std::clamp(nlo, vlo, vlo + vlen - len);
    } else {
        // With a view from 0 to 100 and content 300 long, the start may lie between -200 and 0. A
        // shift of -250 from 0 is therefore cut to -200.
        nlo = std::clamp(nlo, vlo + vlen - len, vlo);
    }
    return nlo - lo;
}
}  // namespace

bool ScrollRect::move_content(Vec2 delta) {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return false;
    if (!horizontal) delta.x = 0;
    if (!vertical) delta.y = 0;
    const Rect cb = content_in_view();
    const Rect vb = v->rect();
    Vec2 d{clamp_shift(cb.x, cb.w, vb.x, vb.w, delta.x), clamp_shift(cb.y, cb.h, vb.y, vb.h, delta.y)};
    // Zeroed again because clamping can return a correction even for a zero delta, and a locked
    // axis must not move.
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // A shift that clamps to nothing raises no event.
    if (d == Vec2{}) return false;
    // Viewport space to the content's parent space.
    const Transform* cp = c->transform().parent();
    // Mapping two points and subtracting cancels the translation, leaving the shift with just the
    // scale and rotation between the spaces.
    Vec2 w0 = v->transform().transform_point({0, 0}), w1 = v->transform().transform_point(d);
    Vec2 p0 = cp ? cp->inverse_transform_point(w0) : w0, p1 = cp ? cp->inverse_transform_point(w1) : w1;
    c->set_anchored_position(c->anchored_position() + (p1 - p0));
    // Measuring the content again brings its rectangle up to date, so listeners get the position
    // after the move.
    on_value_changed(normalized_position());
    return true;
}

Vec2 ScrollRect::normalized_position() {
    RectTransform* v = view();
    if (!content || !v) return {};
    const Rect cb = content_in_view();
    const Rect vb = v->rect();
    auto axis = [](float lo, float len, float vlo, float vlen) {
        float range = len - vlen;
        // Content 300 long starting at -50 in a view of 100 at 0 gives 50 / 200 = 0.25. Content
        // that fits has no range and reports 0.
        return range > 0 ? std::clamp((vlo - lo) / range, 0.0f, 1.0f) : 0.0f;
    };
    return {axis(cb.x, cb.w, vb.x, vb.w), axis(cb.y, cb.h, vb.y, vb.h)};
}

void ScrollRect::set_normalized_position(Vec2 p) {
    RectTransform* v = view();
    if (!content || !v) return;
    const Rect cb = content_in_view();
    const Rect vb = v->rect();
    // The inverse of normalized_position: 0.25 with content 300 and view 100 puts the start at
    // -50. Going through move_content means that locked axes stay put.
    const float tx = vb.x - std::clamp(p.x, 0.0f, 1.0f) * std::max(0.0f, cb.w - vb.w);
    const float ty = vb.y - std::clamp(p.y, 0.0f, 1.0f) * std::max(0.0f, cb.h - vb.h);
    move_content({cb.w > vb.w ? tx - cb.x : 0, cb.h > vb.h ? ty - cb.y : 0});
}

void ScrollRect::scroll_to_show(RectTransform& child) {
    // Pending layout is applied first, otherwise newly added or resized children would be measured
    // at old places.
    Canvas::force_update_canvases();
    RectTransform* v = view();
    if (!v) return;
    Vec2 corners[4];
    child.world_corners(corners);
    Vec2 a = v->transform().inverse_transform_point(corners[0]);
    Vec2 b = v->transform().inverse_transform_point(corners[2]);
    const Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    const Rect vb = v->rect();
    auto need = [](float lo, float len, float vlo, float vlen) {
        if (lo < vlo) return vlo - lo;
        // In a view from 0 to 100, a child from 120 to 150 needs -50. A child longer than the
        // view, from 20 to 170, gets max(-20, -70) = -20, so its low edge lines up instead of
        // being pushed out.
        if (lo + len > vlo + vlen) return std::max(vlo - lo, (vlo + vlen) - (lo + len));
        return 0.0f;
    };
    move_content({need(r.x, r.w, vb.x, vb.w), need(r.y, r.h, vb.y, vb.h)});
}

// Nothing to record at the start, as on_drag works from the delta of each event.
void ScrollRect::on_begin_drag(PointerEventData&) {}

void ScrollRect::on_drag(PointerEventData& d) {
    RectTransform* v = view();
    if (!v) return;
    // A screen delta (y down) into the viewport's space.
    const Vec2 w0 = Canvas::screen_to_world(d.position - d.delta), w1 = Canvas::screen_to_world(d.position);
    move_content(v->transform().inverse_transform_point(w1) - v->transform().inverse_transform_point(w0));
}

void ScrollRect::on_scroll(PointerEventData& d) {
    // Wheel up shows what is above: the content moves down.
    Vec2 delta{-d.scroll_delta.x * scroll_sensitivity, -d.scroll_delta.y * scroll_sensitivity};
    // A view that scrolls only sideways uses the vertical wheel: one step of 1 at sensitivity 30
    // gives delta.x = -30.
    if (!vertical && horizontal && delta.x == 0) delta.x = delta.y, delta.y = 0;
    move_content(delta);
}

}  // namespace eng::ui
