/*
 * Turns contacts, deaths, movement, rotation and elapsed time into runs of an action list.
 * Distance, time and angle triggers count down in their own step methods; the contact triggers are
 * armed through Triggering by an event and then counted down by area_update. Both paths share
 * trigger.temp_value1 as the countdown, in units that depend on the trigger type, and end in
 * Activate. triggeringObjects collects the objects that came in, for the actions to work on. Once
 * Triggered is set, steps and contacts are ignored until Initialize clears it.
 */
#include "control/TriggeredAction.h"

#include <cmath>
#include <limits>

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/ProjectileBehaviour.h"
#include "control/ActionEffects.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/TextRenderer.h"
#include "foundations/NetworkLogic.h"
#include "foundations/NumberFormat.h"
#include "control/GameObjectPool.h"

namespace vexlo {

using T = ActivationTrigger::TriggerType;

void TriggeredAction::describe(eng::Fields<TriggeredAction>& f) {
    f.add("trigger", &TriggeredAction::trigger)
        .add("repeat", &TriggeredAction::repeat)
        .add("repeatCooldown", &TriggeredAction::repeatCooldown, eng::Range<float>{0.0f, 1e6f})
        .add("showTimer", &TriggeredAction::showTimer)
        .add("timerFormat", &TriggeredAction::timerFormat)
        .add("timerTextOffsetY", &TriggeredAction::timerTextOffsetY)
        .add("actions", &TriggeredAction::actions)
        .add("developerComment", &TriggeredAction::developerComment)
        .add("canPoolOnDestroy", &TriggeredAction::canPoolOnDestroy);
}

VEXLO_REGISTER_COMPONENT(TriggeredAction);

namespace {

// The component of type C on the collider's object or on its body's object.
template <class C>
C* contact_component(eng::Collider2D& other) {
    if (C* c = other.game_object().get_component<C>()) return c;
    // A hit on a child's collider still finds the actor that sits on the body's object.
    if (eng::Rigidbody2D* b = other.attached_rigidbody()) return b->game_object().get_component<C>();
    return nullptr;
}

float rotation_0_360(const eng::GameObject& go) {
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
    float a = std::fmod(go.transform().rotation(), 360.0f);
    return a < 0.0f ? a + 360.0f : a;
}

// Takes out one entry only. An object is listed once for each of its colliders that entered, so it
// counts as inside until the last of them has left.
void remove_first(std::vector<eng::Ref<eng::GameObject>>& list, const eng::GameObject* go) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == go) {
            list.erase(it);
            return;
        }
}

}  // namespace

bool TriggeredAction::forPlayer() const {
    return trigger.type == T::OnPlayerTouch || trigger.type == T::OnStayXSeconds ||
           trigger.type == T::AfterXSecondsFromTouch || trigger.type == T::OnPlayerExits;
}

bool TriggeredAction::forEnemy() const {
    return trigger.type == T::OnEnemyTouch || trigger.type == T::AfterXSecondsFromEnemyTouch ||
           trigger.type == T::KillEnemies;
}

bool TriggeredAction::has_destroy_self() const {
    for (auto& a : actions)
        if (a.action_type == ActivatedAction::ActionType::DestroySelf) return true;
    return false;
}

// ---- Life cycle ----------------------------------------------------------------------

void TriggeredAction::start() { Initialize(); }

void TriggeredAction::Initialize() {
    if (initialized) return;
    // Old subscriptions go first, since a death reported later would lower the fresh countdown.
    unwatch_all();
    Triggered = false;
    Triggering = false;
    repeatCooldownCurrent = 0.0f;
    trigger.temp_value1 = trigger.temp_value2 = 0.0f;
    triggeringObjects.clear();
    switch (trigger.type) {
        case T::TravelledDistance:
        case T::ElapsedTime:
        case T::KillEnemies:
            trigger.temp_value1 = trigger.value1;
            break;
        case T::TravelledAngle: {
            const float a = rotation_0_360(game_object());
            const float v = trigger.value1;
            trigger.temp_value2 = a;
            // The angle left to the next multiple of v strictly above the present one: at 100 with
            // v 45 it is 3 * 45 - 100 = 35, and at exactly 90 it is a full 45. A v of 0 or less
            // gives 0, and step_angle then does nothing.
            trigger.temp_value1 = v > 0.0f ? (std::floor(a / v) + 1.0f) * v - a : 0.0f;
            break;
        }
        default:
            break;
    }
    last_position = game_object().transform().position();
}

