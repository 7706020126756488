#pragma once
// Children in one row (horizontal) or one column (vertical), in sibling order,
// `spacing` apart. With child_control_* the group sets the children's sizes on
// that axis from their preferred sizes, sharing spare room by their flexible
// weights (child_force_expand_* gives every child a weight of 1); without it their
// sizes stay and force-expand only spreads their slots. reverse_arrangement
// places the last child first.
#include "engine/ui/LayoutGroup.h"

namespace eng::ui {

class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool child_control_width = false, child_control_height = false;
    bool child_force_expand_width = true, child_force_expand_height = true;
    bool reverse_arrangement = false;

    Vec2 preferred_size() override;

protected:
    explicit LinearLayoutGroup(bool vertical) : vertical_(vertical) {}
    template <class C>
    static void describe_linear(Fields<C>& f) {
        describe_group(f);
        f.add("spacing", &LinearLayoutGroup::spacing)
            .add("child_control_width", &LinearLayoutGroup::child_control_width)
            .add("child_control_height", &LinearLayoutGroup::child_control_height)
            .add("child_force_expand_width", &LinearLayoutGroup::child_force_expand_width)
            .add("child_force_expand_height", &LinearLayoutGroup::child_force_expand_height)
            .add("reverse_arrangement", &LinearLayoutGroup::reverse_arrangement);
    }
    void arrange(const std::vector<RectTransform*>& children, const Rect& inner) override;
    uint64_t signature(const std::vector<RectTransform*>& children) override;

private:
    bool vertical_;
};

}  // namespace eng::ui
