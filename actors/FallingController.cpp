/*
 * Drives a drop's flight by hand and then gives the object over to ordinary physics. awake looks
 * up the neighbouring components, start calls Reset, which makes the body kinematic and turns the
 * pickup off, and fixed_update applies gravity until land reverses both. falling_ marks which
 * phase is running. Each component is optional, and a missing one just skips its part.
 */
#include "actors/FallingController.h"

#include <cmath>

#include "actors/CollectibleLogic.h"
#include "control/GameLogic.h"

namespace vexlo {

using eng::GameObject;

VEXLO_REGISTER_COMPONENT(FallingController);

void FallingController::describe(eng::Fields<FallingController>& f) {
    f.custom(
         "startingspeed",
         [](FallingController& c, const nlohmann::json& j) {
             // Two numbers are enough and leave z at 0; only x and y go into the body's velocity.
             if (!j.is_array() || j.size() < 2 || j.size() > 3) throw eng::DataError("startingspeed: expected [x, y(, z)]");
             c.startingspeed = {j[0].get<float>(), j[1].get<float>(), j.size() == 3 ? j[2].get<float>() : 0.0f};
         },
         [](const FallingController& c) {
             return nlohmann::json::array({c.startingspeed.x, c.startingspeed.y, c.startingspeed.z});
         })
        .add("gravity", &FallingController::gravity, eng::Range<float>{0.0f, 1000.0f})
        .add("SortingLayerAfterFalling", &FallingController::SortingLayerAfterFalling)
        .add("SortingOrderAfterFalling", &FallingController::SortingOrderAfterFalling)
        .add("targetHeight", &FallingController::targetHeight)
        .add("shadow", &FallingController::shadow);
}

void FallingController::awake() {
    collectible_ = game_object().get_component<CollectibleLogic>();
    rigidbody2D_ = game_object().get_component<eng::Rigidbody2D>();
    spriteRenderer_ = game_object().get_component<eng::SpriteRenderer>();
    // Gives the pickup a way back to this controller.
    if (CollectibleLogic* c = collectible_.get()) c->fallingController = this;
}

void FallingController::start() { Reset(); }

// Can also be called after a landing: it brings back the kinematic body and the starting speed, so
// the object flies again.
void FallingController::Reset() {
    falling_ = true;
    if (CollectibleLogic* c = collectible_.get()) c->set_enabled(false);
    if (eng::Rigidbody2D* b = rigidbody2D_.get()) {
        b->set_body_type(eng::BodyType::Kinematic);
        b->set_velocity({startingspeed.x, startingspeed.y});
    }
}

// Keeps the vertical speed, so the drop goes on rising or falling in a straight line.
void FallingController::stopXMovement() {
    if (eng::Rigidbody2D* b = rigidbody2D_.get()) b->set_velocity({0.0f, b->velocity().y});
}

void FallingController::fixed_update() {
    if (!falling_) return;
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    if (eng::Rigidbody2D* b = rigidbody2D_.get()) {
        eng::Vec2 v = b->velocity();
        // With the default speed of 5 and gravity of 10, a step of 0.02 s takes off 0.2, so the
        // rise ends after about 0.5 s.
        v.y -= gravity * dt;
        const float sx = std::fabs(startingspeed.x);
        // Sideways speed beyond the starting speed is cut to 95% of it with its sign kept:
        // starting at 2, a speed of -3 becomes -1.9.
        if (std::fabs(v.x) > sx) v.x = sx * (v.x < 0.0f ? -1.0f : 1.0f) * 0.95f;
        b->set_velocity(v);
    }
    if (GameObject* s = shadow.get()) {
        const eng::Vec2 at = s->transform().position();
        // Rewritten on each step so the shadow stays just under the landing line while the object
        // is in the air; its x is left alone.
        s->transform().set_position({at.x, targetHeight - 0.15f});
    }
    // An object that starts on or below the line lands on its first step, even with upward speed.
    if (transform().position().y <= targetHeight) land();
}

void FallingController::land() {
    falling_ = false;
    if (eng::Rigidbody2D* b = rigidbody2D_.get()) {
        b->set_body_type(eng::BodyType::Dynamic);
        b->set_mass(1.0f);
        b->set_linear_drag(0.01f);
        // Without gravity the now dynamic body rests where it landed instead of falling on.
        b->set_gravity_scale(0.0f);
        b->set_velocity({});
    }
    for (eng::SpriteRenderer* s : game_object().get_components_in_children<eng::SpriteRenderer>(true)) {
        // Shadows keep their own layer and order; the other sprites move to the ones set for lying
        // on the ground.
        if (s->game_object().compare_tag("Shadow")) continue;
        s->sorting_layer = SortingLayerAfterFalling;
        s->order_in_layer = SortingOrderAfterFalling;
    }
    if (CollectibleLogic* c = collectible_.get()) c->set_enabled(true);
}

}  // namespace vexlo
