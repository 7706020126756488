#pragma once
// An enemy: its stats from the template and the spawn's modifiers, its phase in the
// 12-step cycle, set-up, the per-step order, damage and visibility. Its pieces:
// EnemySteering (heading, movement, the camera edge), EnemyFeatures, EnemyStatus
// (halts, colours, fear, weapon pauses), EnemyContacts (the hero, breakable objects)
// and EnemyDeath (drops, death features, removal).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "actors/IDamageable.h"
#include "control/EnemySpawnEvent.h"
#include "engine/core/Event.h"
#include "foundations/DropSet.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/EnemyChanges.h"
#include "presentation/BulletTimeTarget.h"
#include "presentation/SoundEffect.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {

class Gravity;
class PlayerLogic;
class WeaponController;

class EnemyLogic : public eng::ComponentOf<EnemyLogic>, public IDamageable, public BulletTimeTarget {
public:
    static constexpr const char* TypeName = "EnemyLogic";
    static void describe(eng::Fields<EnemyLogic>& f) { describe_fields(f); }
    // The fields of every enemy, for this class and its flocking subclass.
    template <class C>
    static void describe_fields(eng::Fields<C>& f);

    enum class TargetType : int32_t { None = 0, Player = 1, GameObject = 2, RandomDirection = 3 };

    struct TempEffect {
        enum class Type : int32_t { ImposedVelocity = 0 };
        TempEffect(Type t, float duration, float x, float y) : EffectType(t), X(x), Y(y), Duration(duration) {}
        Type EffectType;
        float X, Y;      // tiles per second
        float Duration;  // seconds left
    };

    struct EnemyFeature {
        enum class FeatureType : int32_t {
            HpXLevel = 0,
            LeaveTrail = 1,
            DeathSpawn = 2,
            DeathShader = 3,
            RotateAsDir = 4,
            Rotation = 5,
            ChangeMovement = 6,
            ActivateChildHp = 7,
            DeactivateChildHp = 8,
            ExpandedCameraAllowance = 9,
            TriggerGameoverOnDeath = 10,
            SharedHp = 11,
            DeactivateChildOnStart = 12,
        };
        FeatureType type = FeatureType::HpXLevel;
        float value1 = 0.0f;
        float value2 = 0.0f;
        eng::Ref<eng::GameObject> value3;  // a child, a scene object or a template
        std::string material_param;
        float temp_value1 = 0.0f;
        eng::Ref<eng::GameObject> temp_value3;
    };

    // Design values.
    int unique_id = 0;
    float baseSpeed = 5.0f;
    float speedVariance = 0.2f;
    int damage = 5;  // tenths of the hero's hit points
    int phisical_armor = 0;
    // Played where the enemy is hit and where it dies.
    SoundEffect SE_onHit;
    SoundEffect SE_onDeath;
    int max_hp = 10;
    eng::Ref<eng::GameObject> drop;
    std::shared_ptr<DropSet> dropset;
    float drop_chance = 0.0f;  // per cent, before the hero's luck
    float resistanceToKickback = 0.0f;
    bool isBoss = false;
    bool suppressBulletTime = false;
    bool ignoreDespawn = false;
    bool destroyOnDespawn = false;
    bool backOnTargetPositionOnDespawn = false;
    float PREDICTION_TIME_SECONDS = 1.0f;
    int _penetrationCost = 1;
    float resistanceToFreeze = 0.0f;
    std::vector<EnemyFeature> features;
    TargetType targetType = TargetType::Player;
    eng::Ref<eng::GameObject> target_object;
    eng::Vec2 target_offset{};
    float damageToDestructable = 0.0f;

    // Current values.
    int max_hp_c = 0;
    float movementSpeed_c = 0.0f;
    int damage_c = 0;
    float _hp = 0.0f;
    std::optional<EnemyChanges> enemyChanges;
    int slow_update_index = 0;
    float x_camera_allowance = 0.0f, y_camera_allowance = 0.0f;
    eng::Vec2 control_direction{}, last_control_direction{}, facing_direction{}, frame_displacement{};
    eng::Vec2 targetDestination{};
    float timerChangeDir = 0.0f;
    float timerSetOriginaDir = -1.0f;
    bool fearActive = false;
    bool override_movement = false;
    bool stopMovement = false;
    float stopMovement_timer = 0.0f;
    bool stopMovementFrozen = false;
    std::optional<eng::Color> stopMovement_override_color;
    std::vector<TempEffect> effects;
    eng::Vec2 imposed_velocity{};
    std::vector<eng::Ref<Gravity>> gravityObject;
    static constexpr float time_kb_per_kb_unit = 0.18f;
    eng::Color flash_color = eng::Color{1, 0, 0, 1};
    int flash_total_duration = 0;
    int flash_duration = 0;
    eng::Color defaultColor = eng::Color::white();
    std::vector<eng::Ref<eng::GameObject>> collided_destructables;
    int collision_counter = 0;
    float bullet_time_damage_multiplier = 1.0f;
    void set_bullet_time_damage_multiplier(float k) override { bullet_time_damage_multiplier = k; }
    float time_since_death = 0.0f;
    // Names of the death clips of its sprite animator, taken at set-up.
    std::vector<std::string> animations;
    std::optional<std::map<int, float>> pause_all_weapons;
    bool some_weapons_paused = false;
    bool visible = true;
    bool CollidersDisabled = false;
    // A stay contact a child's trigger already answered for this enemy (the coin thief).
    eng::Ref<eng::Collider2D> ignore_next_stay_from_collider;
    std::vector<size_t> updatable_features;  // indices into features: LeaveTrail, RotateAsDir, Rotation

