#pragma once
// A breakable object of the map (crate, barrel, pot): it takes hits through the
// damage contract, flashes, shakes and throws a coin per hit, survives the hit that
// would take it from above 1 to 0, and on breaking rolls its drop set, frees its
// particle children, runs its death features and is counted. Its authored id lets a
// saved run remember it broken.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/EnemyLogic.h"
#include "actors/IDamageable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/DropSet.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class Destructable : public eng::ComponentOf<Destructable>, public IDamageable {
public:
    static constexpr const char* TypeName = "Destructable";
    static void describe(eng::Fields<Destructable>& f);

    // Design values.
    std::vector<EnemyLogic::EnemyFeature> features;  // DeathSpawn and DeathShader act here
    int _penetrationCost = 1;
    SoundEffect SE_onHit;
    int unique_id = 0;
    int max_hp = 1;
    int phisical_armor = 0;
    size_t legacy_drops = 0;  // entries of the old drop list; only reported
    std::shared_ptr<DropSet> dropSet;
    int64_t MyInstanceId = 0;
    eng::Sprite AlternativePerformanceModeSprite;

    // Hit effects, counted in rendered frames.
    eng::Color flash_color{1, 0, 0, 1};
    int flash_total_duration = 0, flash_duration = 0;
    bool shaking = false;
    float shake_amplitude = 0.0f;
    int shake_total_duration = 0, shake_duration = 0;
    eng::Vec2 shake_starting_point{};
    eng::Color defaultColor = eng::Color::white();
    float time_since_death = 0.0f;
    bool UpdatingDieFeatures = false;

    // IDamageable.
    float hp() const override { return _hp; }
    void set_hp(float value) override {
        _hp = value;
        alive_ = value > 0.0f;
    }
    bool is_alive() const override { return alive_; }
    eng::Transform& transform() const override { return Component::transform(); }
    int PenetrationCost() const override { return _penetrationCost; }
    void setDefaultColor(eng::Color c) override;
    // A broken object takes no damage: returns 0.
    float applyDamage(float damage, bool critical, eng::Vec2 hit_direction, bool suppress_animation,
                      int weapon_id) override;

    void flash(eng::Color color, int duration_frames);
    void shake(float amplitude, int duration_frames);
    // One rendered frame of the running hit effects.
    void update_effects();
    bool CheckNeedUpdate() const;
    void drop_coin();
    void show_hp_change(int delta, bool critical);
    // Runs once.
    void die(eng::Vec2 direction_hit);
    void die_features(float& delay_destroy);
    // One fixed step of the dissolve after breaking.
    void update_dead_features();
    // Listed broken by a restored run: debris only, then gone.
    void die_from_reload();

    // The shake amplitude for a hit of d past the armour.
    static float shake_amplitude_for(float d);
    // The rotation that opens a circle burst of arc degrees around the hit direction.
    static float burst_rotation(eng::Vec2 direction_hit, float arc);

    eng::SpriteRenderer* sprite_renderer() const { return sprite_.get(); }

    void awake() override;
    void start() override;

private:
    void set_effect_update(bool enable);
    void paint(eng::Color c);
    void release_particles(eng::Vec2 direction_hit);
    void death_spawns();
    void setup_shadow();
    eng::Vec2 body_position() const;
    void move_body(eng::Vec2 p);

    float _hp = 0.0f;
    bool alive_ = true;
    bool broken_ = false;
    eng::Ref<eng::SpriteRenderer> sprite_;
    eng::Ref<eng::Rigidbody2D> body_;
};

}  // namespace vexlo
