/*
 * Checks the components that perform an action when a condition is met: TriggeredAction,
 * TimedAction, SpacedAction and EventActivation. Most tests let the action spawn a "Marker" object
 * and count the markers in the scene, so a count is a number of firings. Touches and deaths are
 * mostly reported by calling the handlers directly, and frames() then moves time on by 0.02
 * seconds a frame unless told otherwise. A component gets its fields after it is added and, where
 * its starting point matters, one frame to take it in before the test acts on it. The last test
 * uses the real Level1 with physics instead.
 */
#include <gtest/gtest.h>

#include <memory>

#include "actors/WeaponController.h"
#include "actors/ProjectileBehaviour.h"
#include "control/EventActivation.h"
#include "control/LevelFixture.h"
#include "control/SpacedAction.h"
#include "control/TimedAction.h"
#include "control/TriggeredAction.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {
namespace {

using TT = ActivationTrigger::TriggerType;
using AT = ActivatedAction::ActionType;

class ScriptedActionsTest : public testing::LevelFixture {
protected:
    // The template store takes over the object, and marker keeps a plain pointer to the stored
    // template. That template is not in the scene, so it does not count as a marker itself.
    void SetUp() override {
        LevelFixture::SetUp();
        auto root = std::make_unique<eng::GameObject>("Marker");
        marker = &engine->templates().add("Marker", std::move(root));
    }

    // Objects named "Marker" in the scene: one per firing of a spawning action.
    int markers() {
        // Only root objects are looked at. Those waiting to be destroyed are left out, because
        // they stay in the list until a frame has run and would inflate the count.
        int n = 0;
        for (auto& g : engine->scenes().active_scene().roots())
            if (g->name() == "Marker" && !g->destroy_pending()) ++n;
        return n;
    }
    ActivatedAction spawn_marker() {
        ActivatedAction a;
        a.action_type = AT::Istantiate;
        a.O = marker;
        return a;
    }
    // The new trigger has not taken a step when this returns. Tests that move it or report a touch
    // run one frame first.
    TriggeredAction& trigger_at(TT type, float value1, bool repeat = false, eng::Vec2 at = {}) {
        eng::GameObject* go = eng::GameObject::create("Zone");
        go->transform().set_position(at);
        auto* t = go->add_component<TriggeredAction>();
        t->trigger.type = type;
        t->trigger.value1 = value1;
        t->repeat = repeat;
        t->actions.push_back(spawn_marker());
        return *t;
    }
    // The collider is added on first use and then reused, so that enter and exit calls within a
    // test speak of the same collider.
    eng::Collider2D& hero_collider() {
        if (!hero_collider_) hero_collider_ = hero_object->add_component<eng::CircleCollider2D>();
        return *hero_collider_;
    }
    EnemyLogic& enemy(const std::string& name) {
        eng::GameObject* go = eng::GameObject::create(name);
        auto* e = go->add_component<EnemyLogic>();
        go->add_component<eng::CircleCollider2D>();
        return *e;
    }
    // Asks for the base type, which also finds the circle that enemy() adds.
    static eng::Collider2D& collider_of(EnemyLogic& e) { return *e.game_object().get_component<eng::Collider2D>(); }

