#pragma once
// A confirmation window over a menu's frame: while it is open the frame's elements
// take no focus (GUIFocus keeps their state) and the window's "xCancel" holds the
// selection; closing gives the frame its focus back.
namespace eng {
class GameObject;
}

namespace vexlo {

class ConfirmWindow {
public:
    // Shows the window, freezes the frame and selects "xCancel" (or the first selectable
    // below a "xCancel" that is not one); nothing without a window or a frame.
    static void Open(eng::GameObject* window, eng::GameObject* frame);
    // Hides the window and restores the frame's focus, each where there is one.
    static void Close(eng::GameObject* window, eng::GameObject* frame);
    static bool IsOpen(const eng::GameObject* window);
};

}  // namespace vexlo
