/*
 * Walks the selectables on active objects below a menu to record, disable and later restore their
 * enabled flags, together with the event system's selection. StoreSelectionState has to run before
 * MakeNotSelectable, or the record would hold the disabled flags.
 */
#include "interface/kit/GUIFocus.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace vexlo {

std::vector<eng::ui::Selectable*> GUIFocus::selectables_under(eng::GameObject& obj) {
    std::vector<eng::ui::Selectable*> out;
    for (auto* s : obj.get_components_in_children<eng::ui::Selectable>(true))
        if (s->game_object().active_in_hierarchy()) out.push_back(s);
    return out;
}

void GUIFocus::StoreSelectionState(eng::GameObject& obj) {
    activationState.emplace();
    for (auto* s : selectables_under(obj)) activationState->emplace_back(eng::Ref<eng::ui::Selectable>(s), s->enabled());
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    savedSelection = es ? es->current_selected() : nullptr;
}

void GUIFocus::MakeNotSelectable(eng::GameObject& obj, const eng::GameObject* ignoreobj) {
    for (auto* s : selectables_under(obj))
        if (&s->game_object() != ignoreobj) s->set_enabled(false);
}

void GUIFocus::RestoreSelectionState(eng::GameObject& obj) {
    if (!activationState) return;
    auto record = std::move(*activationState);
    // The record is emptied before any flag is set, so HasRecord() is already false while elements
    // change.
    activationState.reset();
    // Matches live elements against the record, so one created since the store keeps its flag and
    // a destroyed one is passed over.
    for (auto* s : selectables_under(obj))
        for (auto& [ref, was_enabled] : record)
            if (ref.get() == s) {
                s->set_enabled(was_enabled);
                break;
            }
    eng::GameObject* selection = savedSelection.get();
    savedSelection = nullptr;
    if (!selection) return;
    if (auto* s = selection->get_component<eng::ui::Selectable>())
        s->select();
    else if (eng::ui::EventSystem* es = eng::ui::EventSystem::current())
        es->set_selected(selection);
}

}  // namespace vexlo
