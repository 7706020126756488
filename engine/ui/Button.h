#pragma once
// A selectable that raises on_click when clicked (mouse or touch, pressed and
// released on it) or submitted while selected.
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng::ui {

class Button : public ComponentOf<Button, Selectable> {
public:
    static constexpr const char* TypeName = "Button";
    static void describe(Fields<Button>& f) { describe_selectable(f); }

    Button() = default;
    // A copy has no subscribers.
    Button(const Button& o) : ComponentOf<Button, Selectable>(o) {}

    Event<> on_click;
    // Clicks it when it is live and interactable.
    void press();

    bool handles(UiEvent e) const override;
    void on_pointer_click(PointerEventData&) override { press(); }
    void on_submit(NavigationEventData&) override { press(); }
};

}  // namespace eng::ui
