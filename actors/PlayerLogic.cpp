#include "actors/PlayerLogic.h"

#include <algorithm>

#include "actors/EnemyLogic.h"
#include "control/GameLogic.h"
#include "engine/physics/Rigidbody2D.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(PlayerLogic);

void PlayerLogic::describe(eng::Fields<PlayerLogic>& f) {
    f.add("unique_id", &PlayerLogic::unique_id)
        .add("level", &PlayerLogic::level)
        .add("max_hp", &PlayerLogic::max_hp)
        .add("movement_speed", &PlayerLogic::movement_speed)
        .add("armor", &PlayerLogic::armor)
        .add("read_input", &PlayerLogic::read_input);
}

void PlayerLogic::awake() {
    hp_ = max_hp;
    if (read_input) {
        actions_ = std::make_unique<PlayerActions>();
        actions_->Gameplay().Enable();
    }
    last_position_ = Component::transform().position();
    target_position = last_position_;
}

void PlayerLogic::fixed_update() {
    if (GameLogic::Paused) return;
    enemies_that_damaged_me_this_frame_.clear();
    const float dt = GameLogic::GamePlayFixedDeltaTime;
    eng::Transform& t = Component::transform();
    if (actions_) movement = actions_->Gameplay().Movement().read_value<eng::Vec2>();
    if (dt > 0.0f) {
        eng::Vec2 m = movement;
        if (m.sqr_magnitude() > 1.0f) m = m.normalized();
        const eng::Vec2 target = t.position() + m * (movement_speed * dt);
        if (auto* body = game_object().get_component<eng::Rigidbody2D>()) body->move_position(target);
        else t.set_position(target);
    }
    eng::Vec2 p = t.position();
    prediction_effect = dt > 0.0f ? (p - last_position_) / dt : eng::Vec2{};
    target_position = p;
    last_position_ = p;
}

void PlayerLogic::on_destroy() { actions_.reset(); }

float PlayerLogic::applyDamage_internal(float damage) {
    float taken = std::max(0.0f, damage - armor) * GameLogic::damageFixMultiplier;
    set_hp(hp_ - taken);
    return taken;
}

float PlayerLogic::applyDamage(float damage, bool, eng::Vec2, bool, int) { return applyDamage_internal(damage); }

void PlayerLogic::applyDamageFromSource(EnemyLogic& enemy) {
    auto& seen = enemies_that_damaged_me_this_frame_;
    if (std::find(seen.begin(), seen.end(), enemy.id()) != seen.end()) return;
    seen.push_back(enemy.id());
    applyDamage(static_cast<float>(enemy.damage_c) * enemy.bullet_time_damage_multiplier, false,
                Component::transform().position() - enemy.Component::transform().position(), false, 0);
}

}  // namespace vexlo
