/*
 * Keeps the enabled tints in a live list and hands out the one at its end, or null when none is
 * live; a copy takes the colour alone.
 */
#include "engine/render/ScreenTint.h"

namespace eng {

void ScreenTint::describe(Fields<ScreenTint>& f) { f.add("additive", &ScreenTint::additive); }

ScreenTint::ScreenTint(const ScreenTint& o) : ComponentOf<ScreenTint>(o), additive(o.additive) {}

ScreenTint::~ScreenTint() { live_.remove(slot_); }
void ScreenTint::on_enable() { live_.add(this, slot_); }
void ScreenTint::on_disable() { live_.remove(slot_); }

ScreenTint* ScreenTint::active() {
    const auto& items = live_.items();
    return items.empty() ? nullptr : items.back();
}

VEXLO_REGISTER_COMPONENT(ScreenTint);

}  // namespace eng
