/*
 * Fills a horizontal bar by setting the right anchor of the "xFill" child to value over maximum,
 * leaving the stretching to the layout.
 */
#include "interface/kit/FillbarMap.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "foundations/ExtensionMethods.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(FillbarMap);

eng::ui::RectTransform* FillbarMap::fill_rect() const {
    return fill_ ? fill_->get_component<eng::ui::RectTransform>() : nullptr;
}

void FillbarMap::Initialize() {
    fill_ = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xFill");
    if (auto* r = fill_rect()) r->set_anchor_max({value_relative_, 1.0f});
}

void FillbarMap::Set(int32_t max, int32_t value, int32_t /*danger_limit*/) {
    if (!Initialized) Initialize();
    min_ = 0;
    max_ = max;
    value_relative_ = getRelativeValue(value);
    // The cap applies to the anchor alone: Set(100, 150) keeps 1.5 in value_relative_ and draws a
    // full bar.
    if (auto* r = fill_rect()) r->set_anchor_max({std::min(1.0f, value_relative_), 1.0f});
}

float FillbarMap::getRelativeValue(int32_t value) const {
    return static_cast<float>(value - min_) / static_cast<float>(max_ - min_);
}

}  // namespace vexlo
