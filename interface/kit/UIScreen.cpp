/*
 * Ties a screen's object, its place on the ScreenStack and its UIAnimator together. Show activates
 * the object, stacks it and slides it in; Hide unstacks it, slides it out and deactivates it when
 * the slide ends. The back action hides the screen, then shows the one beneath it or, failing
 * that, previousScreen.
 */
#include "interface/kit/UIScreen.h"

#include <stdexcept>

#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"

namespace vexlo {

void UIScreen::describe(eng::Fields<UIScreen>& f) {
    f.add("previousScreen", &UIScreen::previousScreen).add("useStack", &UIScreen::useStack);
}
VEXLO_REGISTER_COMPONENT(UIScreen);

UIAnimator* UIScreen::animator() const { return game_object().get_component<UIAnimator>(); }

void UIScreen::Show(float delay) {
    UIAnimator* anim = animator();
    // A close still running would deactivate the screen when it ends: end it first.
    if (anim && anim->Closing()) anim->CompleteRunning();
    game_object().set_active(true);
    if (useStack) {
        ScreenStack& stack = ScreenStack::get();
        // A screen already on top is not pushed twice, which lets the back action call Show on the
        // screen it uncovers.
        if (stack.top() != this) {
            if (stack.contains(this))
                throw std::runtime_error("Unexpected stack loop detected: " + game_object().name() +
                                         " is already on stack [" + stack.names() + "]");
            stack.push(this);
        }
    }
    if (!anim) throw std::runtime_error("Screen '" + game_object().name() + "' has no UIAnimator");
    eng::Ref<UIScreen> self(this);
    anim->OpenUI(delay, [self] {
        if (self) self->onCompletelyOpen();
    });
}

void UIScreen::Hide() {
    ScreenStack& stack = ScreenStack::get();
    // Popped before CloseUI, so the emptiness test below tells whether other screens remain and
    // the darkening should stay.
    if (useStack && stack.top() == this) stack.pop();
    UIAnimator* anim = animator();
    if (!anim) {
        OnCompletelyClosed();
        return;
    }
    if (anim->Closing()) return;
    eng::Ref<UIScreen> self(this);
    anim->CloseUI(
        [self] {
            if (self) self->OnCompletelyClosed();
        },
        !stack.empty());
}

void UIScreen::OnBackEscPressed() {
    Hide();
    ScreenStack& stack = ScreenStack::get();
    if (useStack && !stack.empty()) {
        // Hide has taken this screen off, so top() is now the one beneath; the delay holds back
        // its slide.
        stack.top()->Show(0.25f);
        return;
    }
    if (previousScreen) previousScreen->Show(0.0f);
}

void UIScreen::OnCompletelyClosed() { game_object().set_active(false); }

}  // namespace vexlo
