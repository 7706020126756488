/*
 * Checks how breakable objects take hits, shake, break, drop loot and stay recorded as broken.
 * Most tests place one through crate(), which registers it with the level, then hit it with
 * applyDamage and read the results from the level's drop lists, its destructables registry and
 * Statistics. Breaking is a one-time step: later hits on the same object must change nothing.
 * Effects over time move on only when the test runs frames(), level_steps() or update_effects().
 * The last test loads whole scenes instead and checks their ids.
 */
#include <gtest/gtest.h>

#include "actors/Destructable.h"
#include "actors/FallingController.h"
#include "foundations/NetworkLogic.h"
#include "actors/LootFixture.h"
#include "actors/SimpleGameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/SortingLayers.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

using eng::Vec2;
using FT = EnemyLogic::EnemyFeature::FeatureType;

// Adds a GameLogic to the loot fixture and publishes it as the global instance. Statistics are
// reset before each test, so the tests can compare lifetime counters with absolute numbers.
class DestructableTest : public testing::LootFixture {
protected:
    // The base set-up runs first because the coin template handed to the game comes from it.
    void SetUp() override {
        LootFixture::SetUp();
        game_ = std::make_unique<GameLogic>();
        game_->coin = coin;
        GameLogic::Instance = game_.get();
        Statistics::ResetClassState();
    }
    // Undoes global state in reverse order. The shader switch goes off here because one test turns
    // it on, and the instance pointer is cleared before the GameLogic it points at is destroyed.
    void TearDown() override {
        PerformanceOptions::ShowDestructableShaders = false;
        GameLogic::Instance = nullptr;
        game_.reset();
        LootFixture::TearDown();
    }
    // A placed crate with its id, registered as the level registers the scene's.
    Destructable& crate(int hp, int64_t id, const std::function<void(Destructable&)>& configure = {}) {
        auto* go = eng::GameObject::create("Crate" + std::to_string(id));
        go->set_tag("Destructable");
        go->add_component<eng::SpriteRenderer>();
        auto* d = go->add_component<Destructable>();
        d->max_hp = hp;
        d->MyInstanceId = id;
        d->unique_id = 40;
        // The caller's changes go in before the first frame runs, so armour, features and drop set
        // are in place when the object first updates. Registration follows that frame.
        if (configure) configure(*d);
        frames(1);
        level->destructables.add(*d);
        return *d;
    }
    // Counts only the entries that DropRegistry::live accepts, so a coin still listed but no
    // longer live does not add to the number.
    size_t coins() const {
        size_t n = 0;
        for (auto& c : level->drops.drop_gold_objects) n += DropRegistry::live(c.get()) ? 1 : 0;
        return n;
    }
    // A drop set whose single entry has a 100 percent chance and names the template to drop. If
    // the set is rolled its drop must appear, so a missing drop shows that no roll took place.
    static std::shared_ptr<DropSet> always(eng::GameObject& t) {
        auto s = std::make_shared<DropSet>();
        DropData d;
        d.prefab = t.name();
        d.percent_chance = 100;
        s->drops = {d};
        return s;
    }
    std::unique_ptr<GameLogic> game_;
};

// A hit that would use up the hit points leaves 1 as long as the object had more than 1 before it.
// In the last row 10 - 9 is exactly 1, so the protection is spent: 0.5 more leaves 0.5 and the
// next 0.5 breaks it.
TEST_F(DestructableTest, LastHitLeavesOneHitPointAndTheNextHitBreaks) {
    struct Case {
        int max_hp;
        std::vector<float> hits;
        std::vector<float> hp_after;  // 0: broken
    };
    const Case cases[] = {
        {10, {10, 1}, {1, 0}},     // the hit to nothing leaves 1; any next hit breaks
        {10, {3, 30}, {7, 1}},     // from 7 a hit of 30 still leaves 1
        {1, {5}, {0}},             // 1 hit point is not above 1: breaks at once
        {10, {9, 0.5f, 0.5f}, {1, 0.5f, 0}},
    };
    // Each crate takes the next id, from 101 on, because crates of earlier cases may still be
    // registered in the same level.
    int64_t id = 100;
    for (const Case& c : cases) {
        Destructable& d = crate(c.max_hp, ++id);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            d.applyDamage(c.hits[i], false, {1, 0}, false, 0);
            // Hit points below zero are read as 0, the table's mark for broken.
            EXPECT_FLOAT_EQ(std::max(d.hp(), 0.0f), c.hp_after[i]) << c.max_hp << " hit " << i;
            EXPECT_EQ(d.is_alive(), c.hp_after[i] > 0) << c.max_hp << " hit " << i;
        }
    }
}

