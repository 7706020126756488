/*
 * Treats the touch stick as a disposable copy of a hidden template: moving it means destroying the
 * copy and making another through create_analog. start finds the template and measures home,
 * update turns the pointer's press and release into a new stick or a countdown, and pause events
 * arrive through changeVirtualInput. These paths meet in analog, virtualInputEnable and
 * timerRecreateAnalog, where exactly -1 means that no countdown runs.
 */
#include "interface/GUITouchStick.h"

#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundations/GameOptions.h"
#include "input/MyOnScreenStick.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(GUITouchStick);

void GUITouchStick::awake() {
    Instance = this;
    eng::Ref<GUITouchStick> self(this);
    // The event carries the paused state, so it is inverted to mean enabled. The Ref is tested in
    // case the component is gone when the event fires.
    pause_token_ = GameLogic::PauseChanged.subscribe([self](bool paused) {
        if (self) self->changeVirtualInput(!paused);
    });
}

void GUITouchStick::on_destroy() {
    GameLogic::PauseChanged.unsubscribe(pause_token_);
    // A newer stick may already have taken Instance, and that one must stay.
    if (Instance == this) Instance = nullptr;
}

void GUITouchStick::start() {
    OnScreenButtonsDebug = game_object().find("DebugButtonsContainer");
    if (OnScreenButtonsDebug) OnScreenButtonsDebug->set_active(GameLogic::phone && GameLogic::process.DebugMode);
    if (!GameLogic::phone) return;
    pause = game_object().find("xPause");
    if (pause) pause->set_active(true);
    template_ = game_object().find("xAnalogBase");
    if (!template_) {
        eng::log_warning("GUITouchStick: no \"xAnalogBase\" for the touch stick");
        return;
    }
    template_->set_active(false);
    // The layout is brought up to date before the position is read, because home is measured only
    // this once.
    eng::ui::Canvas::force_update_canvases();
    if (auto* rt = template_->get_component<eng::ui::RectTransform>()) rt->force_update_rectangle();
    analog_start_position = template_->transform().position();
    create_analog(analog_start_position);
    // create_analog switches its copy on, so a level that starts paused has to hide it again.
    if (GameLogic::run.Paused) changeVirtualInput(false);
}

void GUITouchStick::create_analog(eng::Vec2 touchPosition) {
    if (analog) eng::destroy(analog.get());
    analog = nullptr;
    if (!template_) return;
    eng::GameObject* copy = eng::instantiate(*template_, &game_object());
    copy->set_active(true);
    const float s = GameOptions::Instance() ? GameOptions::Instance()->scaleAnalog : 1.0f;
    copy->transform().set_local_scale({s, s});
    eng::Transform& t = copy->transform();
    // The point arrives in world space but is set relative to the parent; without a parent it is
    // used as it is.
    const eng::Vec2 local = t.parent() ? t.parent()->inverse_transform_point(touchPosition) : touchPosition;
    if (auto* rt = copy->get_component<eng::ui::RectTransform>())
        rt->set_local_position(local);
    else
        t.set_local_position(local);
    analog = copy;
}

void GUITouchStick::changeVirtualInput(bool enable) {
    // Set before the early returns, so that update respects it even while no stick exists.
    virtualInputEnable = enable;
    if (!enable) timerRecreateAnalog = -1.0f;
    if (!analog) return;
    const LevelSettings* level = LevelSettings::Instance.get();
    if (enable && level && level->gameover) return;
    analog->set_active(enable);
}

GUITouchStick::Touch GUITouchStick::primary_touch() {
    Touch t;
    eng::InputSystem* input = eng::InputSystem::current();
    if (!input) return t;
    auto read = [&t](eng::InputDevice& d, const char* button) {
        const int press = d.find_control(button);
        const int pos = d.find_control("position");
        if (press < 0 || pos < 0) return false;
        t.began = d.was_pressed_this_frame(press) && d.read_float(press) > 0.5f;
        t.ended = d.was_released_this_frame(press);
        // The press value may already have dropped on the release frame; counting ended as
        // existing lets update see the lift.
        t.exists = d.read_float(press) > 0.5f || t.ended;
        t.position = d.read_vec2(pos);
        return t.exists;
    };
    for (auto& d : input->devices())
        if (d->layout() == "Touchscreen" && read(*d, "press")) return t;
    // A failed touch screen read can leave a position behind, so the mouse starts from a blank
    // touch.
    t = {};
    if (eng::InputDevice* mouse = input->find_device("Mouse")) read(*mouse, "leftButton");
    return t;
}

bool GUITouchStick::blocked_by_buttons(eng::Vec2 screen) const {
    // Hidden buttons take no touches.
    for (const eng::Ref<eng::GameObject>* b : {&OnScreenButtonsDebug, &pause}) {
        eng::GameObject* g = b->get();
        if (!g || !g->active_in_hierarchy()) continue;
        if (auto* rt = g->get_component<eng::ui::RectTransform>(); rt && rt->contains_screen_point(screen)) return true;
    }
    return false;
}

void GUITouchStick::update() {
    if (!GameLogic::phone || !template_) return;
    if (const GameOptions* o = GameOptions::Instance(); o && o->static_analog) return;
    // Running out takes one extra frame: 0.01 left minus a step of 0.02 gives -0.01, and the next
    // frame takes the second branch, which goes back to -1 and makes the stick.
    if (timerRecreateAnalog != -1.0f && virtualInputEnable && !GameLogic::process.ChangingScene) {
        if (timerRecreateAnalog > 0.0f) {
            timerRecreateAnalog -= GameLogic::process.GamePlayFixedDeltaTime;
        } else if (timerRecreateAnalog > -1.0f) {
            timerRecreateAnalog = -1.0f;
            create_analog(analog_start_position);
        }
    }
    const Touch t = primary_touch();
    if (t.exists && t.began) {
        timerRecreateAnalog = -1.0f;
        if (virtualInputEnable && (GameLogic::run.Paused || !blocked_by_buttons(t.position))) {
            const eng::Vec2 world = eng::ui::Canvas::screen_to_world(t.position);
            create_analog(world);
            // The press came before this copy existed, so the stick is told of it directly.
            if (auto* stick = analog->get_component_in_children<MyOnScreenStick>()) stick->Engage(world);
        }
    } else if (analog && t.exists && t.ended) {
        timerRecreateAnalog = 1.0f;
        eng::destroy(analog.get());
        analog = nullptr;
    }
}

}  // namespace vexlo
