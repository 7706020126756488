/*
 * Turns pointer positions into a knob offset and a stick value. UI events or, in isolated mode,
 * the stick's own pointer actions both lead to BeginInteraction(), MoveStick() and
 * EndInteraction(), which convert points to the base's space, place the knob and send the value.
 * awake() has to run first, since it records the rest position to which the knob returns. In
 * isolated mode pointer_device_ names the device that drives the stick, and 0 means none.
 */
#include "input/MyOnScreenStick.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "foundations/GameOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(MyOnScreenStick);

namespace {

constexpr const char* kNoCanvas = "MyOnScreenStick needs to be attached as a child to a UI Canvas to function properly.";

// Shortens d to length r and keeps its direction: (6, 8) with r = 5 becomes (3, 4). A zero vector
// never passes the test, so the division cannot be by zero.
eng::Vec2 clamp_length(eng::Vec2 d, float r) {
    const float m2 = d.x * d.x + d.y * d.y;
    if (m2 > r * r) {
        const float m = d.magnitude();
        d = {d.x / m * r, d.y / m * r};
    }
    return d;
}

}  // namespace

// control_path belongs to a base class, so its member pointer is cast to this class's type to
// match the other fields.
void MyOnScreenStick::describe(eng::Fields<MyOnScreenStick>& f) {
    f.add("m_DynamicOriginRange", &MyOnScreenStick::m_DynamicOriginRange)
        .add("m_ControlPath", static_cast<std::string MyOnScreenStick::*>(&eng::ui::OnScreenControl::control_path))
        .add("m_Behaviour", &MyOnScreenStick::m_Behaviour)
        .add("m_UseIsolatedInputActions", &MyOnScreenStick::m_UseIsolatedInputActions);
}

// Copies the settings only; the rest position, the driving device and the pointer actions start
// fresh in the copy.
MyOnScreenStick::MyOnScreenStick(const MyOnScreenStick& o)
    : ComponentOf(o),
      UiEventHandler(o),
      m_DynamicOriginRange(o.m_DynamicOriginRange),
      m_Behaviour(o.m_Behaviour),
      m_UseIsolatedInputActions(o.m_UseIsolatedInputActions) {}

MyOnScreenStick::MyOnScreenStick() = default;
MyOnScreenStick::~MyOnScreenStick() { release_isolated(); }

float MyOnScreenStick::movementRange() {
    const GameOptions* o = GameOptions::Instance();
    return o ? o->movementRange : GameOptions{}.movementRange;
}

void MyOnScreenStick::set_movementRange(float r) {
    if (GameOptions* o = GameOptions::Instance()) o->movementRange = r;
}

void MyOnScreenStick::set_dynamicOriginRange(float r) {
    if (r == m_DynamicOriginRange) return;
    m_DynamicOriginRange = r;
    // The press area exists only after awake() in the dynamic mode; before that the stored radius
    // is enough, since awake() sizes the area from it. A radius of 50 gives a 100 by 100 square.
    if (eng::GameObject* area = game_object().find(kDynamicOriginClickable))
        if (auto* rt = area->get_component<eng::ui::RectTransform>()) rt->set_size_delta({2 * r, 2 * r});
}

eng::ui::RectTransform* MyOnScreenStick::knob() const { return game_object().get_component<eng::ui::RectTransform>(); }

eng::ui::RectTransform* MyOnScreenStick::base_rect() const {
    for (eng::GameObject* g = game_object().parent(); g; g = g->parent())
        if (auto* rt = g->get_component<eng::ui::RectTransform>()) return rt;
    return nullptr;
}

bool MyOnScreenStick::to_local(eng::Vec2 point, eng::Vec2& local) const {
    eng::ui::RectTransform* base = base_rect();
    if (!base || !knob()) {
        eng::log_error(kNoCanvas);
        return false;
    }
    base->force_update_rectangle();
    local = base->transform().inverse_transform_point(point);
    return true;
}

void MyOnScreenStick::send(eng::Vec2 v) {
    value_ = v;
    send_value_to_control(v);
}

void MyOnScreenStick::awake() {
    // Read before any interaction moves the knob, as every release puts it back here.
    if (eng::ui::RectTransform* k = knob()) start_pos_ = k->anchored_position();
    if (m_UseIsolatedInputActions) set_up_isolated();
    if (m_Behaviour == Behaviour::ExactPositionWithDynamicOrigin) {
        pointer_down_pos_ = start_pos_;
        eng::GameObject* area = eng::GameObject::create(kDynamicOriginClickable, &game_object());
        auto* rt = area->add_component<eng::ui::RectTransform>();
        rt->set_size_delta({2 * m_DynamicOriginRange, 2 * m_DynamicOriginRange});
        rt->set_anchored_position({});
        // A press area only: nothing of it shows.
        area->add_component<eng::ui::Image>()->color = {1, 1, 1, 0};
    }
}

void MyOnScreenStick::BeginInteraction(eng::Vec2 point) {
    eng::Vec2 local;
    if (!to_local(point, local)) return;
    switch (m_Behaviour) {
        case Behaviour::ExactPositionWithDynamicOrigin:
            // The knob jumps to the finger and that point becomes the origin; no value is sent
            // until the first move.
            knob()->set_anchored_position(local);
            pointer_down_pos_ = local;
            break;
        case Behaviour::ExactPositionWithStaticOrigin:
            pointer_down_pos_ = local;
            // The offset counts from the rest position, so a press away from the centre deflects
            // the stick at once.
            MoveStick(point);
            break;
        case Behaviour::RelativePositionWithStaticOrigin:
            pointer_down_pos_ = local;
            break;
    }
}