// Armour 2 comes off each hit. The push of 5 takes 10 to 7 and the next 5 takes it to 4; the first
// 50 is held at 1 and the second breaks the crate. The three hits that were neither absorbed nor
// pushes give the three coins.
TEST_F(DestructableTest, EveryHitPastTheArmourThrowsOneCoinButPushesAndAbsorbedHitsNone) {
    Destructable& d = crate(10, 7, [](Destructable& x) { x.phisical_armor = 2; });
    EXPECT_EQ(d.applyDamage(2, false, {}, false, 0), 0.0f);  // absorbed: nothing at all
    EXPECT_EQ(coins(), 0u);
    EXPECT_FALSE(d.CheckNeedUpdate());
    d.applyDamage(5, false, {}, true, 0);  // an enemy pressing: no shake, no coin
    EXPECT_EQ(coins(), 0u);
    EXPECT_FALSE(d.shaking);
    d.applyDamage(5, false, {}, false, 0);
    EXPECT_EQ(coins(), 1u);
    d.applyDamage(50, false, {}, false, 0);  // left at 1
    d.applyDamage(50, false, {}, false, 0);  // the breaking hit throws its coin too
    EXPECT_FALSE(d.is_alive());
    EXPECT_EQ(coins(), 3u);
    // Each coin arcs out of the crate, landing near its foot.
    for (auto& c : level->drops.drop_gold_objects) {
        auto* fall = c->game_object().get_component<FallingController>();
        ASSERT_TRUE(fall);
        EXPECT_NEAR(fall->targetHeight, 0.0f, 0.5f);
        // The sideways speed is tested by size alone, since a coin may fly to either side.
        EXPECT_GE(std::fabs(fall->startingspeed.x), 1.0f);
        EXPECT_LE(std::fabs(fall->startingspeed.x), 2.0f);
        EXPECT_GE(fall->startingspeed.y, 2.0f);
        // They land on our background layer under the design's name for it.
        EXPECT_EQ(eng::SortingLayers::order_of(fall->SortingLayerAfterFalling),
                  eng::SortingLayers::order_of("Background"));
    }
}

// The crate has 1 hit point, so the first push already breaks it. Its id leaves the lookup but
// stays in the broken list, and the statistic is kept under unique_id 40, not under the instance
// id 42.
TEST_F(DestructableTest, BreakingRollsTheDropSetOnceRecordsTheIdAndCountsOnce) {
    Destructable& d = crate(1, 42, [this](Destructable& x) { x.dropSet = always(*gem); });
    // The draw counter is compared with its value just before the hit, so draws made earlier do
    // not matter.
    const uint64_t before = NetworkLogic::drops_random.draws();
    d.applyDamage(5, false, {}, true, 0);  // a push: no coin, so the break's one draw only
    EXPECT_EQ(NetworkLogic::drops_random.draws(), before + 1);
    EXPECT_EQ(level->drops.drop_exp_objects.size(), 1u);
    EXPECT_EQ(level->destructables.broken_ids(), std::vector<int64_t>{42});
    EXPECT_EQ(level->destructables.find(42), nullptr);
    EXPECT_EQ(Statistics::lifetime.total_destructable_destroyed_by_id[40], 1);
    // Hit again while it still stands (dissolving, or before the removal): nothing.
    EXPECT_EQ(d.applyDamage(5, false, {}, false, 0), 0.0f);
    // A direct call to die() must be ignored as well, not only damage that arrives through
    // applyDamage.
    d.die({});
    EXPECT_EQ(level->drops.drop_exp_objects.size(), 1u);
    EXPECT_EQ(coins(), 0u);
    EXPECT_EQ(level->destructables.broken_ids().size(), 1u);
    EXPECT_EQ(Statistics::lifetime.total_destructable_destroyed_by_id[40], 1);
}

