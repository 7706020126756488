#pragma once
// A button's clicks call a member of a component for as long as the component lives:
// the handler holds the component by handle, so a click after it is gone does nothing.
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace vexlo {

class ButtonClicks {
public:
    // Wires the button's clicks to owner.*fn (a member of the owner's class or of a base
    // of it); false, with nothing wired, without a button.
    template <class C, class Base>
    static bool Call(eng::ui::Button* button, C& owner, void (Base::*fn)()) {
        static_assert(std::is_base_of_v<Base, C>);
        if (!button) return false;
        eng::Ref<C> self(&owner);
        button->on_click.subscribe([self, fn] {
            if (C* s = self.get()) (s->*fn)();
        });
        return true;
    }
    // The same for the Button on `go`.
    template <class C, class Base>
    static bool Call(eng::GameObject* go, C& owner, void (Base::*fn)()) {
        return Call(go ? go->get_component<eng::ui::Button>() : nullptr, owner, fn);
    }
};

}  // namespace vexlo