void TriggeredAction::Reset() {
    initialized = false;
    Initialize();
}

void TriggeredAction::on_destroy() {
    unwatch_all();
    triggeringObjects.clear();
}

// Callers return straight after this and touch no member again, as the component is being taken
// off its object.
void TriggeredAction::remove_self() {
    unwatch_all();
    game_object().remove_component(this);
}

// ---- Each fixed step -------------------------------------------------------------------

void TriggeredAction::fixed_update() {
    if (Triggered) return;
    const float dt = GameLogic::process.GamePlayFixedDeltaTime;
    // The cooldown holds back the countdown but not the contacts: an object that enters meanwhile
    // arms the trigger, which acts once the cooldown is over.
    if (repeatCooldownCurrent > 0.0f) {
        repeatCooldownCurrent -= dt;
        return;
    }
    switch (trigger.type) {
        case T::TravelledDistance:
            step_distance();
            break;
        case T::ElapsedTime:
            step_time(dt);
            break;
        case T::TravelledAngle:
            step_angle();
            break;
        default:
            // Relies on the order of the enum: types up to TravelledAngle without a case above run
            // on contacts, and later ones are ignored here. The place of a new type in the enum
            // therefore matters.
            if (static_cast<int32_t>(trigger.type) <= static_cast<int32_t>(T::TravelledAngle)) area_update(dt);
            break;
    }
}

void TriggeredAction::step_distance() {
    if (trigger.temp_value1 <= 0.0f) return;
    const eng::Vec2 now = game_object().transform().position();
    trigger.temp_value1 -= eng::Vec2::distance(now, last_position);
    last_position = now;
    // A long move can cover several distances: with value1 2, 1 left and 5.5 travelled, the
    // countdown passes -4.5, -2.5 and -0.5 and ends at 1.5, after three activations.
    while (trigger.temp_value1 < 0.0f) {
        Activate();
        // Without a positive value1 the addition below could not lift the countdown and the loop
        // would never end, so such a trigger counts as a one-shot.
        if (!repeat || trigger.value1 <= 0.0f) {
            Triggered = true;
            remove_self();
            return;
        }
        trigger.temp_value1 += trigger.value1;
    }
}

void TriggeredAction::step_time(float dt) {
    if (trigger.temp_value1 <= 0.0f) return;
    trigger.temp_value1 -= dt;
    if (showTimer) update_showTimer();
    while (trigger.temp_value1 < 0.0f) {
        Activate();
        if (!repeat || trigger.value1 <= 0.0f) {
            // A component that is kept for its pool stays idle through this flag until Initialize
            // runs again.
            Triggered = true;
            // Pooled projectiles keep their trigger for the next flight.
            GameObjectPool* pool = GameObjectPool::SharedInstance();
            if (!(pool && pool->HasPool(game_object().name()))) remove_self();
            return;
        }
        trigger.temp_value1 += trigger.value1;
    }
}

void TriggeredAction::step_angle() {
    ProjectileBehaviour* p = game_object().get_component<ProjectileBehaviour>();
    // The stored angle and countdown stay as they are while the projectile is stopped.
    if (p && p->stopBullet) return;
    const float v = trigger.value1;
    if (v <= 0.0f) return;
    const float a = rotation_0_360(game_object());
    float s = 1.0f;
    // The sign of the weapon's speed gives the direction of turning; without a projectile or
    // weapon data, rising angles are assumed.
    if (p && p->weaponcontrollerData()) s = p->weaponcontrollerData()->normal_speed_c < 0.0f ? -1.0f : 1.0f;
    float d = a - trigger.temp_value2;
    // Undoes the jump between 360 and 0. Turning upwards from 350 to 10 gives -340, corrected to
    // 20; turning downwards from 10 to 350 gives 340, corrected to -20. This holds for steps of
    // less than a full turn.
    if (s < 0.0f && d > 0.0f) d -= 360.0f;
    if (s > 0.0f && d < 0.0f) d += 360.0f;
    trigger.temp_value2 = a;
    trigger.temp_value1 -= std::fabs(d);
    if (trigger.temp_value1 > 0.0f) return;
    // Snaps to the nearest multiple of v, so that overshoot does not build up over the turns: 137
    // with v 45 becomes 135. The truncation then drops any fraction, as in 22.5 to 22.
    const float c = std::trunc(std::nearbyint(a / v) * v);
    if (p) p->change_direction(eng::Vec2{0.0f, 1.0f}.rotated(c));
    else game_object().transform().set_rotation(c);
    // Read back from the object instead of using c, which can be 360 where the next step will
    // measure 0.
    trigger.temp_value2 = rotation_0_360(game_object());
    trigger.temp_value1 = v;
    // Runs after the snap, so the actions see the corrected heading.
    Activate();
    if (!repeat) {
        Triggered = true;
        remove_self();
    }
}