TEST_F(DestructableTest, DissolvingObjectIsNotBrokenAgainAndFadesBeforeItGoes) {
    PerformanceOptions::ShowDestructableShaders = true;
    Destructable& d = crate(1, 9, [this](Destructable& x) {
        EnemyLogic::EnemyFeature shader;
        shader.type = FT::DeathShader;
        shader.value1 = 0.5f;
        x.features = {shader};
        x.dropSet = always(*gem);
    });
    // This reference can still be asked after the object is destroyed, when d no longer refers to
    // anything.
    eng::Ref<eng::GameObject> go(&d.game_object());
    d.applyDamage(3, false, {}, false, 0);
    ASSERT_EQ(level->destructables.DestructableToUpdateDieFeaturesFixed.size(), 1u);
    level_steps(10);
    // Ten steps take 0.4 off the alpha. At that even rate of 0.04 a step the whole fade needs 25
    // steps, so the object is still standing when it is hit again below.
    EXPECT_NEAR(d.sprite_renderer()->color.a, 0.6f, 1e-4f);
    EXPECT_NEAR(d.sprite_renderer()->integrity, 0.6f, 1e-4f);  // the noise dissolve with it
    EXPECT_EQ(d.applyDamage(3, false, {}, false, 0), 0.0f);
    EXPECT_EQ(level->drops.drop_exp_objects.size(), 1u);
    EXPECT_EQ(level->destructables.broken_ids().size(), 1u);
    frames(30);
    EXPECT_FALSE(go.get());
    level_steps(1);
    EXPECT_TRUE(level->destructables.DestructableToUpdateDieFeaturesFixed.empty());
}

TEST_F(DestructableTest, ShakeAmplitudeGrowsWithTheHitUpToHalfATileAndIsNotRestarted) {
    struct Case {
        float hit, amplitude;
    };
    for (Case c : {Case{30, 0.3f}, Case{80, 0.5f}, Case{5, 0.05f}}) EXPECT_FLOAT_EQ(Destructable::shake_amplitude_for(c.hit), c.amplitude);
    // With 1000 hit points neither hit can break the object, so only the effects are at work.
    Destructable& d = crate(1000, 5);
    d.transform().set_position({3, 4});
    d.applyDamage(30, false, {}, false, 0);
    EXPECT_FLOAT_EQ(d.shake_amplitude, 0.3f);
    ASSERT_EQ(level->destructables.DestructableToUpdate.size(), 1u);
    level->destructables.update_effects();
    level->destructables.update_effects();
    d.applyDamage(80, false, {}, false, 0);  // flashes again, the shake runs on
    EXPECT_FLOAT_EQ(d.shake_amplitude, 0.3f);
    // The second hit sets the flash counter back to 0 but leaves the shake at its second frame
    // with its first amplitude, although a hit of 80 alone would shake harder.
    EXPECT_EQ(d.shake_duration, 2);
    EXPECT_EQ(d.flash_duration, 0);
    // Seven updates bring the shake to its ninth frame, the last one at which the object is still
    // out of place.
    for (int i = 0; i < 7; ++i) level->destructables.update_effects();
    EXPECT_NE(d.transform().position().x, 3.0f);
    level->destructables.update_effects();  // the shake's tenth frame: back in place
    EXPECT_FALSE(d.shaking);
    EXPECT_FLOAT_EQ(d.transform().position().x, 3.0f);
    EXPECT_FLOAT_EQ(d.transform().position().y, 4.0f);
    // The flash began again two updates after the shake, so it outlasts it. The object has to stay
    // in the update list until both are over and its colour is restored.
    for (int i = 0; i < 3; ++i) level->destructables.update_effects();
    EXPECT_EQ(d.sprite_renderer()->color, d.defaultColor);
    EXPECT_TRUE(level->destructables.DestructableToUpdate.empty());
}

