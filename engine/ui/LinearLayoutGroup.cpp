/*
 * Lays children out one after another along a main axis, horizontal or vertical by vertical_, and
 * aligns or stretches them on the cross axis. arrange first measures each child, then shares out
 * spare length by flexible weight, and last sets insets from the left and top edges. Each child
 * has a size and a slot: the slot is the length reserved for it, and the two differ when the group
 * may spread children but not resize them. preferred_size adds up the same wishes without placing
 * anything.
 */
#include "engine/ui/LinearLayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace eng::ui {

uint64_t LinearLayoutGroup::signature(const std::vector<RectTransform*>& kids) {
    uint64_t h = LayoutGroup::signature(kids);
    h = mix(h, spacing);
    // Each flag has its own bit, so no two combinations share a value: width control with reversed
    // order gives 1 + 16 = 17.
    h = mix(h, uint64_t(child_control_width) | uint64_t(child_control_height) << 1 |
                   uint64_t(child_force_expand_width) << 2 | uint64_t(child_force_expand_height) << 3 |
                   uint64_t(reverse_arrangement) << 4);
    return h;
}

Vec2 LinearLayoutGroup::preferred_size() {
    auto kids = children();
    float main = 0, cross = 0;
    const bool main_h = !vertical_;
    for (RectTransform* rt : kids) {
        const bool ctrl_main = main_h ? child_control_width : child_control_height;
        const bool ctrl_cross = main_h ? child_control_height : child_control_width;
        main += LayoutSizes::of(rt->game_object(), main_h, ctrl_main).preferred;
        cross = std::max(cross, LayoutSizes::of(rt->game_object(), !main_h, ctrl_cross).preferred);
    }
    // Three children of width 50 with spacing 10 and side padding 5 need 150 + 20 + 10 = 180. The
    // test keeps the unsigned count from wrapping when there are no children.
    if (kids.size() > 1) main += spacing * static_cast<float>(kids.size() - 1);
    const float pw = padding[0] + padding[1], ph = padding[2] + padding[3];
    return main_h ? Vec2{main + pw, cross + ph} : Vec2{cross + pw, main + ph};
}

void LinearLayoutGroup::arrange(const std::vector<RectTransform*>& kids_in, const Rect& inner) {
    // Reversed in a copy, because the caller hashes its own list again afterwards and needs the
    // order unchanged.
    std::vector<RectTransform*> kids = kids_in;
    if (reverse_arrangement) std::reverse(kids.begin(), kids.end());
    const size_t n = kids.size();
    // Must come before n - 1 below, which would wrap around for an unsigned zero.
    if (n == 0) return;
    const bool main_h = !vertical_;
    const bool ctrl_main = main_h ? child_control_width : child_control_height;
    const bool ctrl_cross = main_h ? child_control_height : child_control_width;
    const bool expand_main = main_h ? child_force_expand_width : child_force_expand_height;
    const bool expand_cross = main_h ? child_force_expand_height : child_force_expand_width;
    const float inner_main = main_h ? inner.w : inner.h;
    const float inner_cross = main_h ? inner.h : inner.w;

    // Slot sizes along the main axis.
    std::vector<float> size(n), slot(n), flex(n);
    float used = spacing * static_cast<float>(n - 1), flex_sum = 0;
    for (size_t i = 0; i < n; ++i) {
        LayoutSizes s = LayoutSizes::of(kids[i]->game_object(), main_h, ctrl_main);
        Rect r = kids[i]->rect();
        size[i] = ctrl_main ? s.preferred : (main_h ? r.w : r.h);
        // A flexible value set on the child wins over force expand, so an explicit 0 keeps that
        // child from growing.
        flex[i] = s.flexible >= 0 ? s.flexible : (expand_main ? 1.0f : 0.0f);
        slot[i] = size[i];
        used += size[i];
        flex_sum += flex[i];
    }
    const float spare = inner_main - used;
    // With inner length 300, preferred sizes 50 and 100 and spacing 10, 140 is spare; weights 1
    // and 3 add 35 and 105, giving 85 and 205. If the content is too long nothing is shrunk.
    if (spare > 0 && flex_sum > 0) {
        for (size_t i = 0; i < n; ++i) {
            float extra = spare * flex[i] / flex_sum;
            slot[i] += extra;
            if (ctrl_main) size[i] += extra;
        }
        used = inner_main;
    }
    // Where the block starts: the alignment places what is left over.
    const float along = main_h ? align_x() : 1.0f - align_y();
    // Content longer than the inner area starts at the leading edge and runs over the far end,
    // whatever the alignment.
    float pos = std::max(0.0f, inner_main - used) * along;
    const float cross_align = main_h ? 1.0f - align_y() : align_x();  // from the top or the left
    for (size_t i = 0; i < n; ++i) {
        RectTransform* rt = kids[i];
        LayoutSizes cs = LayoutSizes::of(rt->game_object(), !main_h, ctrl_cross);
        Rect r = rt->rect();
        // Expanding on the cross axis takes effect only when the group controls that size. Without
        // expansion the preferred size is capped at the inner length.
        float csize = ctrl_cross ? (expand_cross ? inner_cross : std::min(cs.preferred, inner_cross))
                                 : (main_h ? r.h : r.w);
        float cpos = (inner_cross - csize) * cross_align;
        // A child smaller than its slot is aligned within it: size 60 in a slot of 100, centred,
        // moves on by 20.
        float mpos = pos + (slot[i] - size[i]) * along;
        // Insets are from the parent's edges: add the padding.
        if (main_h) {
            rt->set_inset_and_size_from_parent_edge(RectTransform::Edge::Left, padding[0] + mpos, size[i]);
            rt->set_inset_and_size_from_parent_edge(RectTransform::Edge::Top, padding[2] + cpos, csize);
        } else {
            rt->set_inset_and_size_from_parent_edge(RectTransform::Edge::Top, padding[2] + mpos, size[i]);
            rt->set_inset_and_size_from_parent_edge(RectTransform::Edge::Left, padding[0] + cpos, csize);
        }
        // Advances by the slot rather than the size, so the extra space given to an uncontrolled
        // child stays around it.
        pos += slot[i] + spacing;
    }
}

}  // namespace eng::ui
