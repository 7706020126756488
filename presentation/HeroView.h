#pragma once
// What effects, sounds and the camera read of the hero. The hero implements it, so the
// presentation needs nothing of the actors.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace vexlo {

class HeroView {
public:
    virtual ~HeroView() = default;
    // A bot walks like a hero but is not the one the camera follows.
    virtual bool view_is_bot() const = 0;
    virtual eng::GameObject& view_object() const = 0;
    virtual bool view_alive() const = 0;
    // The experience bar: what the hero holds and what the next level needs.
    virtual float view_exp() const = 0;
    virtual int view_next_exp() const = 0;
    // The trail's length follows the performance options.
    virtual void view_refresh_trail() = 0;
    // Raised at each level-up with the hero's position.
    eng::Event<eng::Vec2> levelled_at;
};

}  // namespace vexlo
