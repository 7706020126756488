#pragma once
// A projectile: set up from its weapon's shared data, moved once per fixed step in
// plain, polar or wave coordinates, turned to its flight, hurting what it touches
// (direct hits with penetration and invulnerability time, explosions), and ended
// or returned to its pool when its life runs out. Its pieces: ProjectileHits (hits,
// explosions, damage credit) and ProjectileEnd (the end of flight).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "actors/BulletFeatures.h"
#include "actors/WeaponController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "foundations/Random.h"

namespace eng {
class CircleCollider2D;
class SpriteRenderer;
class Collider2D;
}  // namespace eng

namespace vexlo {

class CollectibleLogic;
class IDamageable;
class SpriteAnimator;

// One bullet feature: its kind, two numbers and an object, with run-time slots.
struct BulletFeature {
    int32_t type = 0;
    float value1 = 0.0f;
    float value2 = 0.0f;
    eng::Ref<eng::GameObject> value3;
    eng::Ref<eng::GameObject> temp_tag1;
    bool temp_flag1 = false;
    float temp_value1 = 0.0f;
    // Trail copies, oldest first, and the seek's next allowed search (game time).
    std::vector<eng::Ref<eng::GameObject>> trail;
    double next_search = 0.0;
    // The zig-zag's remaining legs and the current leg's end ((0, 0): none yet).
    std::vector<float> plan;
    eng::Vec2 leg_end{};
};

class ProjectileBehaviour : public eng::ComponentOf<ProjectileBehaviour> {
public:
    static constexpr const char* TypeName = "ProjectileBehaviour";
    static void describe(eng::Fields<ProjectileBehaviour>& f);

    enum class Effect : int32_t { Base = 0, Freeze = 1, Fear = 2, Attract = 3 };

    // Design values.
    float durationInvulnerability = 0.0f;
    bool animation_controls_rotation = false;
    float height_override = 0.0f;
    std::vector<eng::Sprite> randomized_starting_sprite;
    eng::Ref<eng::GameObject> weaponControllerOnEnd;
    bool weaponControllerOnEndInheritScale = false, weaponControllerOnEndSameRotation = false;
    eng::Ref<eng::GameObject> previewSprite;
    float durationPreview = 0.0f;
    bool detachDestroyAnimationFromParent = false;
    bool useSubAnimator = false;
    std::vector<std::shared_ptr<BulletFeature>> features;

    // Run time.
    eng::Vec2 direction{};
    eng::Vec2 exit_direction{};
    eng::Vec2 starting_position{};
    float original_prefab_angle = 0.0f;
    float life = 0.0f;
    Random random{0};
    bool accelerated_motion = false;
    eng::Vec2 current_velocity_for_accelerated_motion{};
    eng::Vec2 acceleration_for_accelerated_motion{};
    bool stopBullet = false;
    float timer_stop_triggered_action = -1.0f;
    float timer_wait_feature = -1.0f;
    float timer_movement = -1.0f;
    Effect typeEffect = Effect::Base;
    float effectValue = 0.0f;
    std::optional<eng::Color> coloronHit;
    // The collectable a fetching projectile carries to the hero.
    eng::Ref<CollectibleLogic> collectable_totake;
    int32_t penetrated_hits = 0;
    // The pierce list: targets hit directly and the seconds before each may be hit again.
    std::vector<eng::Ref<eng::Component>> enemyPierced;
    std::vector<float> enemyPierced_cooldown;
    bool exploding = false;
    bool destroy_started = false;
    float destroyDelay = 0.0f;
    bool cleaned = true;
    bool usesEnemyGameObject = false;
    bool AllowPooling = false;
    eng::Vec2 original_scale{1.0f, 1.0f};
    eng::Vec2 forced_bullet_scale{};
    float default_radius = -1.0f;
    bool initialized = false;
    eng::Sprite original_sprite;

    ProjectileBehaviour() = default;
    ProjectileBehaviour(const ProjectileBehaviour& o);

    const std::shared_ptr<WeaponStats>& weaponcontrollerData() const { return data_; }
    void set_weaponcontrollerData(std::shared_ptr<WeaponStats> d) { data_ = std::move(d); }

    // Set-up.
    void Setup(std::shared_ptr<WeaponStats> weaponDataController, eng::Vec2 startDir, float startDistance,
               float bulletLife_c, int32_t randomSeed);
    void SetupClone(ProjectileBehaviour& other, float delta_angle_dir);
    void Reset();
    void Initialize();

    // Motion.
    void update_move(float dtime);
    void change_direction(eng::Vec2 new_direction);
    void stop_for_time(float time);
    void UpdateObjectRotation();
    static float WrapAngle(float angle_rad);

    // Hits (ProjectileHits).
    void ManageGenericCollision(eng::Collider2D& other);
    float ProcessNonExplodingContactWithDamageable(eng::Collider2D& other, IDamageable& damageable);
    float ProcessExplodingContactWithDamageable(eng::Collider2D& other, IDamageable& damageable);
    void StartExplosionFromFixedUpdate();
    bool in_pierce_list(const IDamageable& d) const;
    // Critical roll for this projectile's weapon.
    bool roll_critical() const;
    // The damage of one hit on target from base: the critical roll with its
    // multiplier and bonus, and the environment factor on breakable objects.
    struct Hit {
        float damage;
        bool critical;
    };
    Hit hit_damage(float base, IDamageable& target) const;
    // The target's component, for identity.
    static eng::Component* component_of(IDamageable& d);

    // Destruction (ProjectileEnd): the end of life starts it; the clean-up runs once per
    // flight on every way out (pool release, removal, the shortcuts below).
    void StartDestroy();
    // The weapon left where the projectile ended, linked to its weapon as an end weapon.
    void spawn_end_weapon();
    void play_destroy_animation();
    void CleanUpBeforeDestroy(CleanUpSpawns spawns);
    void releaseToPool();
    // Removal without replacement templates; with victory_begun no enemy either.
    void DestroyFromGameover(bool victory_begun = true);
    void destroyFromWeaponController();
    std::vector<eng::Ref<eng::GameObject>> instancedGameObjects;
    // Re-times the self-destruction of a spawned object: its first trigger that
    // destroys it, which must count elapsed time.
    static void change_self_destroy_action_duration(eng::GameObject& go, float new_duration);

    void awake() override;
    void start() override;
    void fixed_update() override;
    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_stay(eng::Collider2D& other) override;
    void on_destroy() override;
    // A launched enemy becomes an enemy again after delay seconds (one fixed step per frame).
    eng::Routine RestoreEnemyGameObject(float delay);

    eng::SpriteRenderer* sprite_renderer() const;
    eng::CircleCollider2D* circle_collider() const;

private:
    void age_pierce_list(float dt);
    void clear_pierce_list();
    void move_cartesian(float dtime);
    void move_polar(float dtime);
    void move_sinusoidal(float dtime);
    eng::Vec2 position_in_frame() const;
    void set_position_in_frame(eng::Vec2 p);

    // Targets the explosion has hit, so each is hit once.
    std::vector<eng::ObjectId> exploded_;
    // The pending delayed release to the pool (0: none).
    uint64_t release_tween_ = 0;

    std::shared_ptr<WeaponStats> data_;
    eng::Ref<eng::SpriteRenderer> sprite_;
    eng::Ref<eng::CircleCollider2D> circle_;
    eng::Ref<SpriteAnimator> animator_;

    friend class ProjectileEnd;
    friend class ProjectileHits;
};

}  // namespace vexlo
