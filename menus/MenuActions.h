#pragma once
// A title menu's own gameplay actions in the platform's control scheme: made when the
// menu wakes, on while it is enabled, its Cancel and Accept handlers, and all of it
// off and unsubscribed when the menu goes.
#include <cstdint>
#include <functional>
#include <memory>

namespace vexlo {

class PlayerActions;

class MenuActions {
public:
    MenuActions();
    ~MenuActions();
    MenuActions(const MenuActions&) = delete;
    MenuActions& operator=(const MenuActions&) = delete;

    // Makes the actions, set to the platform's control scheme and, unless asked not
    // to, on.
    PlayerActions& Create(bool enable = true);
    // Runs fn on every performed Cancel (Accept) until Release; nothing before Create.
    void OnCancel(std::function<void()> fn);
    void OnAccept(std::function<void()> fn);
    // On in the platform's control scheme, or off; nothing before Create.
    void Enable();
    void Disable();
    // Off, with the handlers unsubscribed.
    void Release();

    PlayerActions* get() const { return actions_.get(); }

private:
    std::unique_ptr<PlayerActions> actions_;
    uint64_t cancel_token_ = 0, accept_token_ = 0;
};

}  // namespace vexlo
