#pragma once
// Beside a UI event system: gives it the game's own action map (a PlayerActions of
// its own) for navigation (Movement), submit (Accept), cancel (Cancel) and the
// pointer (Point, Left Click, Scroll Wheel), with the player's stored binding
// overrides, enabled while the module is.
#include <memory>

#include "engine/core/Registry.h"

namespace vexlo {

class PlayerActions;

class UIInputModule : public eng::ComponentOf<UIInputModule> {
public:
    static constexpr const char* TypeName = "UIInputModule";
    static void describe(eng::Fields<UIInputModule>&) {}

    UIInputModule();
    UIInputModule(const UIInputModule&);
    ~UIInputModule() override;

    PlayerActions& actions();

    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    std::unique_ptr<PlayerActions> actions_;
};

}  // namespace vexlo
