#pragma once
// Clips the drawing and the pointer rays of its subtree to its own rectangle
// (axis-aligned in UI world space): the viewport of a scroll view.
#include "engine/core/Registry.h"

namespace eng::ui {

class RectMask2D : public ComponentOf<RectMask2D> {
public:
    static constexpr const char* TypeName = "RectMask2D";
};

}  // namespace eng::ui
