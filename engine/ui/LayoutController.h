#pragma once
// A component that takes part in the canvas's layout walk. fit_self runs before
// the object's own rectangle is computed (a fitter sizing it to its content);
// layout_children after (a group placing its children), told whether the
// rectangle changed. Both must leave the rectangles as they are when nothing changed.
#include "engine/core/Component.h"

namespace eng::ui {

class LayoutController : public Component {
public:
    virtual void fit_self() {}
    virtual void layout_children(bool /*rect_changed*/) {}
};

}  // namespace eng::ui
