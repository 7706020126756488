/*
 * Finds the confirmation window by name under the editor and opens and closes it through
 * ConfirmWindow. Bind has to come first, as the other methods work on the window it stores, and
 * Prepare before Open, which passes on the stored frame. The buttons run the two functions given
 * to Bind, and windowConfirmFromDefault() tells which question was last asked.
 */
#include "forge/ForgeConfirmWindow.h"

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "interface/kit/ConfirmWindow.h"

namespace vexlo {

namespace {

void wire(eng::GameObject* window, const char* name, std::function<void()> fn) {
    eng::GameObject* go = ExtensionMethods::FindChildByNameRecursive(window, name);
    auto* b = go ? go->get_component<eng::ui::Button>() : nullptr;
    // Covers a missing object as well as one without a Button. It only warns, so the other button
    // is still wired.
    if (!b) {
        eng::log_warning(std::string("Forge editor: the confirmation's button ") + name + " is missing");
        return;
    }
    b->on_click.subscribe(std::move(fn));
}

}  // namespace

void ForgeConfirmWindow::Bind(eng::GameObject& editor, std::function<void()> on_continue,
                              std::function<void()> on_cancel) {
    eng::GameObject* w = ExtensionMethods::FindChildByNameRecursive(&editor, "WindowConfirm");
    // Stored even when null: a failed search replaces an earlier window, and then shown() is false
    // and Open does nothing.
    window_ = w;
    if (!w) return;
    wire(w, "xContinue", std::move(on_continue));
    wire(w, "xCancel", std::move(on_cancel));
}

void ForgeConfirmWindow::Prepare(float scale, eng::GameObject* frame) {
    if (eng::GameObject* w = window_.get()) w->transform().set_local_scale({scale, scale});
    frame_ = frame;
}

bool ForgeConfirmWindow::shown() const {
    const eng::GameObject* w = window_.get();
    return w && w->active_self();
}

// Searched by name on each call, so no pointer to the button is kept that could outlive it.
eng::GameObject* ForgeConfirmWindow::cancel_button() const {
    eng::GameObject* w = window_.get();
    return w ? ExtensionMethods::FindChildByNameRecursive(w, "xCancel") : nullptr;
}

void ForgeConfirmWindow::Open(bool fromDefaultButton) {
    eng::GameObject* w = window_.get();
    if (!w) return;
    ConfirmWindow::Open(w, frame_.get());
    // The window can still be hidden after the call, when there is no frame for instance; the
    // earlier from_default_ and prompt then stay as they were.
    if (!shown()) return;
    from_default_ = fromDefaultButton;
    if (eng::GameObject* prompt = ExtensionMethods::FindChildByNameRecursive(w, "xPrompt")) {
        prompt->set_active(true);
        // Switched off before the text is set, so that the localized component does not write its
        // own string over the prompt chosen here.
        if (auto* loc = prompt->get_component<eng::ui::LocalizedText>()) loc->set_enabled(false);
        if (auto* t = prompt->get_component<eng::ui::Text>())
            t->text = fromDefaultButton
                          ? LocalizationHelper::GetLocalization("forge_set_default_confirm_prompt",
                                                                "Set default values for this bullet?")
                          : LocalizationHelper::GetLocalization("forge_change_bullet_confirm_prompt",
                                                                "When changing bullet, the settings of the current "
                                                                "weapon will be lost, do you want to continue?");
    }
}

void ForgeConfirmWindow::Close() { ConfirmWindow::Close(window_.get(), frame_.get()); }

}  // namespace vexlo
