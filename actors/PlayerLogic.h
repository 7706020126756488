#pragma once
// The hero as far as the level and its enemies need one: a position the enemies
// chase (with a look-ahead from its velocity), a level, and hit points that enemy
// contacts take away. The full hero (stats, weapons, experience) builds on this.
#include <memory>
#include <vector>

#include "actors/IDamageable.h"
#include "engine/core/Registry.h"
#include "input/PlayerActions.h"

namespace vexlo {

class EnemyLogic;

class PlayerLogic : public eng::ComponentOf<PlayerLogic>, public IDamageable {
public:
    static constexpr const char* TypeName = "PlayerLogic";
    static void describe(eng::Fields<PlayerLogic>& f);

    int unique_id = 0;
    int level = 1;
    int weaponlevel = 0;
    float max_hp = 1000.0f;  // tenths of a hit point
    float movement_speed = 10.0f;  // tiles per second
    float armor = 0.0f;

    // Where enemies aim: the hero's position and its velocity in tiles per second,
    // refreshed every step.
    eng::Vec2 target_position{};
    eng::Vec2 prediction_effect{};
    // Wanted heading, length at most 1: read from the "Movement" action when read_input.
    eng::Vec2 movement{};
    bool read_input = false;

    float hp() const override { return hp_; }
    void set_hp(float value) override { hp_ = value < 0.0f ? 0.0f : value; }
    bool is_alive() const override { return hp_ > 0.0f; }
    eng::Transform& transform() const override { return Component::transform(); }
    int PenetrationCost() const override { return 1; }
    void setDefaultColor(eng::Color color) override { defaultColor = color; }
    float applyDamage(float damage, bool critical, eng::Vec2 direction, bool suppress_animation, int weapon_id) override;

    // Contact damage: each enemy hurts at most once per fixed step.
    void applyDamageFromSource(EnemyLogic& enemy);
    float applyDamage_internal(float damage);

    eng::Color defaultColor = eng::Color::white();

    void awake() override;
    void fixed_update() override;
    void on_destroy() override;

    PlayerLogic() = default;
    PlayerLogic(const PlayerLogic& o)
        : ComponentOf(o), unique_id(o.unique_id), level(o.level), weaponlevel(o.weaponlevel), max_hp(o.max_hp),
          movement_speed(o.movement_speed), armor(o.armor), read_input(o.read_input), hp_(o.hp_) {}

private:
    float hp_ = 1000.0f;
    eng::Vec2 last_position_{};
    std::vector<eng::ObjectId> enemies_that_damaged_me_this_frame_;
    std::unique_ptr<PlayerActions> actions_;
};

}  // namespace vexlo
