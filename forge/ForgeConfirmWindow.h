#pragma once
// The forge editor's confirmation window ("WindowConfirm"): asks before the defaults
// are put back or the form is changed. While it is shown it holds the focus: the
// editor's frame is not selectable, and closing gives the editor its selection back.
#include <functional>

#include "engine/core/GameObject.h"

namespace vexlo {

class ForgeConfirmWindow {
public:
    ForgeConfirmWindow() = default;
    ForgeConfirmWindow(const ForgeConfirmWindow&) = delete;
    ForgeConfirmWindow& operator=(const ForgeConfirmWindow&) = delete;

    // Finds the window under the editor and wires its "xContinue" and "xCancel".
    void Bind(eng::GameObject& editor, std::function<void()> on_continue, std::function<void()> on_cancel);
    // On each enabling: the window's scale and the frame whose controls it holds.
    void Prepare(float scale, eng::GameObject* frame);
    // Shows the window over the editor with the prompt for defaults or for a change of
    // form, its cancel button selected; nothing without a window or a frame.
    void Open(bool fromDefaultButton);
    // Hides the window and gives the frame its selection back.
    void Close();

    bool shown() const;
    bool windowConfirmFromDefault() const { return from_default_; }
    eng::GameObject* cancel_button() const;

private:
    eng::Ref<eng::GameObject> window_, frame_;
    bool from_default_ = false;
};

}  // namespace vexlo
