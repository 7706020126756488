#pragma once
// The rectangle of a UI element inside its parent's rectangle.
//
// UI space is y up, in canvas units. The anchors (normalised, 0..1 of the parent's
// rectangle) give a reference area; size_delta is the size beyond that area and
// anchored_position the offset of the pivot from the anchors' reference point. With
// both anchors at one point the rectangle has the size size_delta; with anchors
// (0,0)-(1,1) and size_delta 0 it fills its parent. Offsets are the same thing seen
// as distances of the lower-left and upper-right corners from their anchors.
//
// The object's Transform carries the result: its local position is the pivot in
// the parent's space. Layout is recomputed lazily, only for rectangles whose inputs
// changed or whose parent rectangle changed (Canvas::update_layout, or
// force_update_rectangle here); writing the Transform's local position directly
// moves anchored_position along.
#include <cstdint>

#include "engine/core/Registry.h"

namespace eng::ui {

class RectTransform : public ComponentOf<RectTransform> {
public:
    static constexpr const char* TypeName = "RectTransform";
    static void describe(Fields<RectTransform>& f);

    enum class Edge { Left, Right, Top, Bottom };
    enum class Axis { Horizontal, Vertical };

    Vec2 anchor_min() const { return anchor_min_; }
    Vec2 anchor_max() const { return anchor_max_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 size_delta() const { return size_delta_; }
    Vec2 anchored_position() const { return anchored_position_; }
    void set_anchor_min(Vec2 v);
    void set_anchor_max(Vec2 v);
    void set_anchors(Vec2 min, Vec2 max);
    void set_pivot(Vec2 v);
    void set_size_delta(Vec2 v);
    void set_anchored_position(Vec2 v);

    Vec2 offset_min() const;  // lower-left corner from the lower anchor
    Vec2 offset_max() const;  // upper-right corner from the upper anchor
    void set_offset_min(Vec2 v);
    void set_offset_max(Vec2 v);

    // Sets the size along an axis, keeping the anchors.
    void set_size_with_current_anchors(Axis axis, float size);
    // Anchors the rectangle to one edge of its parent, `inset` from it, with `size`.
    void set_inset_and_size_from_parent_edge(Edge edge, float inset, float size);

    // The rectangle in its own space (the pivot at the origin).
    Rect rect();
    Vec2 size() { return {rect().w, rect().h}; }
    // Local position of the pivot in the parent's space (brings the layout up to date).
    Vec2 local_position();
    void set_local_position(Vec2 p);
    // Corners in UI world space (screen pixels, origin bottom-left, y up):
    // bottom-left, top-left, top-right, bottom-right.
    void world_corners(Vec2 out[4]);
    // The axis-aligned bounds of the world corners.
    Rect world_rect();
    // `screen` is in window pixels, top-left origin, y down.
    bool contains_screen_point(Vec2 screen);

    // Recomputes this rectangle now (its ancestors first, when they are out of date).
    void force_update_rectangle();
    // Marks the rectangle for recomputation (and its layout group for a new layout).
    void set_dirty();
    bool dirty() const { return dirty_; }

    // Layout, for the canvas: recomputes when dirty or when the parent's rectangle
    // changed; true when the rectangle's size or place changed.
    bool update(const Rect& parent_rect, bool parent_changed);
    // Set by the canvas on its root rectangle.
    void drive_as_root(Vec2 size);
    RectTransform* parent_rect() const;
    // Changes since start, for tests and benchmarks.
    static uint64_t recompute_count() { return recomputes_; }
    uint32_t version() const { return version_; }

    void on_enable() override { set_dirty(); }

private:
    void sync_from_transform();
    void compute(const Rect& parent_rect);

    Vec2 anchor_min_{0.5f, 0.5f};
    Vec2 anchor_max_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 size_delta_{100.0f, 100.0f};
    Vec2 anchored_position_{};

    Rect rect_;
    Rect parent_seen_{0, 0, -1, -1};
    Vec2 written_local_{};
    bool has_written_ = false;
    bool dirty_ = true;
    bool root_ = false;
    uint32_t version_ = 0;
    uint64_t clean_at_ = 0;
    static inline uint64_t recomputes_ = 0;
    static inline uint64_t epoch_ = 1;  // changes whenever any rectangle may have changed
};

}  // namespace eng::ui
