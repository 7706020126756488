#pragma once
// The on-screen sticks' own pointer actions, for their isolated mode: any mouse or
// touch press and any pointer's position, read apart from the UI's pointer events.
// Every subscription ends when the actions close or their owner goes.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/input/InputAction.h"

namespace eng {
class InputActionAsset;
}

namespace vexlo {

class StickPointerActions {
public:
    using Handler = std::function<void(const eng::InputAction::CallbackContext&)>;

    StickPointerActions();
    ~StickPointerActions();
    StickPointerActions(const StickPointerActions&) = delete;
    StickPointerActions& operator=(const StickPointerActions&) = delete;

    bool is_open() const { return static_cast<bool>(asset_); }
    // Builds and enables the actions (once): a press's performed events go to on_press
    // (a button reading tells a press from a lift), its cancels to on_release.
    void open(Handler on_press, Handler on_release);
    // Position changes go to on_move until unfollow; nothing while closed.
    void follow(Handler on_move);
    void unfollow();
    bool following() const { return move_token_ != 0; }
    void close();

private:
    std::unique_ptr<eng::InputActionAsset> asset_;
    eng::InputAction* press_ = nullptr;
    eng::InputAction* move_ = nullptr;
    uint64_t press_token_ = 0, release_token_ = 0, move_token_ = 0;
};

}  // namespace vexlo
