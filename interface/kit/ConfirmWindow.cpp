/*
 * Moves the focus from a menu's frame to the window above it and back, with GUIFocus holding the
 * frame's state in between.
 */
#include "interface/kit/ConfirmWindow.h"

#include "engine/core/GameObject.h"
#include "foundations/GameObjectExtensions.h"
#include "interface/kit/GUIFocus.h"

namespace vexlo {

void ConfirmWindow::Open(eng::GameObject* window, eng::GameObject* frame) {
    if (!window || !frame) return;
    window->set_active(true);
    // Stored before the freeze; in the other order Close would restore the frozen state.
    GUIFocus::StoreSelectionState(*frame);
    GUIFocus::MakeNotSelectable(*frame);
    GameObjectExtensions::SelectRecursive(*window, "xCancel");
}

void ConfirmWindow::Close(eng::GameObject* window, eng::GameObject* frame) {
    if (window) window->set_active(false);
    if (frame) GUIFocus::RestoreSelectionState(*frame);
}

bool ConfirmWindow::IsOpen(const eng::GameObject* window) { return window && window->active_self(); }

}  // namespace vexlo
