/*
 * Follows the chain from the event system to its action map and that map's asset, then has
 * ControlSchemeSwitcher mask the asset; a missing link ends the call without effect.
 */
#include "input/EventSystemActionSwitcher.h"

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/ui/EventSystem.h"
#include "input/ControlSchemeSwitcher.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(EventSystemActionSwitcher);

void EventSystemActionSwitcher::awake() {
    // Must come first, because activate() reads isim.
    isim = game_object().get_component<eng::ui::EventSystem>();
    activate();
}

void EventSystemActionSwitcher::activate() {
    eng::InputActionMap* map = isim ? isim->actions() : nullptr;
    if (eng::InputActionAsset* asset = map ? map->asset() : nullptr)
        ControlSchemeSwitcher::ActivatePlatformControlScheme(*asset);
}

}  // namespace vexlo
