/*
 * Compares the event system's selection with the last one handled on every update and, when it has
 * changed, scrolls the ScrollRect on the same object to bring the selected entry into view.
 */
#include "menus/AutoscrollDropdown.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundations/UIExtensions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(AutoscrollDropdown);

void AutoscrollDropdown::describe(eng::Fields<AutoscrollDropdown>&) {}

AutoscrollDropdown::AutoscrollDropdown(const AutoscrollDropdown& o) : eng::ComponentOf<AutoscrollDropdown>(o) {}

void AutoscrollDropdown::start() { ScrollToSelection(); }

void AutoscrollDropdown::update() {
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* sel = es ? es->current_selected() : nullptr;
    if (sel != last_.get()) ScrollToSelection();
}

void AutoscrollDropdown::ScrollToSelection() {
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* sel = es ? es->current_selected() : nullptr;
    // Stored before the early return, so a selection outside this list is remembered too and does
    // not start the search again on the next update.
    last_ = sel;
    auto* scroll = game_object().get_component<eng::ui::ScrollRect>();
    if (!sel || !scroll || !sel->transform().is_child_of(game_object().transform())) return;
    if (auto* rect = sel->get_component<eng::ui::RectTransform>()) UIExtensions::KeepChildInScrollViewPort(*scroll, *rect);
}

}  // namespace vexlo
