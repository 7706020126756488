#pragma once
// Overrides of the sizes a layout group reads from a child: minimum, preferred and
// flexible width and height (negative: not set), or ignore_layout to keep the
// child out of its parent's layout.
#include "engine/core/Registry.h"

namespace eng::ui {

class LayoutElement : public ComponentOf<LayoutElement> {
public:
    static constexpr const char* TypeName = "LayoutElement";
    static void describe(Fields<LayoutElement>& f);

    bool ignore_layout = false;
    float min_width = -1, min_height = -1;
    float preferred_width = -1, preferred_height = -1;
    float flexible_width = -1, flexible_height = -1;
};

// The sizes a layout reads from an object: its LayoutElement where set, else its
// own layout group's or text's preferred size, else its rectangle's current size
// (0 when the layout sets that size itself, so that the sizes it gives are not
// read back as wishes).
struct LayoutSizes {
    float min = 0, preferred = 0, flexible = -1;  // flexible -1: not set
    static LayoutSizes of(GameObject& go, bool horizontal, bool size_controlled = false);
    // False for an inactive object or one with ignore_layout.
    static bool takes_part(GameObject& go);
};

}  // namespace eng::ui
