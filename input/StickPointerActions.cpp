/*
 * Runs a small action asset of its own for pointer presses and positions. Opening it subscribes
 * the press and release handlers, while position events are delivered only between follow and
 * unfollow. A zero token marks the absence of a subscription, and closing undoes whatever is still
 * subscribed.
 */
#include "input/StickPointerActions.h"

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"

namespace vexlo {

namespace {
// Any press, and the position of any pointer.
const char* kPointerActions = R"js({
  "name": "OnScreenStickPointer",
  "maps": [{
    "name": "Pointer", "id": "stick-pointer",
    "actions": [
      {"name": "Press", "type": "PassThrough", "id": "stick-press", "expectedControlType": "Button"},
      {"name": "Move", "type": "PassThrough", "id": "stick-move", "expectedControlType": "Vector2"}
    ],
    "bindings": [
      {"id": "stick-b-mouse", "path": "<Mouse>/leftButton", "action": "Press"},
      {"id": "stick-b-touch", "path": "<Touchscreen>/press", "action": "Press"},
      {"id": "stick-b-mouse-pos", "path": "<Mouse>/position", "action": "Move"},
      {"id": "stick-b-touch-pos", "path": "<Touchscreen>/position", "action": "Move"}
    ]
  }]
})js";
}  // namespace

// Defined here because the header only forward-declares the asset type, which unique_ptr must see
// complete to delete it.
StickPointerActions::StickPointerActions() = default;
StickPointerActions::~StickPointerActions() { close(); }

void StickPointerActions::open(Handler on_press, Handler on_release) {
    // A second open keeps the first handlers and drops the new ones.
    if (asset_) return;
    asset_ = eng::InputActionAsset::from_json(kPointerActions);
    eng::InputActionMap* map = asset_->find_action_map("Pointer");
    press_ = map->find_action("Press");
    move_ = map->find_action("Move");
    press_token_ = press_->performed().subscribe(std::move(on_press));
    release_token_ = press_->canceled().subscribe(std::move(on_release));
    map->enable();
}

void StickPointerActions::follow(Handler on_move) {
    // An existing subscription wins; call unfollow before switching to another handler.
    if (!asset_ || move_token_) return;
    move_token_ = move_->performed().subscribe(std::move(on_move));
}

void StickPointerActions::unfollow() {
    if (move_token_ && move_) move_->performed().unsubscribe(move_token_);
    move_token_ = 0;
}

void StickPointerActions::close() {
    if (!asset_) return;
    // Unsubscribe before the reset, since press_ and move_ point into the asset.
    press_->performed().unsubscribe(press_token_);
    press_->canceled().unsubscribe(release_token_);
    unfollow();
    press_token_ = release_token_ = 0;
    asset_.reset();
    press_ = move_ = nullptr;
}

}  // namespace vexlo
