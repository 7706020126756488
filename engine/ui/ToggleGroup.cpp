/*
 * Keeps references to the registered toggles and, when one goes on, turns the other active ones
 * off through their own setters, so that their change events are raised too.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(ToggleGroup);

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get(); t && t->is_active_and_enabled()) out.push_back(t);
    return out;
}

bool ToggleGroup::any_on() const {
    for (Toggle* t : toggles())
        if (t->is_on()) return true;
    return false;
}

void ToggleGroup::notify_on(Toggle& on) {
    // Loops over the separate list that toggles() builds, since the listeners run by set_is_on may
    // change toggles_.
    for (Toggle* t : toggles())
        if (t != &on && t->is_on()) t->set_is_on(false);
}

void ToggleGroup::register_toggle(Toggle& t) {
    // Dead references are cleared on each registration, and a toggle already listed is not added
    // twice.
    std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
    if (std::find(toggles_.begin(), toggles_.end(), &t) == toggles_.end()) toggles_.emplace_back(&t);
}

void ToggleGroup::unregister_toggle(Toggle& t) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

}  // namespace eng::ui
