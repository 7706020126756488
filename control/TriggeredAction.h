#pragma once
// A scripted trigger on an object: a condition (touched, stayed in, left, enemies
// killed nearby, distance travelled, time elapsed, angle turned) that, once met, runs
// its list of actions (ActionEffects). Without `repeat` it fires once and removes itself.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "control/ActivatedAction.h"
#include "control/ActivationTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace eng {
class TextRenderer;
}

namespace vexlo {

class EnemyLogic;
class WeaponController;

class TriggeredAction : public eng::ComponentOf<TriggeredAction> {
public:
    static constexpr const char* TypeName = "TriggeredAction";
    static void describe(eng::Fields<TriggeredAction>& f);

    using TriggerType = ActivationTrigger::TriggerType;

    ActivationTrigger trigger;
    bool repeat = false;
    float repeatCooldown = 0.0f;
    float repeatCooldownCurrent = 0.0f;
    bool showTimer = false;
    std::string timerFormat = "{0}";
    float timerTextOffsetY = 0.0f;
    // Set by a saved-run restore: the countdown is kept instead of set afresh.
    bool initialized = false;
    std::vector<ActivatedAction> actions;
    eng::Vec2 last_position{};
    std::string developerComment;
    bool canPoolOnDestroy = false;

    // Run time.
    bool Triggering = false;
    eng::Ref<eng::TextRenderer> timer_text;
    std::vector<eng::Ref<eng::GameObject>> triggeringObjects;
    bool Triggered = false;

    bool forPlayer() const;
    bool forEnemy() const;
    bool forBullet() const { return trigger.type == TriggerType::OnBulletTouch; }
    bool has_destroy_self() const;

    void Initialize();
    void Reset();
    void Activate();
    void update_showTimer();
    // The countdown as the timer shows it ("" at 0 or below).
    std::string timer_string() const;
    void enemyKilledTriggerActivation(EnemyLogic& enemy);

    // Watched enemies and weapons (tests).
    size_t watched_enemies() const { return watches_.enemies.size(); }
    size_t watched_weapons() const { return watches_.weapons.size(); }

    void start() override;
    void fixed_update() override;
    void on_trigger_enter(eng::Collider2D& other) override;
    void on_trigger_exit(eng::Collider2D& other) override;
    void on_destroy() override;

private:
    // Subscriptions to other objects' events; a copy of the component starts with none.
    struct Watches {
        std::vector<std::pair<eng::Ref<eng::GameObject>, uint64_t>> enemies;
        std::vector<std::pair<eng::Ref<eng::GameObject>, uint64_t>> weapons;
        Watches() = default;
        Watches(const Watches&) {}
        Watches& operator=(const Watches&) { return *this; }
    };
    Watches watches_;

    void fire_condition_met();
    void area_update(float dt);
    void step_distance();
    void step_time(float dt);
    void step_angle();
    void remove_self();
    void watch_enemy(EnemyLogic& enemy);
    void unwatch_enemy(eng::GameObject* enemy);
    void unwatch_all();

    friend class ActionEffects;
};

}  // namespace vexlo