TEST_F(DestructableTest, ParticleChildrenBurstAroundTheHitDirection) {
    // The rotation is the hit's angle less half the arc, which centres the arc on the hit: 0 - 45
    // is -45 for a hit to the right, and 90 - 30 is 60 for one straight up.
    EXPECT_FLOAT_EQ(Destructable::burst_rotation({1, 0}, 90), -45.0f);
    EXPECT_FLOAT_EQ(Destructable::burst_rotation({0, 1}, 60), 60.0f);
    Destructable& d = crate(1, 11);
    auto* debris = eng::GameObject::create("Debris");
    auto* ps = debris->add_component<eng::ParticleSystem>();
    ps->shape.arc = 90;
    // The child joins after crate() has run its first frame and starts inactive, so breaking must
    // find it at that moment, detach it, switch it on and play it.
    debris->transform().set_parent(&d.transform(), false);
    debris->set_active(false);
    d.applyDamage(3, false, {1, 0}, false, 0);
    EXPECT_EQ(debris->transform().parent(), nullptr);
    EXPECT_TRUE(debris->active_self());
    EXPECT_TRUE(ps->is_playing());
    EXPECT_FLOAT_EQ(ps->shape.rotation, -45.0f);
}

// Removal by id on restoring a run takes a different path from a break by damage: the death spawn
// appears, but there is no coin, no drop roll and no count in the statistics.
TEST_F(DestructableTest, RestoredRunRemovesBrokenObjectsWithDebrisOnlyAndKeepsTheirIds) {
    auto debris = std::make_unique<eng::GameObject>("Splinters");
    // The template store takes ownership here. The reference it returns is what the feature points
    // at below, as the local pointer is empty after the move.
    eng::GameObject& splinters = engine->templates().add("Splinters", std::move(debris));
    Destructable& d = crate(5, 77, [&](Destructable& x) {
        EnemyLogic::EnemyFeature spawn;
        spawn.type = FT::DeathSpawn;
        spawn.value3 = &splinters;
        x.features = {spawn};
        x.dropSet = always(*gem);
    });
    eng::Ref<eng::GameObject> go(&d.game_object());
    level->destructables.DestroyDestructableWithId(77);
    frames(1);
    EXPECT_FALSE(go.get());
    EXPECT_TRUE(engine->scenes().active_scene().find("Splinters"));
    EXPECT_EQ(coins(), 0u);
    EXPECT_TRUE(level->drops.drop_exp_objects.empty());
    EXPECT_EQ(Statistics::lifetime.total_destructable_destroyed_by_id[40], 0);
    // A snapshot taken after the restore still lists it.
    EXPECT_EQ(level->destructables.broken_ids(), std::vector<int64_t>{77});
}

// Scenes whose breakable objects (or simple map objects) repeat an id or have none.
TEST_F(DestructableTest, SceneWithRepeatedOrZeroInstanceIdsFailsToLoadNamingTheObjects) {
    // Builds the JSON of a scene object with a single component, which carries the instance id.
    auto object = [](const std::string& name, const char* type, int64_t id) {
        return nlohmann::json{{"name", name}, {"components", {{{"type", type}, {"MyInstanceId", id}}}}};
    };
    struct Case {
        nlohmann::json objects;
        // Texts that must all occur in the error message, so that whoever edits the scene can find
        // the objects at fault.
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {{object("Crate", "Destructable", 3), object("Crate copy", "Destructable", 3)}, {"Crate", "Crate copy", "3"}},
        {{object("Barrel", "Destructable", 0)}, {"Barrel", "0"}},
        {{object("Gift", "SimpleGameObject", 8), object("Gift 2", "SimpleGameObject", 8)}, {"Gift", "Gift 2", "8"}},
        {{object("Pot", "Destructable", 0)}, {"Pot"}},
    };
    for (const Case& c : cases) {
        engine->scenes().set_scene_source([&](const std::string&, std::string& file) {
            file = "Broken.json";
            return nlohmann::json{{"objects", c.objects}};
        });
        try {
            engine->scenes().load_scene_now("Broken");
            // Reached only when the load did not throw, which is itself the failure. Exceptions
            // other than DataError are not caught here.
            ADD_FAILURE() << c.objects.dump();
        } catch (const eng::DataError& e) {
            for (const std::string& n : c.named) EXPECT_NE(std::string(e.what()).find(n), std::string::npos) << e.what();
        }
    }
    // Distinct ids load; a destructable and a simple object may share one.
    engine->scenes().set_scene_source([&](const std::string&, std::string&) {
        return nlohmann::json{{"objects",
                               {object("A", "Destructable", 1), object("B", "Destructable", 2), object("C", "SimpleGameObject", 1)}}};
    });
    EXPECT_NO_THROW(engine->scenes().load_scene_now("Fine"));
}

}  // namespace
}  // namespace vexlo
