/*
 * Sets the alpha of two HUD canvas groups together when a key chord is pressed. awake looks the
 * groups up by name, update polls the keyboard, and a group that wasn't found is skipped.
 */
#include "interface/GUIVisibility.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/CanvasGroup.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(GUIVisibility);

void GUIVisibility::awake() {
    Instance = this;
    auto group = [this](const char* name) -> eng::ui::CanvasGroup* {
        eng::GameObject* g = game_object().find(name);
        return g ? g->get_component<eng::ui::CanvasGroup>() : nullptr;
    };
    IngameUI_Group = group("xIngameUI");
    IngameUI2_Group = group("xIngameUI2");
}

void GUIVisibility::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void GUIVisibility::set_alpha(float a) {
    if (IngameUI_Group) IngameUI_Group->alpha = a;
    if (IngameUI2_Group) IngameUI2_Group->alpha = a;
}

void GUIVisibility::ToggleUIVisibility() {
    if (!IngameUI_Group) return;
    // The first group decides for both, so a toggle leaves them equal: 0.3 becomes 1, 0.5 becomes
    // 0.
    set_alpha(IngameUI_Group->alpha < 0.5f ? 1.0f : 0.0f);
}

void GUIVisibility::update() {
    eng::InputSystem* input = eng::InputSystem::current();
    eng::InputDevice* kb = input ? input->find_device("Keyboard") : nullptr;
    if (!kb) return;
    const int ctrl = kb->find_control("leftCtrl"), h = kb->find_control("h");
    // Ctrl counts while held but H only on the frame it goes down, so holding both toggles once.
    if (ctrl >= 0 && h >= 0 && kb->read_float(ctrl) > 0.5f && kb->was_pressed_this_frame(h)) ToggleUIVisibility();
}

}  // namespace vexlo
