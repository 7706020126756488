/*
 * Turns contacts and visibility into a timed activation. The enter, exit and visibility callbacks
 * only record who is inside and arm or cancel a countdown; the activation itself happens in
 * update(), through countdown(). An activation spawns the template and hands the wave to the
 * current level. Afterwards a single-use zone removes itself, while a repeating one starts its
 * cooldown and, depending on its settings, arms itself again.
 */
#include "control/EventActivation.h"

#include "actors/EnemyLogic.h"
#include "actors/PlayerLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

namespace {
constexpr EnumName kModeNames[] = {{0, "OnTouch"},      {1, "OnStayXSeconds"},
                                   {2, "AfterXSecondsFromTouch"}, {3, "OnEnemyTouch"},
                                   {4, "AfterXSecondsFromEnemyTouch"}, {5, "OnVisibleXSeconds"}};

// Looks on the collider's own object first, then on the object of its rigidbody, so that a child
// collider counts as its owner. The result is the object holding the component, which lets enter
// and exit agree on the same pointer whichever collider was involved.
template <class C>
eng::GameObject* contact_object(eng::Collider2D& other) {
    if (C* c = other.game_object().get_component<C>()) return &static_cast<eng::Component*>(c)->game_object();
    if (eng::Rigidbody2D* b = other.attached_rigidbody())
        if (C* c = b->game_object().get_component<C>()) return &static_cast<eng::Component*>(c)->game_object();
    return nullptr;
}
}  // namespace

void EventActivation::describe(eng::Fields<EventActivation>& f) {
    f.add("singleActivation", &EventActivation::singleActivation)
        .custom(
            "activationMode",
            [](EventActivation& e, const nlohmann::json& j) {
                DesignDataReader r(j, "activationMode");
                int32_t v = static_cast<int32_t>(e.activationMode);
                if (!r.as_enum(v, kModeNames)) r.fail("unknown event zone mode");
                e.activationMode = static_cast<Mode>(v);
            },
            [](const EventActivation& e) { return enum_to_json(kModeNames, static_cast<int32_t>(e.activationMode)); })
        .add("X", &EventActivation::X, eng::Range<float>{0.0f, 1e6f})
        .add("eventPrefabToSpawn", &EventActivation::eventPrefabToSpawn)
        .custom(
            "triggeredSpawnWave",
            [](EventActivation& e, const nlohmann::json& j) {
                if (j.is_null()) e.triggeredSpawnWave.reset();
                else e.triggeredSpawnWave = std::make_shared<const EnemySpawnWave>(
                         EnemySpawnWave::from_json(j, "triggeredSpawnWave"));
            },
            [](const EventActivation& e) {
                return e.triggeredSpawnWave ? e.triggeredSpawnWave->to_json() : nlohmann::json(nullptr);
            })
        .add("repeatCooldown", &EventActivation::repeatCooldown, eng::Range<float>{0.0f, 1e6f})
        .add("stay_triggered", &EventActivation::stay_triggered);
}

VEXLO_REGISTER_COMPONENT(EventActivation);

void EventActivation::update() { countdown(eng::Time::delta_time()); }

