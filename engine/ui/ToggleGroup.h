#pragma once
// Keeps at most one of its toggles on: turning one on turns the others off. With
// allow_switch_off false, the toggle that is on cannot be turned off by a click.
#include <vector>

#include "engine/core/Registry.h"

namespace eng::ui {

class Toggle;

class ToggleGroup : public ComponentOf<ToggleGroup> {
public:
    static constexpr const char* TypeName = "ToggleGroup";
    static void describe(Fields<ToggleGroup>& f) { f.add("allow_switch_off", &ToggleGroup::allow_switch_off); }

    bool allow_switch_off = false;

    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& o) : ComponentOf<ToggleGroup>(o), allow_switch_off(o.allow_switch_off) {}

    // The live toggles of the group.
    std::vector<Toggle*> toggles() const;
    bool any_on() const;
    // Called by a toggle turned on: the others go off.
    void notify_on(Toggle& on);
    void register_toggle(Toggle& t);
    void unregister_toggle(Toggle& t);

private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace eng::ui