void MyOnScreenStick::MoveStick(eng::Vec2 point) {
    eng::Vec2 local;
    if (!to_local(point, local)) return;
    const float r = movementRange();
    eng::Vec2 d;
    switch (m_Behaviour) {
        case Behaviour::RelativePositionWithStaticOrigin:
            // The grab point is the origin: pressed at x = 10 and dragged to x = 40 with a radius
            // of 60, the knob moves 30 and 0.5 is sent.
            d = clamp_length(local - pointer_down_pos_, r);
            knob()->set_anchored_position(start_pos_ + d);
            break;
        case Behaviour::ExactPositionWithStaticOrigin:
            d = clamp_length(local - start_pos_, r);
            knob()->set_anchored_position(start_pos_ + d);
            break;
        case Behaviour::ExactPositionWithDynamicOrigin:
            d = clamp_length(local - pointer_down_pos_, r);
            knob()->set_anchored_position(pointer_down_pos_ + d);
            break;
    }
    // A radius of zero sends zero instead of dividing by it.
    send(r > 0 ? eng::Vec2{d.x / r, d.y / r} : eng::Vec2{});
}

void MyOnScreenStick::EndInteraction() {
    pointer_down_pos_ = start_pos_;
    if (eng::ui::RectTransform* k = knob()) k->set_anchored_position(start_pos_);
    send({});
}

bool MyOnScreenStick::handles(eng::ui::UiEvent e) const {
    // The stick's own actions already deliver the press here, so taking UI events too would handle
    // it twice.
    if (m_UseIsolatedInputActions) return false;
    return e == eng::ui::UiEvent::PointerDown || e == eng::ui::UiEvent::BeginDrag || e == eng::ui::UiEvent::Drag ||
           e == eng::ui::UiEvent::PointerUp;
}

void MyOnScreenStick::on_pointer_down(eng::ui::PointerEventData& d) {
    BeginInteraction(eng::ui::Canvas::screen_to_world(d.position));
}

void MyOnScreenStick::on_drag(eng::ui::PointerEventData& d) { MoveStick(eng::ui::Canvas::screen_to_world(d.position)); }

void MyOnScreenStick::on_pointer_up(eng::ui::PointerEventData&) { EndInteraction(); }

// --- Isolated mode ---

void MyOnScreenStick::set_up_isolated() {
    // Both awake() and Engage() come here, and the flag keeps the actions from being opened twice.
    if (set_up_) return;
    set_up_ = true;
    eng::Ref<MyOnScreenStick> self(this);
    pointer_.open(
        [self](const eng::InputAction::CallbackContext& c) {
            if (!self) return;
            // A release counts only from the device that drives the stick, so lifting another
            // finger does not end the drag.
            if (c.read_value_as_button())
                self->on_isolated_press(c.device);
            else if (c.device == self->pointer_device_)
                self->on_isolated_release();
        },
        [self](const eng::InputAction::CallbackContext& c) {
            if (self && c.device == self->pointer_device_) self->on_isolated_release();
        });
}

void MyOnScreenStick::release_isolated() { pointer_.close(); }

void MyOnScreenStick::Engage(eng::Vec2 point) {
    set_up_isolated();
    eng::InputSystem* input = eng::InputSystem::current();
    uint32_t device = 0;
    // Looks for a pointer that is held down. A touchscreen ends the search, while a pressed mouse
    // is only remembered, so touch wins when both are down.
    if (input)
        for (auto& d : input->devices()) {
            const int press = d->find_control(d->layout() == "Mouse" ? "leftButton" : "press");
            if ((d->layout() == "Mouse" || d->layout() == "Touchscreen") && press >= 0 && d->read_float(press) > 0.5f) {
                device = d->id();
                if (d->layout() == "Touchscreen") break;
            }
        }
    if (device == 0) return;
    pointer_device_ = device;
    BeginInteraction(point);
    eng::Ref<MyOnScreenStick> self(this);
    // Moves are followed only while a pointer drives the stick; on_isolated_release() stops them.
    pointer_.follow([self](const eng::InputAction::CallbackContext&) {
        if (self) self->on_isolated_move();
    });
}

void MyOnScreenStick::on_isolated_press(uint32_t device) {
    // A second press is ignored while one pointer is in charge.
    if (pointer_device_ != 0 || !is_active_and_enabled()) return;
    eng::InputSystem* input = eng::InputSystem::current();
    eng::InputDevice* d = input ? input->device(device) : nullptr;
    const int pos = d ? d->find_control("position") : -1;
    const eng::Vec2 screen = pos >= 0 ? d->read_vec2(pos) : eng::Vec2{};
    std::vector<eng::ui::Graphic*> hits;
    eng::ui::EventSystem::raycast_all(screen, hits);
    bool on_knob = false;
    for (auto* g : hits)
        if (&g->game_object() == &game_object()) on_knob = true;
    if (!on_knob) return;
    Engage(eng::ui::Canvas::screen_to_world(screen));
}

void MyOnScreenStick::on_isolated_move() {
    eng::InputSystem* input = eng::InputSystem::current();
    eng::InputDevice* d = input ? input->device(pointer_device_) : nullptr;
    const int pos = d ? d->find_control("position") : -1;
    // Without a readable position the stick keeps its last deflection.
    if (pos < 0) return;
    MoveStick(eng::ui::Canvas::screen_to_world(d->read_vec2(pos)));
}

void MyOnScreenStick::on_isolated_release() {
    pointer_device_ = 0;
    pointer_.unfollow();
    EndInteraction();
}

void MyOnScreenStick::on_disable() {
    // Ends a running drag first, so the knob is back and zero is sent before the base class's
    // on_disable() runs.
    if (pointer_device_ != 0) on_isolated_release();
    OnScreenControl::on_disable();
}

void MyOnScreenStick::on_destroy() { release_isolated(); }

}  // namespace vexlo