void TriggeredAction::area_update(float dt) {
    if (!Triggering) return;
    // on_trigger_enter arms this type with the largest float, which does not run out in practice;
    // the emptied list is what ends the wait.
    if (trigger.type == T::OnPlayerExits && triggeringObjects.empty()) trigger.temp_value1 = -1.0f;
    if (trigger.type == T::OnStayXSeconds) {
        // A destroyed object may leave no exit contact behind, so the list is purged before it is
        // trusted. If nobody is left the trigger disarms, and the next entry starts again with the
        // full value1.
        std::erase_if(triggeringObjects, [](const eng::Ref<eng::GameObject>& r) { return !r || r->destroy_pending(); });
        if (triggeringObjects.empty()) {
            trigger.temp_value1 = 0.0f;
            Triggering = false;
            return;
        }
    }
    if (trigger.temp_value1 > 0.0f) {
        trigger.temp_value1 -= dt;
        if (showTimer) update_showTimer();
    }
    // Touch triggers are armed at -1 and so skip the countdown and fire here, in the fixed step,
    // instead of inside the contact callback.
    if (trigger.temp_value1 <= 0.0f) fire_condition_met();
}

void TriggeredAction::fire_condition_met() {
    // Cleared before the actions run, so that a contact they cause can arm the trigger again. A
    // repeating trigger needs such a new event each time.
    Triggering = false;
    Activate();
    if (repeat) {
        repeatCooldownCurrent = repeatCooldown;
        return;
    }
    Triggered = true;
    // Nothing more is watched once it has fired for good.
    unwatch_all();
    GameObjectPool* pool = GameObjectPool::SharedInstance();
    if (!(pool && pool->HasPool(game_object().name()))) remove_self();
}

// ---- Contacts ------------------------------------------------------------------------------

void TriggeredAction::on_trigger_enter(eng::Collider2D& other) {
    if (Triggered) return;
    if (forEnemy()) {
        EnemyLogic* e = contact_component<EnemyLogic>(other);
        if (!e) return;
        triggeringObjects.emplace_back(&e->game_object());
        // The object is listed even when the trigger is already armed: the actions then reach
        // everyone who came in during the countdown, while the countdown itself is not restarted.
        if (Triggering) return;
        // Entering does not arm this type; it only starts the watch for the enemy's death.
        if (trigger.type == T::KillEnemies) {
            watch_enemy(*e);
        } else if (trigger.type == T::AfterXSecondsFromEnemyTouch) {
            Triggering = true;
            trigger.temp_value1 = trigger.value1;
        } else {
            Triggering = true;
            trigger.temp_value1 = -1.0f;
        }
    } else if (forPlayer()) {
        PlayerLogic* p = contact_component<PlayerLogic>(other);
        if (!p) return;
        triggeringObjects.emplace_back(&p->Component::game_object());
        if (Triggering) return;
        Triggering = true;
        if (trigger.type == T::OnPlayerTouch) trigger.temp_value1 = -1.0f;
        else if (trigger.type == T::OnPlayerExits) trigger.temp_value1 = std::numeric_limits<float>::max();
        else trigger.temp_value1 = trigger.value1;
    } else if (forBullet()) {
        ProjectileBehaviour* b = contact_component<ProjectileBehaviour>(other);
        if (!b) return;
        triggeringObjects.emplace_back(&b->game_object());
        // The countdown is still 0 from Initialize, so the next area_update outside a cooldown
        // fires.
        Triggering = true;
    }
}

void TriggeredAction::on_trigger_exit(eng::Collider2D& other) {
    if (Triggered) return;
    if (forEnemy()) {
        EnemyLogic* e = contact_component<EnemyLogic>(other);
        if (!e) return;
        remove_first(triggeringObjects, &e->game_object());
        // An enemy that has left no longer counts when it dies.
        if (trigger.type == T::KillEnemies) unwatch_enemy(&e->game_object());
    } else if (forPlayer()) {
        if (PlayerLogic* p = contact_component<PlayerLogic>(other)) remove_first(triggeringObjects, &p->Component::game_object());
    }
}

