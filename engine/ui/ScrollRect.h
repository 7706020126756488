#pragma once
// A view of `content` through `viewport` (its own rectangle when unset; give the
// viewport a RectMask2D to clip): dragging or the wheel moves the content, kept
// inside so that no empty space shows where the content is larger. The
// normalised position is 0 at the left / bottom end and 1 at the right / top.
#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiEventHandler.h"

namespace eng::ui {

class RectTransform;

class ScrollRect : public ComponentOf<ScrollRect>, public UiEventHandler {
public:
    static constexpr const char* TypeName = "ScrollRect";
    static void describe(Fields<ScrollRect>& f);

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true, vertical = true;
    float scroll_sensitivity = 30.0f;  // canvas units per wheel step

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    Event<Vec2> on_value_changed;
    Vec2 normalized_position();
    void set_normalized_position(Vec2 p);
    // Moves the content the least that brings a descendant's rectangle inside the viewport.
    void scroll_to_show(RectTransform& child);

    bool handles(UiEvent e) const override;
    void on_begin_drag(PointerEventData& d) override;
    void on_drag(PointerEventData& d) override;
    void on_scroll(PointerEventData& d) override;

private:
    RectTransform* view();
    // Moves the content by a delta in the viewport's space, clamped; true when it moved.
    bool move_content(Vec2 delta);
    // Content bounds in the viewport's space.
    Rect content_in_view();
};

}  // namespace eng::ui
