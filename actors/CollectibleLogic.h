#pragma once
// Something the hero picks up from the ground: a gem, a coin, a heart, a chest, a
// weapon or equipment drop. It waits, widens its contact circle to the hero's pickup
// range, flies home (first jumping away, then accelerating), is collected once, and
// is destroyed or handed back to the coin pool.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "control/IBaseElement.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/EquipData.h"
#include "foundations/PowerUpData.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class FallingController;
class GameObjectPool;
class PlayerLogic;

class CollectibleLogic : public eng::ComponentOf<CollectibleLogic>, public IBaseElement {
public:
    static constexpr const char* TypeName = "CollectibleLogic";
    static void describe(eng::Fields<CollectibleLogic>& f);

    enum class CollectMode : int32_t { immediate = 0, animated_exp = 1 };

    // Design.
    int unique_id = 0;
    std::string Name, NameLoc, Description, DescriptionLoc;
    bool debug_only = false;
    bool skipRecolorInPerformanceMode = false;
    bool coming_soon = false;
    float pickup_range_influence = 0.0f;
    PowerUpData immediateEffect;
    eng::Ref<eng::GameObject> collectedWeapon;
    std::optional<EquipData> collectedEquipData;
    CollectMode mode = CollectMode::immediate;
    bool skipCompacting = false;
    SoundEffect SE_onCollect;
    float exp_kickback_on_pickup = 8.0f;
    float exp_limit_velocity = 20.0f;
    // Shown through the level camera's effects when collected; may be empty.
    eng::Ref<eng::GameObject> effectOnCollect;

    // Run time.
    eng::Ref<eng::GameObject> following_gameobject;
    bool moving = false;
    float collect_original_radius = 0.0f;
    eng::Ref<FallingController> fallingController;
    eng::Ref<eng::GameObject> shine_object;
    eng::Ref<eng::GameObject> arrow;  // a chest's off-screen arrow
    // Set when the coin pool made this object: removal hands it back instead.
    eng::Ref<GameObjectPool> DestroyToPool;
    bool continuous_collision_mode = false;
    bool taken = false;  // claimed by a fetching projectile

    // Ignores contacts while set: for the step a flight starts, and for good once
    // collected or merged (see used_for_good).
    bool isUsedUp() const { return used_up_ || consumed_; }
    void set_used_up(bool v) { used_up_ = v; }
    // Collected or merged: it counts for nothing any more until the pool reuses it.
    bool used_for_good() const { return consumed_; }
    void mark_consumed() { consumed_ = true; }
    bool Initialized() const { return initialized_; }
    bool InsideScreen() const { return inside_screen_; }
    void set_inside_screen(bool v) { inside_screen_ = v; }

    // IBaseElement.
    int ElementID() const override { return unique_id; }
    std::string ElementName() const override;
    std::string ElementDescription() const override;
    eng::Sprite ElementIcon() const override;
    bool DebugOnly() const override { return debug_only; }
    bool ComingSoon() const override { return coming_soon; }

    void set_follow_gameobject(eng::GameObject* target);
    // A coin thief reaching for it; true when it is gone to the thief.
    bool AttractCollectable(eng::GameObject* go);
    // Makes it fresh (a reused pooled coin) and applies the pickup range.
    void Reset();
    // The contact circle widened to the hero's pickup range.
    void apply_pickup_range();
    void DestroyOrRelease(float delay);
    void DestroyOrRelease();
    void Release();
    // The hero touched it.
    void manage_player_collision(PlayerLogic& player);
    // A collected flying item stays visible this long (seconds of fixed steps, counted
    // once per rendered frame), then hides and stops.
    eng::Routine DisappearAfterTime(float time_to_intercept);

    eng::Rigidbody2D* body() const { return rb_.get(); }
    eng::CircleCollider2D* circle() const { return circle_.get(); }

    void awake() override;
    void start() override;
    void fixed_update() override;
    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_stay(eng::Collider2D& other) override;
    void on_became_visible() override { set_visible(true); }
    void on_became_invisible() override { set_visible(false); }

private:
    void play_collect_sound();
    void show_collect_effect();
    // Its own particle emitter, when it has one.
    eng::ParticleSystem* emitter() const;
    // Removal of a collected item, flying or not: d seconds of delay and the emitter's
    // time. With destroy_only it is destroyed even when pooled (a thief's grab).
    void disappear(bool destroy_only);
    eng::RoutineId disappear_routine_ = 0;
    void contact(eng::Collider2D& other, bool staying);
    void set_visible(bool v);
    // Seconds until a flying item would reach its target (0 when not within 1 s).
    float time_to_target() const;
    nlohmann::json collectedEquipJson_;  // as written in the template
    bool used_up_ = false;
    bool consumed_ = false;
    bool initialized_ = false;
    bool inside_screen_ = false;
    eng::Ref<eng::Rigidbody2D> rb_;
    eng::Ref<eng::CircleCollider2D> circle_;
    eng::Ref<eng::SpriteRenderer> sprite_;
    eng::Ref<eng::GameObject> shadow_;
    eng::Sprite original_sprite_;
};

}  // namespace vexlo