// The early return keeps an enemy that enters with several colliders to one subscription, and so
// to one count per death. The callback holds a reference, not a bare pointer, because the event
// may outlive this component.
void TriggeredAction::watch_enemy(EnemyLogic& enemy) {
    for (auto& [go, token] : watches_.enemies)
        if (go.get() == &enemy.game_object()) return;
    eng::Ref<TriggeredAction> self(this);
    const uint64_t token = enemy.onDie.subscribe([self](EnemyLogic& e) {
        if (TriggeredAction* t = self.get()) t->enemyKilledTriggerActivation(e);
    });
    watches_.enemies.emplace_back(&enemy.game_object(), token);
}

// The enemy must not be null, as a matching entry is dereferenced. The loop ends at the erase,
// which invalidates its iterator.
void TriggeredAction::unwatch_enemy(eng::GameObject* enemy) {
    for (auto it = watches_.enemies.begin(); it != watches_.enemies.end(); ++it) {
        if (it->first.get() != enemy) continue;
        if (EnemyLogic* e = enemy->get_component<EnemyLogic>()) e->onDie.unsubscribe(it->second);
        watches_.enemies.erase(it);
        return;
    }
}

void TriggeredAction::unwatch_all() {
    for (auto& [go, token] : watches_.enemies)
        if (eng::GameObject* g = go.get())
            if (EnemyLogic* e = g->get_component<EnemyLogic>()) e->onDie.unsubscribe(token);
    watches_.enemies.clear();
    for (auto& [go, token] : watches_.weapons)
        if (eng::GameObject* g = go.get())
            if (WeaponController* w = g->get_component<WeaponController>()) w->ProjectileFired.unsubscribe(token);
    watches_.weapons.clear();
}

void TriggeredAction::enemyKilledTriggerActivation(EnemyLogic& enemy) {
    // One death counts once, whatever else the enemy does afterwards.
    unwatch_enemy(&enemy.game_object());
    trigger.temp_value1 -= 1.0f;
    // Only arms the trigger; the actions run from a later fixed step, not inside the death event.
    if (trigger.temp_value1 < 0.0f) Triggering = true;
    if (showTimer) update_showTimer();
}

// ---- Timer text ------------------------------------------------------------------------------

std::string TriggeredAction::timer_string() const {
    // Rounded up, so 2.1 left shows as 3 and the text turns empty only when the countdown reaches
    // 0.
    const int n = static_cast<int>(std::ceil(trigger.temp_value1));
    if (n <= 0) return "";
    if (timerFormat.empty()) return NumberFormat::ToString(n);
    const bool timed = trigger.type == T::OnStayXSeconds || trigger.type == T::AfterXSecondsFromTouch ||
                       trigger.type == T::AfterXSecondsFromEnemyTouch || trigger.type == T::ElapsedTime;
    // The format string is set per object and may not parse; the plain number then stands in for
    // it and the step goes on.
    try {
        if (timed) return NumberFormat::Composite(timerFormat, {TimeSpanValue::FromSeconds(n)});
        return NumberFormat::Composite(timerFormat, {n});
    } catch (const std::exception& e) {
        eng::log_warning("TriggeredAction on " + game_object().name() + ": timer format '" + timerFormat +
                         "' unusable: " + e.what());
        return NumberFormat::ToString(n);
    }
}

void TriggeredAction::update_showTimer() {
    eng::TextRenderer* t = timer_text.get();
    // A label gets its 1.2 second limit when it is created and is not renewed. A longer countdown
    // therefore makes a new one whenever the last is going, and after the final update the label
    // disappears without further calls.
    if (!t || t->game_object().destroy_pending()) {
        eng::GameObject* go = eng::GameObject::create("TimerText");
        t = go->add_component<eng::TextRenderer>();
        t->font_size = 20.0f;
        t->color = eng::Color{1.0f, 0.85f, 0.35f, 1.0f};
        timer_text = t;
        NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(go), 1.2f);
    }
    const eng::Vec2 p = game_object().transform().position();
    t->game_object().transform().set_position({p.x, p.y + timerTextOffsetY});
    t->text = timer_string();
}

void TriggeredAction::Activate() {
    for (const ActivatedAction& a : actions) {
        if (static_cast<int32_t>(a.action_type) > static_cast<int32_t>(ActivatedAction::ActionType::CreateArrow)) continue;
        eng::safe_call("scripted action", [&] { ActionEffects::perform(*this, a); });
    }
}

}  // namespace vexlo
