/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and the handle. Pointer
 * positions become a 0..1 fraction and navigation moves become steps; both end in set, which
 * clamps, stores, redraws and then raises on_value_changed. Loaded data bypasses set, so on_enable
 * clamps and draws it without raising the event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Slider);

VEXLO_UI_ENUM_JSON(SliderDirection, "slider direction",
                   {{SliderDirection::LeftToRight, "LeftToRight"},
                    {SliderDirection::RightToLeft, "RightToLeft"},
                    {SliderDirection::BottomToTop, "BottomToTop"},
                    {SliderDirection::TopToBottom, "TopToBottom"}})

void Slider::describe(Fields<Slider>& f) {
    describe_selectable(f);
    f.add("fill_rect", &Slider::fill_rect)
        .add("handle_rect", &Slider::handle_rect)
        .add("direction", &Slider::direction)
        .add("min_value", &Slider::min_)
        .add("max_value", &Slider::max_)
        .add("whole_numbers", &Slider::whole_)
        .add("value", &Slider::value_);
}

// on_value_changed isn't copied: the copy starts with a default event.
Slider::Slider(const Slider& o)
    : ComponentOf<Slider, Selectable>(o),
      fill_rect(o.fill_rect),
      handle_rect(o.handle_rect),
      direction(o.direction),
      min_(o.min_),
      max_(o.max_),
      value_(o.value_),
      whole_(o.whole_) {}

bool Slider::handles(UiEvent e) const {
    return e == UiEvent::Drag || e == UiEvent::BeginDrag || Selectable::handles(e);
}

void Slider::on_enable() {
    Selectable::on_enable();
    // Values read from data are brought into the range and shown.
    value_ = clamp_value(value_);
    update_visuals();
}

// The bounds are sorted first because std::clamp needs lo <= hi, so a range given backwards still
// works. NaN and infinities become the lower bound.
float Slider::clamp_value(float v) const {
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::nearbyint(v);
    return v;
}

void Slider::set(float v, bool notify) {
    v = clamp_value(v);
    // An unchanged value neither redraws nor notifies. Otherwise value_ is stored before the
    // event, so a listener calling value() reads the new one.
    if (v == value_) return;
    value_ = v;
    update_visuals();
    if (notify) on_value_changed(value_);
}

void Slider::set_range(float min, float max) {
    min_ = min;
    max_ = max;
    set(value_, true);
    // Needed even when set returns early: a value of 5 stays 5 when 0..10 becomes 0..20, but its
    // place moves from 0.5 to 0.25.
    update_visuals();
}

void Slider::set_whole_numbers(bool on) {
    whole_ = on;
    set(value_, true);
}

float Slider::normalized_value() const {
    // An empty range would divide by zero.
    if (max_ == min_) return 0;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) { set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::update_visuals() {
    const float t = normalized_value();
    const int axis = horizontal() ? 0 : 1;
    // Changes one axis only, so the anchors across the slider keep their values.
    auto set_axis = [axis](Vec2 v, float x) {
        (axis == 0 ? v.x : v.y) = x;
        return v;
    };
    if (RectTransform* f = fill_rect.get()) {
        Vec2 lo = f->anchor_min(), hi = f->anchor_max();
        // At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        if (reversed()) lo = set_axis(lo, 1 - t), hi = set_axis(hi, 1);
        else lo = set_axis(lo, 0), hi = set_axis(hi, t);
        f->set_anchors(lo, hi);
    }
    if (RectTransform* h = handle_rect.get()) {
        const float at = reversed() ? 1 - t : t;
        h->set_anchors(set_axis(h->anchor_min(), at), set_axis(h->anchor_max(), at));
    }
}

void Slider::set_from_pointer(Vec2 screen) {
    RectTransform* area = nullptr;
    // The handle's parent is measured because the handle itself moves with the value.
    if (RectTransform* h = handle_rect.get()) area = h->parent_rect();
    if (!area)
        if (RectTransform* f = fill_rect.get()) area = f->parent_rect();
    if (!area) area = game_object().get_component<RectTransform>();
    if (!area) return;
    const Vec2 local = area->transform().inverse_transform_point(Canvas::screen_to_world(screen));
    const Rect r = area->rect();
    // With r.x = -50, r.w = 200 and local.x = 100, t is 0.75, or 0.25 once reversed.
    float t = horizontal() ? (r.w > 0 ? (local.x - r.x) / r.w : 0) : (r.h > 0 ? (local.y - r.y) / r.h : 0);
    if (reversed()) t = 1 - t;
    set_normalized_value(t);
}

void Slider::on_pointer_down(PointerEventData& d) {
    Selectable::on_pointer_down(d);
    if (is_interactable()) set_from_pointer(d.position);
}

void Slider::on_drag(PointerEventData& d) {
    if (is_interactable()) set_from_pointer(d.position);
}

void Slider::on_move(NavigationEventData& d) {
    const bool along = horizontal() ? (d.direction == MoveDirection::Left || d.direction == MoveDirection::Right)
                                    : (d.direction == MoveDirection::Up || d.direction == MoveDirection::Down);
    // A slider that isn't interactable navigates along its own axis too, instead of stepping.
    if (!along || !is_interactable()) {
        navigate(d.direction);
        return;
    }
    const bool up = d.direction == MoveDirection::Right || d.direction == MoveDirection::Up;
    const float step = whole_ ? 1.0f : (max_ - min_) * 0.1f;
    // Reversing flips the sign: on RightToLeft, Left gives up = false and reversed() = true, so
    // the value rises.
    set_value(value_ + ((up != reversed()) ? step : -step));
}

}  // namespace eng::ui
