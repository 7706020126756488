/*
 * Owns one PlayerActions set and drives its Gameplay map for a menu. Create has to come first,
 * because the handler, switching and release methods return at once without a set. Release keeps
 * the set itself, so get() still returns it afterwards.
 */
#include "menus/MenuActions.h"

#include "input/ControlSchemeSwitcher.h"
#include "input/PlayerActions.h"

namespace vexlo {

MenuActions::MenuActions() = default;
// Defined here because unique_ptr needs the complete PlayerActions to delete it, and the header
// only forward-declares it.
MenuActions::~MenuActions() = default;

PlayerActions& MenuActions::Create(bool enable) {
    actions_ = std::make_unique<PlayerActions>();
    if (enable) Enable();
    else ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
    return *actions_;
}

void MenuActions::OnCancel(std::function<void()> fn) {
    if (!actions_) return;
    cancel_token_ = actions_->Gameplay().Cancel().performed().subscribe(
        [fn = std::move(fn)](const eng::InputAction::CallbackContext&) { fn(); });
}

void MenuActions::OnAccept(std::function<void()> fn) {
    if (!actions_) return;
    accept_token_ = actions_->Gameplay().Accept().performed().subscribe(
        [fn = std::move(fn)](const eng::InputAction::CallbackContext&) { fn(); });
}

void MenuActions::Enable() {
    if (!actions_) return;
    actions_->Gameplay().Enable();
    ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
}

void MenuActions::Disable() {
    if (actions_) actions_->Gameplay().Disable();
}

void MenuActions::Release() {
    if (!actions_) return;
    actions_->Gameplay().Disable();
    if (cancel_token_) actions_->Gameplay().Cancel().performed().unsubscribe(cancel_token_);
    if (accept_token_) actions_->Gameplay().Accept().performed().unsubscribe(accept_token_);
    // A zero token means no subscription, so a second Release does not unsubscribe again.
    cancel_token_ = accept_token_ = 0;
}

}  // namespace vexlo
