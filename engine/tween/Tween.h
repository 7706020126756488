#pragma once
// A handle to a running tween. It is a plain id: once the tween has finished or
// was killed, every call on the handle does nothing.
#include <cstdint>
#include <functional>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

using TweenId = uint64_t;

class Tween {
public:
    Tween() = default;
    explicit Tween(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }
    // Running or still waiting for its start delay.
    bool active() const;

    Tween& set_delay(float seconds);
    Tween& set_ease(Ease e);
    // Runs on real time, unaffected by the time scale.
    Tween& set_unscaled(bool unscaled = true);
    // The tween stops, untouched, once its owner is destroyed.
    Tween& set_owner(ObjectId owner);
    Tween& on_complete(std::function<void()> fn);

    // Jumps to the end now and runs the completion callback.
    void complete();
    // Stops it where it is; with complete, jumps to the end first.
    void kill(bool complete = false);

private:
    TweenId id_ = 0;
};

}  // namespace eng
