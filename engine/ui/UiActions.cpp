/*
 * Keeps the default UI input map as JSON text inside the program and builds an asset from it on
 * request. The text has two lists: the actions, and the bindings, each of which names its action,
 * so that several devices can drive the same one. Keyboard directions are composites: a 2DVector
 * entry followed by its four parts.
 */
#include "engine/ui/UiActions.h"

#include "engine/input/InputActionAsset.h"

namespace eng::ui {

namespace {
// The "action" of a binding must match the name of an action above it, so renaming an action means
// changing both lists. A part has no reference to its composite but its place after it: up, down,
// left and right must stay directly below their own 2DVector entry, or the arrows and WASD would
// get mixed. Only the stick has a deadzone processor; the d-pad and the keys need none. The js
// delimiter lets the JSON hold quotes and parentheses, as in StickDeadzone(min=0.2), without
// ending the literal.
const char* kUiActions = R"js({
  "name": "UiActions",
  "maps": [{
    "name": "UI", "id": "ui-map",
    "actions": [
      {"name": "Navigate", "type": "PassThrough", "id": "ui-navigate", "expectedControlType": "Vector2"},
      {"name": "Submit", "type": "Button", "id": "ui-submit", "expectedControlType": "Button"},
      {"name": "Cancel", "type": "Button", "id": "ui-cancel", "expectedControlType": "Button"},
      {"name": "Point", "type": "PassThrough", "id": "ui-point", "expectedControlType": "Vector2"},
      {"name": "Click", "type": "PassThrough", "id": "ui-click", "expectedControlType": "Button"},
      {"name": "ScrollWheel", "type": "PassThrough", "id": "ui-scroll", "expectedControlType": "Vector2"}
    ],
    "bindings": [
      {"id": "ui-b-stick", "path": "<Gamepad>/leftStick", "processors": "StickDeadzone(min=0.2)", "action": "Navigate"},
      {"id": "ui-b-dpad", "path": "<Gamepad>/dpad", "action": "Navigate"},
      {"name": "2D Vector", "id": "ui-b-arrows", "path": "2DVector", "action": "Navigate", "isComposite": true},
      {"name": "up", "id": "ui-b-up", "path": "<Keyboard>/upArrow", "action": "Navigate", "isPartOfComposite": true},
      {"name": "down", "id": "ui-b-down", "path": "<Keyboard>/downArrow", "action": "Navigate", "isPartOfComposite": true},
      {"name": "left", "id": "ui-b-left", "path": "<Keyboard>/leftArrow", "action": "Navigate", "isPartOfComposite": true},
      {"name": "right", "id": "ui-b-right", "path": "<Keyboard>/rightArrow", "action": "Navigate", "isPartOfComposite": true},
      {"name": "2D Vector", "id": "ui-b-wasd", "path": "2DVector", "action": "Navigate", "isComposite": true},
      {"name": "up", "id": "ui-b-w", "path": "<Keyboard>/w", "action": "Navigate", "isPartOfComposite": true},
      {"name": "down", "id": "ui-b-s", "path": "<Keyboard>/s", "action": "Navigate", "isPartOfComposite": true},
      {"name": "left", "id": "ui-b-a", "path": "<Keyboard>/a", "action": "Navigate", "isPartOfComposite": true},
      {"name": "right", "id": "ui-b-d", "path": "<Keyboard>/d", "action": "Navigate", "isPartOfComposite": true},
      {"id": "ui-b-enter", "path": "<Keyboard>/enter", "action": "Submit"},
      {"id": "ui-b-numenter", "path": "<Keyboard>/numpadEnter", "action": "Submit"},
      {"id": "ui-b-space", "path": "<Keyboard>/space", "action": "Submit"},
      {"id": "ui-b-south", "path": "<Gamepad>/buttonSouth", "action": "Submit"},
      {"id": "ui-b-escape", "path": "<Keyboard>/escape", "action": "Cancel"},
      {"id": "ui-b-east", "path": "<Gamepad>/buttonEast", "action": "Cancel"},
      {"id": "ui-b-mouse", "path": "<Mouse>/position", "action": "Point"},
      {"id": "ui-b-touch", "path": "<Touchscreen>/position", "action": "Point"},
      {"id": "ui-b-left-button", "path": "<Mouse>/leftButton", "action": "Click"},
      {"id": "ui-b-press", "path": "<Touchscreen>/press", "action": "Click"},
      {"id": "ui-b-wheel", "path": "<Mouse>/scroll", "action": "ScrollWheel"}
    ]
  }]
})js";
}  // namespace

// Parses the text anew on each call and hands ownership to the caller. The compiler does not check
// the JSON, so a mistake in it shows only when this runs.
std::unique_ptr<InputActionAsset> make_default_ui_actions() { return InputActionAsset::from_json(kUiActions); }

}  // namespace eng::ui
