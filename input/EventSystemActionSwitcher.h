#pragma once
// Beside a UI event system: restricts the action asset its navigation reads to the
// platform's control scheme, when it is created, enabled and started.
#include "engine/core/Registry.h"

namespace eng::ui {
class EventSystem;
}

namespace vexlo {

class EventSystemActionSwitcher : public eng::ComponentOf<EventSystemActionSwitcher> {
public:
    static constexpr const char* TypeName = "EventSystemActionSwitcher";
    static void describe(eng::Fields<EventSystemActionSwitcher>&) {}

    // The event system on the same object.
    eng::Ref<eng::ui::EventSystem> isim;

    void awake() override;
    void on_enable() override { activate(); }
    void start() override { activate(); }

private:
    void activate();
};

}  // namespace vexlo
