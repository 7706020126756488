#pragma once
// An on/off selectable: a click or submit flips it and raises on_value_changed.
// `graphic` (the check mark) is shown only while it is on. In a group, turning it
// on turns the group's others off.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng::ui {

class ToggleGroup;

class Toggle : public ComponentOf<Toggle, Selectable> {
public:
    static constexpr const char* TypeName = "Toggle";
    static void describe(Fields<Toggle>& f);

    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;

    Toggle() = default;
    Toggle(const Toggle& o);

    Event<bool> on_value_changed;
    bool is_on() const { return is_on_; }
    void set_is_on(bool on) { set(on, true); }
    void set_is_on_without_notify(bool on) { set(on, false); }
    void set_group(ToggleGroup* g);

    bool handles(UiEvent e) const override;
    void on_pointer_click(PointerEventData&) override { flip(); }
    void on_submit(NavigationEventData&) override { flip(); }
    void on_enable() override;
    void on_disable() override;

private:
    void flip();
    void set(bool on, bool notify);
    void show_graphic();
    bool is_on_ = false;
};

}  // namespace eng::ui
