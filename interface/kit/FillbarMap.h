#pragma once
// A plain horizontal fill bar ("xFill") set with (max, value).
#include "engine/core/Registry.h"
#include "interface/kit/BaseUIElement.h"

namespace eng::ui {
class RectTransform;
}

namespace vexlo {

class FillbarMap : public eng::ComponentOf<FillbarMap, BaseUIElement> {
public:
    static constexpr const char* TypeName = "FillbarMap";
    static void describe(eng::Fields<FillbarMap>&) {}

    void Initialize() override;
    void Set(int32_t max, int32_t value) { Set(max, value, 0); }
    // The danger limit is ignored.
    virtual void Set(int32_t max, int32_t value, int32_t danger_limit);
    float getRelativeValue(int32_t value) const;
    float value_relative() const { return value_relative_; }

private:
    eng::ui::RectTransform* fill_rect() const;
    eng::Ref<eng::GameObject> fill_;
    float value_relative_ = 0.5f;
    int32_t min_ = 0, max_ = 1;
};

}  // namespace vexlo
