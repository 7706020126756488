/*
 * Answers the two questions a layout group asks about a child: whether it takes part, and which
 * sizes it wants on one axis. LayoutSizes::of starts from the object's content or rectangle, then
 * lets an enabled LayoutElement override single values. A nested group computes its preferred size
 * from its own children, so the query can run down the hierarchy.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(LayoutElement);

void LayoutElement::describe(Fields<LayoutElement>& f) {
    f.add("ignore_layout", &LayoutElement::ignore_layout)
        .add("min_width", &LayoutElement::min_width)
        .add("min_height", &LayoutElement::min_height)
        .add("preferred_width", &LayoutElement::preferred_width)
        .add("preferred_height", &LayoutElement::preferred_height)
        .add("flexible_width", &LayoutElement::flexible_width)
        .add("flexible_height", &LayoutElement::flexible_height);
}

bool LayoutSizes::takes_part(GameObject& go) {
    // Layout groups use the RectTransform of accepted children without a null check, so an object
    // lacking one has to be refused here.
    if (!go.active_self() || !go.get_component<RectTransform>()) return false;
    auto* le = go.get_component<LayoutElement>();
    return !(le && le->enabled() && le->ignore_layout);
}

LayoutSizes LayoutSizes::of(GameObject& go, bool horizontal, bool size_controlled) {
    LayoutSizes s;
    // The first enabled source wins: an object with both a group and a text is measured by its
    // group.
    if (auto* g = go.get_component<LayoutGroup>(); g && g->enabled()) {
        Vec2 p = g->preferred_size();
        s.preferred = horizontal ? p.x : p.y;
    } else if (auto* t = go.get_component<Text>(); t && t->enabled()) {
        Vec2 p = t->preferred_size();
        s.preferred = horizontal ? p.x : p.y;
    } else if (auto* rt = go.get_component<RectTransform>(); rt && !size_controlled) {
        Rect r = rt->rect();
        s.preferred = horizontal ? r.w : r.h;
    }
    if (auto* le = go.get_component<LayoutElement>(); le && le->enabled()) {
        float mn = horizontal ? le->min_width : le->min_height;
        float pr = horizontal ? le->preferred_width : le->preferred_height;
        float fl = horizontal ? le->flexible_width : le->flexible_height;
        // Zero counts as set. An unset flexible stays -1, which lets a linear group tell "no wish"
        // from an explicit 0.
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    // The minimum also lifts an explicit preferred size: minimum 80 with preferred 60 gives 80.
    if (s.preferred < s.min) s.preferred = s.min;
    return s;
}

}  // namespace eng::ui