    // The last phase handed out; never reset, so phases keep rotating across levels.
    static inline int UPDATE_INDEX_ENEMY_COUNTER = -1;

    // Raised once, when the enemy dies; handlers are dropped right after.
    eng::Event<EnemyLogic&> onDie;

    // IDamageable.
    float hp() const override { return _hp; }
    void set_hp(float value) override;
    bool is_alive() const override { return alive_; }
    eng::Transform& transform() const override { return Component::transform(); }
    int PenetrationCost() const override { return _penetrationCost; }
    void setDefaultColor(eng::Color c) override { defaultColor = c; }
    // A dead enemy takes no damage: returns 0.
    float applyDamage(float damage, bool critical, eng::Vec2 hit_direction, bool suppress_animation,
                      int weapon_id) override;
    void flash(eng::Color color, int duration);
    void show_hp_change(int delta, bool critical);
    // Runs once: later calls on a dead enemy do nothing.
    void die(eng::Vec2 direction_hit, int weapon_id);
    // The templates its death spawns that are particle bursts.
    std::vector<const eng::GameObject*> death_particle_templates() const;
    void update_dead_features();

    // Set-up.
    virtual void Initialize();
    bool initialized() const { return initialized_; }
    void ApplyEnemyChangesFromLevel();
    void Start_Shadow();
    // For enemies copied by a scripted clone; nothing is taken over yet.
    void Setup(EnemyLogic& from);

    // Per-step work, called by the level update.
    virtual void FixedUpdateGamelogic();
    // Ask for the memory the fixed step reads, ahead of it: first the component's own
    // fields, then (once those are in) its object and body.
    void prefetch_step() const;
    void prefetch_step_objects() const;
    virtual void SlowUpdate();
    virtual eng::Vec2 calculateFrameDisplacement();
    virtual void EnableColliders(bool) {}
    virtual void EnableAllColliders(bool) {}
    // The trigger area whose stays with the hero hurt it, when it has one of its own.
    virtual eng::Collider2D* trigger_collider() const { return nullptr; }

    // Steering.
    void SetControlDirection(eng::Vec2 v, bool also_set_last);
    int direction() const;
    int h_direction() const { return control_direction.x > 0 ? 6 : 4; }
    void turnTowardDirection(eng::Vec2 d);
    virtual void SetupCommonDirection(EnemySpawnEvent::CommonDirection c);
    void PlayAnimation(const std::string& name);
    void KickBack(eng::Vec2 delta);
    void CheckIfLeftCamera();

    // Halts, colours, fear.
    void StopMovement(float duration_seconds, std::optional<eng::Color> override_color, bool freeze_animation_and_damage) override;
    void stopMovement_end();
    void changeColor(std::optional<eng::Color> override_color);
    void restoreColor();
    void deactivateFear();
    void PauseWeapons(int weaponsToPause, float time);
    // The weapons on the enemy's direct children, in child order (destroyed ones skipped).
    std::vector<WeaponController*> all_weapons() const;

    // Contacts: the hero touching the enemy's trigger area, breakable objects pushed.
    void hero_contact_begin(eng::GameObject& other);
    void hero_contact_stay(eng::GameObject& other, bool touching);
    void destructable_contact(eng::GameObject& other);

    // Hooks.
    void awake() override;
    void start() override;
    void on_destroy() override;
    void on_became_visible() override;
    void on_became_invisible() override;
    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_stay(eng::Collider2D& other) override;
    // Its trigger reports are the hero's contacts.
    eng::TagMask report_tags(eng::Hook h) const override;
    void on_collision_enter(const eng::Collision2D& c) override;
    void on_collision_stay(const eng::Collision2D& c) override;

    // Sprite colour (the renderer's tint).
    void paint(eng::Color c);
    eng::SpriteRenderer* sprite_renderer() const { return sprite_.get(); }
    SpriteAnimator* sprite_animator() const { return animator_.get(); }
    eng::GameObject* shadow() const { return shadow_.get(); }

    // The engine's general random source: a fraction in [0, 1] and a float range.
    static float random_value();
    static float random_range(float lo, float hi);

protected:
    // Flocking enemies pick random headings, leave their flock at the camera edge and
    // restore their flock weights when fear ends.
    virtual bool picks_random_headings() const { return false; }
    virtual void leave_flock() {}
    virtual void end_flock_fear() {}
    // The hero of the running level, if any.
    static PlayerLogic* current_hero();

    friend class EnemyContacts;
    friend class EnemyDeath;
    friend class EnemyFeatures;
    friend class EnemyStatus;
    friend class EnemySteering;

    bool alive_ = true;
    bool dying_ = false;
    bool initialized_ = false;
    eng::Ref<eng::Rigidbody2D> body_;
    eng::Ref<eng::SpriteRenderer> sprite_;
    eng::Ref<SpriteAnimator> animator_;
    eng::Ref<eng::GameObject> shadow_;
    eng::Ref<eng::SpriteRenderer> healthBar_sprite_;
    float healthBar_transform_fullscale_ = 1.0f;
    int64_t hero_contact_step_ = -1;  // the step of the last contact damage
    static std::mt19937& general_random();
};

}  // namespace vexlo

namespace eng {
// Features are read with their object references resolved inside the template
// and remapped when the template is copied.
template <>
struct FieldCodec<std::vector<vexlo::EnemyLogic::EnemyFeature>> {
    using V = std::vector<vexlo::EnemyLogic::EnemyFeature>;
    static void read(V& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const V& v, const SaveContext& ctx);
    static constexpr bool has_refs = true;
    static void remap(V& v, const CloneMap& map);
};
}  // namespace eng
