/*
 * Gives the event system beside this component its input actions, from a PlayerActions instance
 * built on first use. Enabling and disabling the component switches that whole instance.
 */
#include "input/UIInputModule.h"

#include "engine/core/GameObject.h"
#include "engine/input/InputActionAsset.h"
#include "engine/ui/EventSystem.h"
#include "foundations/GameOptions.h"
#include "input/PlayerActions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(UIInputModule);

UIInputModule::UIInputModule() = default;
// A copy builds its own actions when it comes alive.
UIInputModule::UIInputModule(const UIInputModule& o) : ComponentOf(o) {}
UIInputModule::~UIInputModule() = default;

PlayerActions& UIInputModule::actions() {
    if (!actions_) {
        actions_ = std::make_unique<PlayerActions>();
        // Saved overrides are loaded only when the instance is built; later changes to the string
        // do not reach it.
        if (!GameOptions::json_string.empty())
            actions_->asset().load_binding_overrides_from_json(GameOptions::json_string, true);
    }
    return *actions_;
}

void UIInputModule::awake() {
    auto* es = game_object().get_component<eng::ui::EventSystem>();
    if (!es) return;
    // These names must match the action names in PlayerActions exactly.
    es->navigate_action = "Movement";
    es->submit_action = "Accept";
    es->cancel_action = "Cancel";
    es->point_action = "Point";
    es->click_action = "Left Click";
    es->scroll_action = "Scroll Wheel";
    es->set_actions(&actions().Gameplay().Get());
}

void UIInputModule::on_enable() { actions().Enable(); }

void UIInputModule::on_disable() {
    // Tests the pointer directly, because actions() would build an instance just to disable it.
    if (actions_) actions_->Disable();
}

}  // namespace vexlo
