/*
 * Decides when a group's children are laid out and computes the padded area they go into; the
 * placing itself is left to arrange in the derived class. On each walk, layout_children collects
 * the participating children, hashes everything the layout depends on and stops if neither the
 * hash nor the rectangle changed. After an arrangement the hash is taken again and stored for the
 * next comparison.
 */
#include "engine/ui/LayoutGroup.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"

namespace eng::ui {

VEXLO_UI_ENUM_JSON(ChildAlignment, "child alignment",
                   {{ChildAlignment::UpperLeft, "UpperLeft"},
                    {ChildAlignment::UpperCenter, "UpperCenter"},
                    {ChildAlignment::UpperRight, "UpperRight"},
                    {ChildAlignment::MiddleLeft, "MiddleLeft"},
                    {ChildAlignment::MiddleCenter, "MiddleCenter"},
                    {ChildAlignment::MiddleRight, "MiddleRight"},
                    {ChildAlignment::LowerLeft, "LowerLeft"},
                    {ChildAlignment::LowerCenter, "LowerCenter"},
                    {ChildAlignment::LowerRight, "LowerRight"}})

uint64_t LayoutGroup::mix(uint64_t h, uint64_t v) {
    // The running hash feeds into each step, so order matters: the same children in another order
    // give a different signature.
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

uint64_t LayoutGroup::mix(uint64_t h, float v) {
    uint32_t bits;
    // Hashes the exact bits; a plain conversion to an integer would miss changes in the fraction.
    std::memcpy(&bits, &v, sizeof bits);
    return mix(h, static_cast<uint64_t>(bits));
}

std::vector<RectTransform*> LayoutGroup::children() const {
    std::vector<RectTransform*> out;
    const Transform& t = transform();
    for (size_t i = 0; i < t.child_count(); ++i) {
        GameObject& c = t.child_object(i);
        if (LayoutSizes::takes_part(c)) out.push_back(c.get_component<RectTransform>());
    }
    return out;
}

uint64_t LayoutGroup::signature(const std::vector<RectTransform*>& kids) {
    uint64_t h = 1469598103934665603ULL;
    for (float p : padding) h = mix(h, p);
    h = mix(h, static_cast<uint64_t>(child_alignment));
    for (RectTransform* rt : kids) {
        // Index and generation together identify the child, so an object that takes over an index
        // with another generation is seen as a change.
        h = mix(h, (uint64_t(rt->id().index) << 32) | rt->id().generation);
        for (bool horizontal : {true, false}) {
            // Asks as if the sizes were controlled, so a plain rectangle's current size is not
            // reported as a preferred one. Its size_delta is mixed in separately below.
            LayoutSizes s = LayoutSizes::of(rt->game_object(), horizontal, true);
            h = mix(mix(mix(h, s.min), s.preferred), s.flexible);
        }
        h = mix(mix(h, rt->size_delta().x), rt->size_delta().y);
    }
    return h;
}

void LayoutGroup::layout_children(bool rect_changed) {
    auto kids = children();
    const uint64_t sig = signature(kids);
    // laid_out_ forces the first pass, whatever the stored signature holds.
    if (laid_out_ && !rect_changed && sig == last_signature_) return;
    RectTransform* own = game_object().get_component<RectTransform>();
    if (!own) return;
    const Rect r = own->rect();
    // y points up, so the origin takes the bottom padding. With padding 10, 10, 20, 5 a 200 by 100
    // rectangle leaves 180 by 75, starting 10 right and 5 up.
    const Rect inner{r.x + padding[0], r.y + padding[3], r.w - padding[0] - padding[1], r.h - padding[2] - padding[3]};
    // arrange may change size_delta, which is part of the signature. Keeping the hash from before
    // it would make the next walk lay out again with nothing changed.
    arrange(kids, inner);
    ++layouts_;
    laid_out_ = true;
    // The children's sizes may have been set by the arrangement: read them again.
    last_signature_ = signature(kids);
}

void LayoutGroup::force_layout() {
    laid_out_ = false;
    layout_children(true);
}

float LayoutGroup::align_x() const {
    switch (child_alignment) {
    case ChildAlignment::UpperLeft: case ChildAlignment::MiddleLeft: case ChildAlignment::LowerLeft: return 0;
    case ChildAlignment::UpperCenter: case ChildAlignment::MiddleCenter: case ChildAlignment::LowerCenter: return 0.5f;
    default: return 1;
    }
}

float LayoutGroup::align_y() const {
    // The top is 1 here, while the groups place from the top edge, so they use 1 - align_y().
    switch (child_alignment) {
    case ChildAlignment::UpperLeft: case ChildAlignment::UpperCenter: case ChildAlignment::UpperRight: return 1;
    case ChildAlignment::MiddleLeft: case ChildAlignment::MiddleCenter: case ChildAlignment::MiddleRight: return 0.5f;
    default: return 0;
    }
}

}  // namespace eng::ui
