/*
 * Turns pointer clicks and submits into on_click, raised only while the button is enabled and
 * interactable.
 */
#include "engine/ui/Button.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Button);

bool Button::handles(UiEvent e) const {
    return e == UiEvent::PointerClick || e == UiEvent::Submit || Selectable::handles(e);
}

void Button::press() {
    if (!is_active_and_enabled() || !is_interactable()) return;
    on_click();
}

}  // namespace eng::ui
