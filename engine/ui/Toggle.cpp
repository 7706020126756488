/*
 * Clicks, submits and the public setters all end in set(), which stores the state, shows or hides
 * the graphic, tells the group and then raises the event. Enabling joins the group and disabling
 * leaves it, so the group's list follows the active life of the component. A toggle that comes in
 * already on counts as newly turned on for the group.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Toggle);

void Toggle::describe(Fields<Toggle>& f) {
    describe_selectable(f);
    f.add("graphic", &Toggle::graphic).add("group", &Toggle::group).add("is_on", &Toggle::is_on_);
}

// The listeners of on_value_changed are not copied; a copy starts with none.
Toggle::Toggle(const Toggle& o) : ComponentOf<Toggle, Selectable>(o), graphic(o.graphic), group(o.group), is_on_(o.is_on_) {}

bool Toggle::handles(UiEvent e) const {
    return e == UiEvent::PointerClick || e == UiEvent::Submit || Selectable::handles(e);
}

void Toggle::on_enable() {
    Selectable::on_enable();
    if (ToggleGroup* g = group.get()) {
        g->register_toggle(*this);
        if (is_on_) g->notify_on(*this);
    }
    show_graphic();
}

void Toggle::on_disable() {
    if (ToggleGroup* g = group.get()) g->unregister_toggle(*this);
    Selectable::on_disable();
}

void Toggle::set_group(ToggleGroup* g) {
    if (ToggleGroup* old = group.get()) old->unregister_toggle(*this);
    group = Ref<ToggleGroup>(g);
    // An inactive toggle only stores the group here; on_enable registers it later.
    if (g && is_active_and_enabled()) {
        g->register_toggle(*this);
        if (is_on_) g->notify_on(*this);
    }
}

void Toggle::flip() {
    if (!is_active_and_enabled() || !is_interactable()) return;
    set_is_on(!is_on_);
}

void Toggle::set(bool on, bool notify) {
    if (on == is_on_) return;
    ToggleGroup* g = group.get();
    // In a group that must keep one on, the one that is on stays on.
    if (!on && g && is_active_and_enabled() && !g->allow_switch_off) {
        bool other_on = false;
        for (Toggle* t : g->toggles()) other_on |= t != this && t->is_on();
        if (!other_on) return;
    }
    // Stored before the group is told: notify_on turns the others off through set(), whose
    // keep-one check must already find this toggle on.
    is_on_ = on;
    show_graphic();
    // Telling the group runs other toggles' listeners, which may destroy this one; self then tests
    // false and the event is not raised.
    Ref<Toggle> self(this);
    if (on && g && is_active_and_enabled()) g->notify_on(*this);
    if (notify && self) on_value_changed(on);
}

void Toggle::show_graphic() {
    if (Graphic* gr = graphic.get()) gr->set_enabled(is_on_);
}

}  // namespace eng::ui
