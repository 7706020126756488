#pragma once
// The on-screen stick on the touch stick's knob, whose parent is the stick's base.
// Pressing and dragging moves the knob within the radius (the player's option
// GameOptions::movementRange, read on every move) and sends the offset divided by
// the radius to its control, which the hero's Movement action reads like a
// gamepad stick; on release the knob returns and the value becomes zero.
//
// Points are UI world points (screen pixels, origin bottom-left, y up; pointer
// devices give window pixels, y down); positions are anchored positions in the
// base's rectangle.
//
// Isolated mode reads the pointer through the stick's own actions (mouse button,
// touch press and their positions) instead of UI pointer events: a press that
// lands on the knob starts it, and Engage starts it for a finger already down.

#include "engine/core/Event.h"
#include "engine/ui/OnScreenControl.h"
#include "engine/ui/UiEventHandler.h"
#include "engine/core/Registry.h"
#include "input/StickPointerActions.h"

namespace eng::ui {
class RectTransform;
}

namespace vexlo {

class MyOnScreenStick : public eng::ComponentOf<MyOnScreenStick, eng::ui::OnScreenControl>,
                        public eng::ui::UiEventHandler {
public:
    static constexpr const char* TypeName = "MyOnScreenStick";
    static void describe(eng::Fields<MyOnScreenStick>& f);

    enum class Behaviour : int32_t {
        RelativePositionWithStaticOrigin = 0,
        ExactPositionWithStaticOrigin = 1,
        ExactPositionWithDynamicOrigin = 2,
    };
    static constexpr const char* kDynamicOriginClickable = "DynamicOriginClickable";

    float m_DynamicOriginRange = 100.0f;
    Behaviour m_Behaviour = Behaviour::RelativePositionWithStaticOrigin;
    bool m_UseIsolatedInputActions = false;

    MyOnScreenStick();
    MyOnScreenStick(const MyOnScreenStick& o);
    ~MyOnScreenStick() override;

    static float movementRange();
    static void set_movementRange(float r);
    float dynamicOriginRange() const { return m_DynamicOriginRange; }
    void set_dynamicOriginRange(float r);
    Behaviour behaviour() const { return m_Behaviour; }

    void BeginInteraction(eng::Vec2 point);
    void MoveStick(eng::Vec2 point);
    void EndInteraction();
    // Isolated mode: a pointer already down at `point` drives the stick until it lifts.
    void Engage(eng::Vec2 point);
    bool engaged() const { return pointer_device_ != 0; }

    eng::Vec2 m_StartPos() const { return start_pos_; }
    eng::Vec2 m_PointerDownPos() const { return pointer_down_pos_; }
    // The value last sent (the offset over the radius).
    eng::Vec2 value() const { return value_; }

    bool handles(eng::ui::UiEvent e) const override;
    void on_pointer_down(eng::ui::PointerEventData& d) override;
    void on_drag(eng::ui::PointerEventData& d) override;
    void on_pointer_up(eng::ui::PointerEventData& d) override;

    void awake() override;
    void on_disable() override;
    void on_destroy() override;

private:
    eng::ui::RectTransform* base_rect() const;
    eng::ui::RectTransform* knob() const;
    bool to_local(eng::Vec2 point, eng::Vec2& local) const;
    void send(eng::Vec2 v);
    void set_up_isolated();
    void release_isolated();
    void on_isolated_press(uint32_t device);
    void on_isolated_release();
    void on_isolated_move();

    bool set_up_ = false;
    eng::Vec2 start_pos_{};
    eng::Vec2 pointer_down_pos_{};
    eng::Vec2 value_{};
    StickPointerActions pointer_;
    uint32_t pointer_device_ = 0;
};

}  // namespace vexlo
