#pragma once
// The base of the layout groups: padding (left, right, top, bottom), the alignment
// of the children's block inside the padded area, and the rule that children are
// laid out again only when the group's rectangle or what it reads from its
// children (the set of active children and their sizes) changed.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/ui/LayoutController.h"
#include "engine/core/Registry.h"

namespace eng::ui {

class RectTransform;

enum class ChildAlignment {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
void to_json(nlohmann::json& j, const ChildAlignment& a);
void from_json(const nlohmann::json& j, ChildAlignment& a);

class LayoutGroup : public LayoutController {
public:
    std::array<float, 4> padding{0, 0, 0, 0};  // left, right, top, bottom
    ChildAlignment child_alignment = ChildAlignment::UpperLeft;

    // The size the children need, padding included.
    virtual Vec2 preferred_size() = 0;
    void layout_children(bool rect_changed) override;
    // Lays the children out now.
    void force_layout();
    static uint64_t layout_count() { return layouts_; }

protected:
    template <class C>
    static void describe_group(Fields<C>& f) {
        f.add("padding", &LayoutGroup::padding).add("child_alignment", &LayoutGroup::child_alignment);
    }
    virtual void arrange(const std::vector<RectTransform*>& children, const Rect& inner) = 0;
    // What the layout reads from the children, folded into one number.
    virtual uint64_t signature(const std::vector<RectTransform*>& children);
    std::vector<RectTransform*> children() const;
    // 0, 0.5 or 1 along an axis, from the child alignment (y: 0 at the bottom).
    float align_x() const;
    float align_y() const;
    static uint64_t mix(uint64_t h, uint64_t v);
    static uint64_t mix(uint64_t h, float v);

private:
    uint64_t last_signature_ = 0;
    bool laid_out_ = false;
    static inline uint64_t layouts_ = 0;
};

}  // namespace eng::ui
