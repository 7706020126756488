#pragma once
// A bar that fills along one axis ("xFill"), with an optional danger marker
// ("xDanger"), green and red lights ("GreenLight", "RedLight"), state sprites and a
// counter text ("xCounter") written with counterFormat: {0} value, {1} maximum,
// {2} danger limit. A bar set before its first activation is set up again then.
#include <climits>
#include <string>

#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "interface/kit/BaseUIElement.h"

namespace eng::ui {
class RectTransform;
class Text;
}  // namespace eng::ui

namespace vexlo {

class Fillbar : public eng::ComponentOf<Fillbar, BaseUIElement> {
public:
    static constexpr const char* TypeName = "Fillbar";
    static void describe(eng::Fields<Fillbar>& f);
    static constexpr int32_t NoDanger = INT32_MAX;

    bool vertical = false;
    std::string counterFormat = "{0}/{1}";
    eng::Sprite safeStateSprite, dangerStateSprite;

    void Initialize() override;
    void Set(int32_t max, int32_t value);
    virtual void Set(int32_t max, int32_t value, int32_t danger_limit);
    void setDangerLimit(int32_t danger_limit);
    void setAbsoluteValue(int32_t abs_value);
    void formatCounter();
    int32_t getAbsoluteValue(float value_relative) const;
    float getRelativeValue(int32_t value) const;

    int32_t value() const { return value_absolute_; }
    float value_relative() const { return value_relative_; }
    int32_t danger_limit() const { return danger_absolute_; }
    bool in_danger() const { return danger_; }
    eng::ui::RectTransform* fill() const;
    eng::ui::RectTransform* danger_fill() const;
    eng::ui::Text* counter() const;

private:
    eng::Ref<eng::GameObject> fill_, danger_fill_, green_, red_;
    eng::Ref<eng::ui::Text> counter_;
    eng::Color counter_def_color_ = eng::Color::white();
    int32_t value_absolute_ = 0;
    float value_relative_ = 0.5f;
    int32_t min_ = 0, max_ = 1;
    int32_t danger_absolute_ = 0;
    bool danger_ = false;
};

}  // namespace vexlo
