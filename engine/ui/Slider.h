#pragma once
// A value between min_value and max_value, shown by fill_rect (its upper anchor
// on the slider's axis follows the value) and handle_rect (both anchors at the
// value). Pressing or dragging sets the value from the pointer's place along the
// handle's parent (or the fill's, or the slider itself); moving along its axis
// while selected steps it: by 1 with whole_numbers, else by a tenth of the range.
// With whole_numbers every value is rounded to a whole number, halves to even.
// Moving across its axis navigates as any selectable.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng::ui {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
void to_json(nlohmann::json& j, const SliderDirection& d);
void from_json(const nlohmann::json& j, SliderDirection& d);

class Slider : public ComponentOf<Slider, Selectable> {
public:
    static constexpr const char* TypeName = "Slider";
    static void describe(Fields<Slider>& f);

    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;
    SliderDirection direction = SliderDirection::LeftToRight;

    Slider() = default;
    Slider(const Slider& o);

    Event<float> on_value_changed;
    float value() const { return value_; }
    void set_value(float v) { set(v, true); }
    void set_value_without_notify(float v) { set(v, false); }
    float min_value() const { return min_; }
    float max_value() const { return max_; }
    bool whole_numbers() const { return whole_; }
    void set_range(float min, float max);
    void set_whole_numbers(bool on);
    // 0..1 along the range.
    float normalized_value() const;
    void set_normalized_value(float t);

    bool handles(UiEvent e) const override;
    void on_pointer_down(PointerEventData& d) override;
    void on_drag(PointerEventData& d) override;
    void on_move(NavigationEventData& d) override;
    void on_enable() override;

private:
    void set(float v, bool notify);
    float clamp_value(float v) const;
    void update_visuals();
    void set_from_pointer(Vec2 screen);
    bool horizontal() const { return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft; }
    bool reversed() const { return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom; }

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace eng::ui