void EventActivation::countdown(float dt) {
    if (Triggered) return;
    // Contacts made during the cooldown are still recorded and may arm the zone, but their delay
    // does not run down until the cooldown is over. The frame that uses up the cooldown returns as
    // well.
    if (repeatCooldownCurrent > 0.0f) {
        repeatCooldownCurrent -= dt;
        return;
    }
    if (!Triggering) return;
    if (activationMode == Mode::OnStayXSeconds) {
        // The stay mode needs somebody inside until the end. Objects that are gone or about to go
        // are dropped here, because the countdown must not depend on an exit being reported for
        // them. With nobody left the countdown is cancelled, and the next entry starts again from
        // X.
        std::erase_if(triggeringObjects, [](const eng::Ref<eng::GameObject>& r) { return !r || r->destroy_pending(); });
        if (triggeringObjects.empty()) {
            TimeToActivation = 0.0f;
            Triggering = false;
            return;
        }
    }
    // The second test sees the reduced value, so the zone fires in the frame that reaches zero.
    // With X = 0.5 and frames of 0.2 the rest is 0.3, 0.1, then -0.1, which fires on the third
    // frame. A start value of zero or less fires at once.
    if (TimeToActivation > 0.0f) TimeToActivation -= dt;
    if (TimeToActivation > 0.0f) return;
    Triggering = false;
    Activate();
    if (singleActivation) {
        // The flag makes the update, enter and exit handlers return early if they are still called
        // on this component.
        Triggered = true;
        triggeringObjects.clear();
        game_object().remove_component(this);
        return;
    }
    repeatCooldownCurrent = repeatCooldown;
    // Without this re-arming a repeat needs a new entry. The cooldown is counted before the delay,
    // so X = 2 and a cooldown of 3 give roughly five seconds between activations.
    if (stay_triggered || activationMode == Mode::OnVisibleXSeconds) {
        Triggering = true;
        TimeToActivation = X;
    }
}

void EventActivation::Activate() {
    const eng::Vec2 here = game_object().transform().position();
    // The guarded call keeps a failing template from stopping the wave below.
    if (const eng::GameObject* t = eventPrefabToSpawn.get())
        eng::safe_call("event zone template", [&] { eng::instantiate(*t, here); });
    if (triggeredSpawnWave) {
        LevelSettings* level = LevelSettings::Instance.get();
        if (!level) {
            eng::log_warning("Event zone " + game_object().name() + ": no level to start its wave in");
            return;
        }
        level->waves.AddTriggeredEnemyWave(here, triggeredSpawnWave, -1, level->unique_level_id);
    }
}

void EventActivation::on_trigger_enter(eng::Collider2D& other) {
    if (Triggered) return;
    eng::GameObject* go = forEnemy() ? contact_object<EnemyLogic>(other) : contact_object<PlayerLogic>(other);
    if (!go) return;
    // Recorded even while a countdown runs, since the stay mode counts everybody inside. An object
    // entering with two colliders is listed twice, and each exit takes out one entry, so it stays
    // inside until both have left.
    triggeringObjects.emplace_back(go);
    if (Triggering) return;
    switch (activationMode) {
        case Mode::OnTouch:
        case Mode::OnEnemyTouch:
            Triggering = true;
            // Any value not above zero means no wait: the zone fires at the next countdown that is
            // not held by a cooldown, outside this physics callback.
            TimeToActivation = -1.0f;
            break;
        case Mode::OnStayXSeconds:
        case Mode::AfterXSecondsFromTouch:
        case Mode::AfterXSecondsFromEnemyTouch:
            Triggering = true;
            TimeToActivation = X;
            break;
        case Mode::OnVisibleXSeconds:
            break;
    }
}

// Leaving only updates the list. The stay mode notices an empty list in countdown(); the delayed
// touch modes run on to their activation even when nobody is left.
void EventActivation::on_trigger_exit(eng::Collider2D& other) {
    if (Triggered) return;
    eng::GameObject* go = forEnemy() ? contact_object<EnemyLogic>(other) : contact_object<PlayerLogic>(other);
    if (!go) return;
    for (auto it = triggeringObjects.begin(); it != triggeringObjects.end(); ++it)
        if (it->get() == go) {
            triggeringObjects.erase(it);
            return;
        }
}

void EventActivation::on_became_visible() {
    if (Triggered || activationMode != Mode::OnVisibleXSeconds || Triggering) return;
    Triggering = true;
    TimeToActivation = X;
}

// Time on screen must be unbroken: going out of view discards what was counted, and the next
// appearance waits the full X again.
void EventActivation::on_became_invisible() {
    if (activationMode != Mode::OnVisibleXSeconds || !Triggering) return;
    TimeToActivation = 0.0f;
    Triggering = false;
}

void EventActivation::on_destroy() { triggeringObjects.clear(); }

}  // namespace vexlo
