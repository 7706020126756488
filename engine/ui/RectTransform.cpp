/*
 * Turns anchors, pivot, size and offset into a rectangle and a Transform position, on demand.
 * Setters only mark the rectangle dirty; update, or force_update_rectangle through the chain of
 * parents, later calls compute. Before old values are used, sync_from_transform folds in moves
 * made directly on the Transform. An epoch counter shared by all rectangles lets a query return at
 * once when nothing has changed since its last check.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(RectTransform);

void RectTransform::describe(Fields<RectTransform>& f) {
    f.add("anchor_min", &RectTransform::anchor_min_)
        .add("anchor_max", &RectTransform::anchor_max_)
        .add("pivot", &RectTransform::pivot_)
        .add("size_delta", &RectTransform::size_delta_)
        .add("anchored_position", &RectTransform::anchored_position_);
}

// Raising the shared epoch_ also ends the early return in force_update_rectangle for every other
// rectangle, so descendants look at their parents again.
void RectTransform::set_dirty() {
    dirty_ = true;
    ++version_;
    ++epoch_;
}

void RectTransform::set_anchor_min(Vec2 v) {
    if (v == anchor_min_) return;
    anchor_min_ = v;
    set_dirty();
}
void RectTransform::set_anchor_max(Vec2 v) {
    if (v == anchor_max_) return;
    anchor_max_ = v;
    set_dirty();
}
void RectTransform::set_anchors(Vec2 min, Vec2 max) {
    set_anchor_min(min);
    set_anchor_max(max);
}
void RectTransform::set_pivot(Vec2 v) {
    if (v == pivot_) return;
    pivot_ = v;
    set_dirty();
}
void RectTransform::set_size_delta(Vec2 v) {
    if (v == size_delta_) return;
    size_delta_ = v;
    set_dirty();
}
void RectTransform::set_anchored_position(Vec2 v) {
    // A pending direct move must be folded in before the comparison; done later, it would be added
    // on top of the new value.
    sync_from_transform();
    if (v == anchored_position_) return;
    anchored_position_ = v;
    set_dirty();
}

Vec2 RectTransform::offset_min() const {
    return {anchored_position_.x - size_delta_.x * pivot_.x, anchored_position_.y - size_delta_.y * pivot_.y};
}
Vec2 RectTransform::offset_max() const {
    return {anchored_position_.x + size_delta_.x * (1 - pivot_.x),
            anchored_position_.y + size_delta_.y * (1 - pivot_.y)};
}
// Moves the lower-left corner and keeps the upper-right one. With pivot 0.5, size 100 and position
// 0, the offsets are -50 and 50; setting the minimum to -30 gives d = 20, size 80 and position 10,
// so the maximum is still 50.
void RectTransform::set_offset_min(Vec2 v) {
    sync_from_transform();
    Vec2 d = v - offset_min();
    set_size_delta(size_delta_ - d);
    set_anchored_position(anchored_position_ + Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)});
}
void RectTransform::set_offset_max(Vec2 v) {
    sync_from_transform();
    Vec2 d = v - offset_max();
    set_size_delta(size_delta_ + d);
    set_anchored_position(anchored_position_ + Vec2{d.x * pivot_.x, d.y * pivot_.y});
}

// The anchors already supply part of the size: with a parent 800 wide, anchors 0.25 to 0.75 and
// size 500, size_delta.x becomes 500 - 400 = 100. Without a parent rectangle the whole size goes
// into size_delta.
void RectTransform::set_size_with_current_anchors(Axis axis, float size) {
    RectTransform* p = parent_rect();
    Vec2 parent_size = p ? p->size() : Vec2{};
    Vec2 sd = size_delta_;
    if (axis == Axis::Horizontal) sd.x = size - parent_size.x * (anchor_max_.x - anchor_min_.x);
    else sd.y = size - parent_size.y * (anchor_max_.y - anchor_min_.y);
    set_size_delta(sd);
}

void RectTransform::set_inset_and_size_from_parent_edge(Edge edge, float inset, float size) {
    const bool horizontal = edge == Edge::Left || edge == Edge::Right;
    const bool far = edge == Edge::Right || edge == Edge::Top;
    const float a = far ? 1.0f : 0.0f;
    Vec2 amin = anchor_min_, amax = anchor_max_, sd = size_delta_;
    sync_from_transform();
    Vec2 ap = anchored_position_;
    if (horizontal) {
        amin.x = amax.x = a;
        sd.x = size;
        // The position is that of the pivot, measured from the edge. Right edge, inset 10, size
        // 100 and pivot 0.5 give -10 - 50 = -60.
        ap.x = far ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
    } else {
        amin.y = amax.y = a;
        sd.y = size;
        ap.y = far ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
    }
    set_anchors(amin, amax);
    set_size_delta(sd);
    set_anchored_position(ap);
}

RectTransform* RectTransform::parent_rect() const {
    GameObject* p = game_object().parent();
    return p ? p->get_component<RectTransform>() : nullptr;
}

void RectTransform::sync_from_transform() {
    if (!has_written_) return;
    Vec2 now = transform().local_position();
    if (now == written_local_) return;
    // Only the difference from the last written position is added, so the anchors' reference point
    // need not be known here.
    anchored_position_ += now - written_local_;
    written_local_ = now;
    set_dirty();
}

// Example on x: a parent from -400 to 400, anchors 0 to 1, size_delta -20 and pivot 0.5 give a
// width of 780, a rect_.x of -390 and a reference point of 0.
void RectTransform::compute(const Rect& p) {
    const Vec2 lo{p.x + p.w * anchor_min_.x, p.y + p.h * anchor_min_.y};
    const Vec2 hi{p.x + p.w * anchor_max_.x, p.y + p.h * anchor_max_.y};
    const Vec2 size{hi.x - lo.x + size_delta_.x, hi.y - lo.y + size_delta_.y};
    rect_ = Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // A root's Transform is not written here; its position is left to whoever drives it.
    if (!root_) {
        const Vec2 ref{lo.x + (hi.x - lo.x) * pivot_.x, lo.y + (hi.y - lo.y) * pivot_.y};
        written_local_ = ref + anchored_position_;
        has_written_ = true;
        transform().set_local_position(written_local_);
    }
    parent_seen_ = p;
    dirty_ = false;
    ++recomputes_;
}

bool RectTransform::update(const Rect& parent_rect, bool parent_changed) {
    sync_from_transform();
    // parent_changed alone is not enough: a parent that merely moved keeps the same rectangle in
    // its own space, and children follow through the Transform.
    if (!dirty_ && !(parent_changed && !(parent_seen_ == parent_rect))) return false;
    const Rect before = rect_;
    const Vec2 before_pos = transform().local_position();
    compute(parent_rect);
    const bool changed = !(before == rect_) || !(before_pos == transform().local_position());
    if (changed) ++version_;
    if (changed) ++epoch_;  // rectangles below this one are out of date
    return changed;
}

void RectTransform::drive_as_root(Vec2 size) {
    root_ = true;
    pivot_ = {0.5f, 0.5f};
    anchor_min_ = anchor_max_ = {0.5f, 0.5f};
    anchored_position_ = {};
    if (!(size_delta_ == size)) {
        size_delta_ = size;
        set_dirty();
    }
}

void RectTransform::force_update_rectangle() {
    // clean_at_ starts at 0 and epoch_ at 1, so a new rectangle cannot pass as clean.
    sync_from_transform();
    // Nothing anywhere changed since this rectangle was last known good.
    if (!dirty_ && clean_at_ == epoch_) return;
    RectTransform* p = parent_rect();
    // The parent goes first because its rect_ is read directly below.
    if (p) p->force_update_rectangle();
    const Rect pr = p ? p->rect_ : Rect{};
    if (dirty_ || !(parent_seen_ == pr)) update(pr, true);
    // Taken last, since update may itself have raised the epoch.
    clean_at_ = epoch_;
}

Rect RectTransform::rect() {
    force_update_rectangle();
    return rect_;
}

Vec2 RectTransform::local_position() {
    force_update_rectangle();
    return transform().local_position();
}

void RectTransform::set_local_position(Vec2 p) {
    force_update_rectangle();
    anchored_position_ += p - transform().local_position();
    set_dirty();
    // Recording p as already written stops the next sync from adding the same move a second time.
    written_local_ = p;
    transform().set_local_position(p);
}

void RectTransform::world_corners(Vec2 out[4]) {
    // rect() comes first because it may rewrite the Transform that the corners are mapped through.
    const Rect r = rect();
    const Transform& t = transform();
    out[0] = t.transform_point({r.x, r.y});
    out[1] = t.transform_point({r.x, r.y_max()});
    out[2] = t.transform_point({r.x_max(), r.y_max()});
    out[3] = t.transform_point({r.x_max(), r.y});
}

Rect RectTransform::world_rect() {
    Vec2 c[4];
    world_corners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x), x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y), y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool RectTransform::contains_screen_point(Vec2 screen) {
    const Vec2 local = transform().inverse_transform_point(Canvas::screen_to_world(screen));
    return rect().contains(local);
}

}  // namespace eng::ui