    eng::GameObject* marker = nullptr;
    eng::Collider2D* hero_collider_ = nullptr;
};

// The conditions of a trigger, step by step (one fixed step of 0.02 s per frame).
TEST_F(ScriptedActionsTest, TriggerConditionsFireWhenTheirCountdownRunsOut) {
    make_level();
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"distance fires twice in one long step",
         [&] {
             // Moving 2.5 with a distance of 1 fires at 1 and at 2. The countdown goes from 1 to
             // -1.5 and is refilled twice, which leaves 0.5 to travel. The frame before the move
             // lets the trigger note where it starts.
             TriggeredAction& t = trigger_at(TT::TravelledDistance, 1.0f, true);
             frames(1);
             t.game_object().transform().set_position({2.5f, 0.0f});
             frames(1);
             EXPECT_EQ(markers(), 2);
             EXPECT_NEAR(t.trigger.temp_value1, 0.5f, 1e-5f);
         }},
        {"elapsed time repeats every second and waits while paused",
         [&] {
             trigger_at(TT::ElapsedTime, 1.0f, true);
             // 101 frames are 2.02 seconds, just past the second firing; the extra frame keeps
             // rounding from deciding the result.
             frames(101);
             EXPECT_EQ(markers(), 2);
             // A step of zero is what a pause looks like to the trigger: frames go by, but its
             // time stands still. The value is shared static state, so it is put back for the
             // cases that follow.
             GameLogic::process.GamePlayFixedDeltaTime = 0.0f;
             frames(100);
             EXPECT_EQ(markers(), 2);
             GameLogic::process.GamePlayFixedDeltaTime = 0.02f;
         }},
        {"stay for seconds is disarmed on leaving and starts again",
         [&] {
             TriggeredAction& t = trigger_at(TT::OnStayXSeconds, 2.0f);
             frames(1);
             t.on_trigger_enter(hero_collider());
             // 75 frames are 1.5 of the 2 seconds. After leaving and entering again the full 2
             // seconds are due, so 98 frames, 1.96 seconds, are too few and 3 more are enough. Had
             // the earlier time counted, it would have fired long before.
             frames(75);
             t.on_trigger_exit(hero_collider());
             frames(1);
             EXPECT_FALSE(t.Triggering);
             t.on_trigger_enter(hero_collider());
             EXPECT_FLOAT_EQ(t.trigger.temp_value1, 2.0f);
             frames(98);
             EXPECT_EQ(markers(), 0);
             frames(3);
             EXPECT_EQ(markers(), 1);
         }},
        {"player exits fires once everyone has left",
         [&] {
             TriggeredAction& t = trigger_at(TT::OnPlayerExits, 0.0f);
             frames(1);
             t.on_trigger_enter(hero_collider());
             // Standing inside does nothing, however long it lasts; the firing comes with the step
             // after the exit.
             frames(20);
             EXPECT_EQ(markers(), 0);
             t.on_trigger_exit(hero_collider());
             frames(1);
             EXPECT_EQ(markers(), 1);
         }},
        {"a repeating touch waits for its cooldown",
         [&] {
             TriggeredAction& t = trigger_at(TT::OnPlayerTouch, 0.0f, true);
             t.repeatCooldown = 2.0f;
             frames(1);
             t.on_trigger_enter(hero_collider());
             frames(1);
             EXPECT_EQ(markers(), 1);
             t.on_trigger_exit(hero_collider());
             t.on_trigger_enter(hero_collider());
             // The second touch falls into the cooldown and is held back, not lost. At 1.96
             // seconds there is still one marker; five more frames pass the 2 seconds and bring
             // the second.
             frames(98);
             EXPECT_EQ(markers(), 1);
             frames(5);
             EXPECT_EQ(markers(), 2);
         }},
        {"kills count only watched deaths",
         [&] {
             // The value is the number of deaths let through before the firing. With 3, enemy A is
             // the first death and the three later enemies are the second to fourth, of which the
             // last one fires.
             TriggeredAction& t = trigger_at(TT::KillEnemies, 3.0f);
             frames(1);
             EnemyLogic& a = enemy("A");
             EnemyLogic& b = enemy("B");
             t.on_trigger_enter(collider_of(a));
             t.on_trigger_enter(collider_of(b));
             t.on_trigger_exit(collider_of(b));
             b.onDie(b);  // left before dying: not counted
             for (int i = 0; i < 3; ++i) a.onDie(a);
             frames(1);
             EXPECT_EQ(markers(), 0) << "one enemy dies once";
             for (int i = 0; i < 3; ++i) {
                 EnemyLogic& e = enemy("E");
                 t.on_trigger_enter(collider_of(e));
                 e.onDie(e);
             }
             frames(1);
             EXPECT_EQ(markers(), 1) << "the fourth death fires";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zones of earlier cases have to go along with their markers: a repeating trigger left in
        // the scene would keep spawning into the next case's count.
        for (auto& g : engine->scenes().active_scene().roots())
            if (g->name() == "Zone" || g->name() == "Marker") eng::destroy(g.get());
        frames(1);
        c.run();
    }
}

TEST_F(ScriptedActionsTest, AKillTriggerLetsGoOfItsEnemiesWhenItFiresIsRemovedOrDestroyed) {
    make_level();
    struct Case {
        const char* name;
        std::function<void(TriggeredAction&, EnemyLogic&)> end;
    };
    const Case cases[] = {
        {"fired", [](TriggeredAction&, EnemyLogic& second) { second.onDie(second); }},
        {"removed", [](TriggeredAction& t, EnemyLogic&) { t.game_object().remove_component(&t); }},
        {"destroyed", [](TriggeredAction& t, EnemyLogic&) { eng::destroy(&t.game_object()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a value of 0 the first watched death fires, so the "fired" case needs only one.
        TriggeredAction& t = trigger_at(TT::KillEnemies, 0.0f);
        frames(1);
        EnemyLogic& watched = enemy("Watched");
        EnemyLogic& second = enemy("Second");
        t.on_trigger_enter(collider_of(watched));
        t.on_trigger_enter(collider_of(second));
        // The size of onDie is the number of subscribers, so this shows that the trigger listens
        // to both enemies before it ends.
        ASSERT_EQ(watched.onDie.size(), 1u);
        ASSERT_EQ(second.onDie.size(), 1u);
        c.end(t, second);
        frames(2);
        // The enemy that did not die is the telling one: its subscription has to be dropped by the
        // trigger's end, not by its own death.
        EXPECT_EQ(watched.onDie.size(), 0u);
        watched.onDie(watched);  // must not reach a freed trigger
    }
}

TEST_F(ScriptedActionsTest, AMountedWeaponSubscriptionEndsWithTheProjectile) {
    make_level();
    eng::GameObject* shot = eng::GameObject::create("Shot");
    shot->add_component<ProjectileBehaviour>();
    auto* t = shot->add_component<TriggeredAction>();
    t->trigger.type = TT::OnPlayerTouch;
    eng::GameObject* gun = eng::GameObject::create("Gun", shot);
    auto* w = gun->add_component<WeaponController>();
    ActivatedAction a;
    a.action_type = AT::ShootWeapon;
    a.O = gun;
    t->actions = {a};
    frames(1);
    t->on_trigger_enter(hero_collider());
    // The reference is taken before the trigger fires, as the component is gone after the next
    // frame and t may no longer be used.
    eng::Ref<TriggeredAction> once(t);
    frames(1);
    EXPECT_FALSE(once) << "a trigger that fired once removes itself";
    EXPECT_EQ(w->ProjectileFired.size(), 0u) << "a trigger that fired for good watches nothing";
    eng::GameObject* shot2 = eng::GameObject::create("Shot2");
    shot2->add_component<ProjectileBehaviour>();
    auto* t2 = shot2->add_component<TriggeredAction>();
    t2->trigger.type = TT::OnPlayerTouch;
    t2->repeat = true;
    // The action still aims at the first shot's gun. The weapon therefore outlives the second
    // shot, and its subscriber count can be read after that shot is destroyed.
    t2->actions = {a};
    frames(1);
    t2->on_trigger_enter(hero_collider());
    frames(1);
    EXPECT_EQ(w->ProjectileFired.size(), 1u);
    eng::destroy(shot2);
    frames(1);
    EXPECT_EQ(w->ProjectileFired.size(), 0u);
}

TEST_F(ScriptedActionsTest, TimerTextShowsWholeSecondsOrNothing) {
    make_level();
    TriggeredAction& t = trigger_at(TT::AfterXSecondsFromTouch, 5.0f);
    struct Case {
        const char* format;
        float left;
        const char* text;
    };
    // Time left is rounded up, so 2.2 shows as 3, and an empty format gives the bare number. At 0
    // or below the text is empty. In the last format the doubled backslash is a single one in the
    // string; 65 seconds become 01:05.
    const Case cases[] = {{"", 2.2f, "3"}, {"{0}", 0.0f, ""}, {"{0}", -1.0f, ""}, {"{0:mm\\:ss}", 65.0f, "01:05"}};
    for (const Case& c : cases) {
        t.timerFormat = c.format;
        // The countdown is set by hand and no frame runs, so the text depends on this value alone.
        t.trigger.temp_value1 = c.left;
        EXPECT_EQ(t.timer_string(), c.text) << c.format << " " << c.left;
    }
}

TEST_F(ScriptedActionsTest, TimedActionsRepeatExtendAndStayBoundedAtNoPeriod) {
    make_level();
    eng::GameObject* go = eng::GameObject::create("Timer");
    auto* t = go->add_component<TimedAction>();
    t->time_s = 2.0f;
    t->repeat = true;
    t->action = spawn_marker();
    // 210 frames are 4.2 seconds, which holds the firings at 2 and 4 but not the one at 6.
    frames(210);
    EXPECT_EQ(markers(), 2);
    t->countdown_s = 2.0f;
    // Max keeps the longer of the time left and the new time, here 5 out of 2 and 5. Add sums
    // them, so 2 and 5 make 7.
    t->updateTimerOnce(5.0f, TimeAccumulationMode::Max);
    EXPECT_FLOAT_EQ(t->countdown_s, 5.0f);
    t->countdown_s = 2.0f;
    t->updateTimerOnce(5.0f, TimeAccumulationMode::Add);
    EXPECT_FLOAT_EQ(t->countdown_s, 7.0f);

    // A period of 0 fires once a step rather than hanging the step.
    eng::GameObject* zero = eng::GameObject::create("Zero");
    auto* z = zero->add_component<TimedAction>();
    z->time_s = 0.0f;
    z->repeat = true;
    z->action = spawn_marker();
    // Cleared so that the one warning expected is about the timer without a period.
    warnings.clear();
    frames(1);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("TimedAction on Zero"), std::string::npos);
    // The added second delays the next firing. Of the 60 frames, 1.2 seconds, about 50 pass
    // waiting and about 10 fire once each; the bounds of 9 and 11 allow for a step at the edges.
    // The other timer is disabled so that its markers do not mix in.
    z->updateTimerOnce(1.0f, TimeAccumulationMode::Add);
    t->set_enabled(false);
    const int before = markers();
    frames(60);
    EXPECT_LE(markers() - before, 11);
    EXPECT_GE(markers() - before, 9);
}

TEST_F(ScriptedActionsTest, AFadingDestructionLastsItsGameSecondsAtAnyFrameRate) {
    make_level();
    for (float fps : {30.0f, 120.0f}) {
        SCOPED_TRACE(fps);
        eng::GameObject* go = eng::GameObject::create("Fading");
        auto* sprite = go->add_component<eng::SpriteRenderer>();
        auto* t = go->add_component<TimedAction>();
        // The timer runs for 0.1 seconds and X makes the destruction fade over 1 more, so the
        // object should be gone after 1.1 seconds whatever the frame rate.
        t->time_s = 0.1f;
        t->action.action_type = AT::DestroySelf;
        t->action.X = 1.0f;
        eng::Ref<eng::GameObject> ref(go);
        const float dt = 1.0f / fps;
        float elapsed = 0.0f;
        bool half = false;
        // The limit of 3 seconds ends the loop if the object is not destroyed, and the check after
        // it then fails instead of the test hanging.
        while (ref && elapsed < 3.0f) {
            frames(1, dt);
            elapsed += dt;
            // Half of the fade lies at 0.1 + 0.5 seconds. The sprite belongs to the fading object,
            // so it is read only while the reference holds.
            if (!half && elapsed > 0.6f && ref) {
                EXPECT_NEAR(sprite->color.a, 0.5f, 0.1f);
                half = true;
            }
        }
        EXPECT_NEAR(elapsed, 1.1f, 0.1f);
    }
}

TEST_F(ScriptedActionsTest, SpacedActionPerformsOncePerSpaceTravelled) {
    make_level();
    eng::GameObject* go = eng::GameObject::create("Trail");
    auto* s = go->add_component<SpacedAction>();
    s->space_s = 1.0f;
    s->repeat = true;
    s->action = spawn_marker();
    frames(1);
    // A single jump of 2.5 crosses two spaces of 1 and must perform twice in that step, with 0.5
    // left on the count.
    go->transform().set_position({2.5f, 0.0f});
    frames(1);
    EXPECT_EQ(markers(), 2);
    EXPECT_NEAR(s->distance_s, 0.5f, 1e-5f);
}

// Takes over the markers and the hero's collider from the trigger tests and adds a builder for
// zones. The zone spawns its marker through eventPrefabToSpawn instead of an action.
class EventZoneTest : public ScriptedActionsTest {
protected:
    EventActivation& zone(EventActivation::Mode mode, float x) {
        eng::GameObject* go = eng::GameObject::create("Zone");
        auto* z = go->add_component<EventActivation>();
        z->activationMode = mode;
        z->X = x;
        z->eventPrefabToSpawn = marker;
        return *z;
    }
};

TEST_F(EventZoneTest, StayingFiresAfterItsGameSecondsAtAnyFrameRate) {
    make_level();
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        EventActivation& z = zone(EventActivation::Mode::OnStayXSeconds, 3.0f);
        // Markers of the earlier frame rates are still in the scene, so the loop waits for the
        // count to rise instead of waiting for a first marker.
        const int before = markers();
        z.on_trigger_enter(hero_collider());
        const float dt = 1.0f / fps;
        float t = 0.0f;
        while (markers() == before && t < 10.0f) {
            frames(1, dt);
            t += dt;
        }
        // The firing can only land on a frame, so the tolerance grows with the frame length: two
        // frames at 20 per second allow 0.1 seconds, at 144 about 0.014.
        EXPECT_NEAR(t, 3.0f, 2.0f * dt + 0.001f);
    }
}

TEST_F(EventZoneTest, LeavingDisarmsAndARepeatingZoneArmsAgainAfterItsCooldown) {
    make_level();
    EventActivation& z = zone(EventActivation::Mode::OnStayXSeconds, 3.0f);
    z.on_trigger_enter(hero_collider());
    frames(100);
    z.on_trigger_exit(hero_collider());
    frames(1);
    EXPECT_FALSE(z.Triggering);
    z.on_trigger_enter(hero_collider());
    // Two of the three seconds had passed before the exit. Entering again starts from the full 3,
    // not from the 1 that was left.
    EXPECT_FLOAT_EQ(z.TimeToActivation, 3.0f);
    // This zone has just been armed again and would add its own marker to the counts below.
    eng::destroy(&z.game_object());

    EventActivation& r = zone(EventActivation::Mode::OnTouch, 2.0f);
    r.singleActivation = false;
    // No second touch is reported below, so the next firing relies on the zone staying triggered
    // by the first.
    r.stay_triggered = true;
    r.repeatCooldown = 5.0f;
    r.eventPrefabToSpawn = marker;
    const int before = markers();
    r.on_trigger_enter(hero_collider());
    frames(1);
    EXPECT_EQ(markers(), before + 1);
    // 340 frames are 6.8 seconds, just short of the 7 that cooldown and countdown add up to; the
    // 20 frames after them go past it.
    frames(50 * 7 - 10);
    EXPECT_EQ(markers(), before + 1) << "5 s cooldown, then 2 s of countdown";
    frames(20);
    EXPECT_EQ(markers(), before + 2);
}

TEST_F(EventZoneTest, AZoneStartsItsWaveAfterItsTemplateAndTheWaveOutlivesTheZone) {
    make_level();
    EventActivation& z = zone(EventActivation::Mode::OnTouch, 0.0f);
    EnemySpawnWave w;
    w.name = "Ambush";
    w.spawnEvents.emplace_back();
    // The zone holds its wave by shared pointer, so a running wave can keep the record after the
    // zone is gone.
    z.triggeredSpawnWave = std::make_shared<const EnemySpawnWave>(w);
    z.on_trigger_enter(hero_collider());
    frames(3);
    EXPECT_EQ(markers(), 1);
    ASSERT_EQ(level->waves.triggeredSpawnWaves.size(), 1u);
    const Game_Wave& g = *level->waves.triggeredSpawnWaves[0].second;
    // A wave started by a zone is kept apart from the level's own ones: it is not a main wave, and
    // its index of -1 points at no entry in the level's list.
    EXPECT_FALSE(g.is_main);
    EXPECT_EQ(g.wave_index, -1);
    ASSERT_NE(g.data, nullptr);
    EXPECT_EQ(g.data->name, "Ambush") << "the removed zone's record is still there";
}

TEST_F(EventZoneTest, Level1HasAStoneCircleThatWakesItsGuardiansAndTwoScriptedPlaces) {
    eng::PhysicsWorld physics;
    engine->scenes().load_scene_now("Level1");
    ASSERT_NE(LevelSettings::Instance, nullptr);
    LevelSettings& l = *LevelSettings::Instance;
    frames(1);
    eng::Scene& scene = engine->scenes().active_scene();
    for (const char* place : {"Healing Shrine", "Old Cairn"}) {
        eng::GameObject* go = scene.find(place);
        ASSERT_NE(go, nullptr) << place;
        EXPECT_NE(go->get_component<TriggeredAction>(), nullptr) << place;
    }
    auto zones = scene.find_objects_of_type<EventActivation>();
    ASSERT_EQ(zones.size(), 1u);
    ASSERT_NE(zones[0]->triggeredSpawnWave, nullptr);
    const eng::Vec2 stones = zones[0]->game_object().transform().position();
    // The hero is moved onto the stones and the physics world finds the overlap; no handler is
    // called by hand in this test.
    l.hero()->Component::transform().set_position(stones);
    // Registry slots can be empty, hence the null check. Name and distance together keep enemies
    // that the level spawns elsewhere out of the count.
    auto guardians = [&] {
        int n = 0;
        for (size_t i = 0; i < l.registry.all_enemies.slots(); ++i)
            if (EnemyLogic* e = l.registry.all_enemies.slot(i).get())
                if (e->game_object().name() == "Mushroom" &&
                    eng::Vec2::distance(e->game_object().transform().position(), stones) < 7.0f)
                    ++n;
        return n;
    };
    // Two seconds are short of the three needed. With the next 150 frames it is five, enough for
    // the circle to wake and the guardians to rise.
    frames(50 * 2);
    EXPECT_EQ(guardians(), 0) << "three seconds in the circle";
    EXPECT_EQ(scene.find_objects_of_type<EventActivation>().size(), 1u);
    frames(50 * 3);
    EXPECT_GE(guardians(), 5) << "eight rise; the hero's weapon may have slain a few already";
    EXPECT_TRUE(scene.find_objects_of_type<EventActivation>().empty()) << "the circle wakes once";
}

}  // namespace
}  // namespace vexlo
