#pragma once
// Scrolling lists keep the selected entry in view.
#include "engine/core/Math.h"

namespace eng::ui {
class RectTransform;
class ScrollRect;
}  // namespace eng::ui

namespace vexlo {

class UIExtensions {
public:
    // Moves the scroll view's content so that `obje` lies inside the viewport with
    // `margin` to spare. Where it sticks out on both sides, the right edge and the
    // bottom edge win. The content is not clamped to its own bounds.
    static void KeepChildInScrollViewPort(eng::ui::ScrollRect& scrollRect, eng::ui::RectTransform& obje,
                                          eng::Vec2 margin = {});
};

}  // namespace vexlo
