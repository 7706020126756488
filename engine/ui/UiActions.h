#pragma once
// The default UI action map for an event system: "Navigate" (arrows, WASD, the
// gamepad's left stick and d-pad), "Submit" (Enter, keypad Enter, Space, the
// gamepad's south button), "Cancel" (Escape, the east button), "Point" (mouse and
// touch position), "Click" (left mouse button, touch press), "ScrollWheel".
#include <memory>

namespace eng {
class InputActionAsset;
}

namespace eng::ui {

// An asset holding one map named "UI" (not yet enabled).
std::unique_ptr<InputActionAsset> make_default_ui_actions();

}  // namespace eng::ui
