/*
 * Checks how pooled objects are handed out, taken back and cleared away. Two kinds of pool are
 * covered: queues tied to a template, and pools found by a key that exist as long as owners are
 * registered for them. The last test reaches the keyed pools through a spawn event, which
 * registers when it starts and withdraws when it finishes. Destruction takes effect as the engine
 * is stepped, so steps stand between a release or destroy and the count that follows.
 */
#include <gtest/gtest.h>

#include <memory>

#include "actors/EnemyLogic.h"
#include "control/Game_EnemySpawnEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "control/GameObjectPool.h"
#include "presentation/ParticleBehaviour.h"

namespace vexlo {
namespace {

// Sets up a headless engine with a manual clock, one pool in the scene and a Coin template. The
// template registry owns the template, and coin and pool are plain pointers that are valid until
// TearDown destroys the engine.
class GameObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::EngineConfig c;
        c.headless = true;
        c.clock = std::make_shared<eng::ManualClock>();
        engine = std::make_unique<eng::Engine>(c);
        pool = eng::GameObject::create("Pool")->add_component<GameObjectPool>();
        auto t = std::make_unique<eng::GameObject>("Coin");
        t->transform().set_local_position({1, 2});
        t->transform().set_local_scale({2, 2});
        coin = &engine->templates().add("Coin", std::move(t));
        pool->goldCoinTemplate = coin;
        // Keeps warnings only. The callback captures this, so TearDown has to remove it before the
        // fixture is gone.
        sink = eng::add_log_sink([this](eng::LogLevel l, const std::string& m) {
            if (l == eng::LogLevel::Warning) warnings.push_back(m);
        });
    }
    void TearDown() override {
        eng::remove_log_sink(sink);
        engine.reset();
    }
    // Leaves out objects already marked for destruction and looks at roots alone, so a copy with a
    // parent is not counted.
    size_t live_named(const std::string& name) {
        size_t n = 0;
        for (auto& r : engine->scenes().active_scene().roots())
            if (r->name() == name && !r->destroy_pending()) ++n;
        return n;
    }
    std::unique_ptr<eng::Engine> engine;
    GameObjectPool* pool = nullptr;
    eng::GameObject* coin = nullptr;
    std::vector<std::string> warnings;
    int sink = 0;
};

TEST_F(GameObjectPoolTest, FixedQueuesReuseReleasedObjectsAndSkipDestroyedOnes) {
    ASSERT_EQ(GameObjectPool::SharedInstance(), pool);
    eng::GameObject* a = pool->GetPooledCoin();
    ASSERT_NE(a, coin);
    pool->ReleaseGoldCoin(a);
    EXPECT_FALSE(a->active_self());
    EXPECT_EQ(pool->GetPooledCoin(), a);
    EXPECT_TRUE(a->active_self());
    // The queue is empty again because a is in use, so b is a new copy. Both are then released,
    // with a in front.
    eng::GameObject* b = pool->GetPooledCoin();
    pool->ReleaseGoldCoin(a);
    pool->ReleaseGoldCoin(b);
    eng::destroy(a);
    engine->step_frame(0.02f);
    // The destroyed a is passed over and dropped, so b comes out and the queue ends up empty.
    EXPECT_EQ(pool->GetPooledCoin(), b);
    EXPECT_EQ(pool->queued(*coin), 0u);
}

TEST_F(GameObjectPoolTest, PrewarmedTemplateQueuesHandOutTheirCopiesBeforeMakingNewOnes) {
    auto t = std::make_unique<eng::GameObject>("Spark");
    eng::GameObject& spark = engine->templates().add("Spark", std::move(t));
    pool->prewarm(spark, 3);
    // The number is a target, not an addition: with 3 copies waiting, asking for 2 adds none.
    pool->prewarm(spark, 2);  // already holds more
    EXPECT_EQ(pool->queued(spark), 3u);
    EXPECT_EQ(live_named("Spark"), 3u);
    std::vector<eng::GameObject*> taken;
    for (int i = 0; i < 4; ++i) taken.push_back(pool->take(spark));
    EXPECT_EQ(pool->queued(spark), 0u);
    EXPECT_EQ(live_named("Spark"), 4u) << "the fourth is new";
    for (auto* go : taken) EXPECT_TRUE(go->active_self());
    auto* holder = eng::GameObject::create("Holder");
    // Gives the copy a parent to show that give_back detaches it as well as switching it off.
    taken[0]->transform().set_parent(&holder->transform());
    pool->give_back(spark, taken[0]);
    EXPECT_FALSE(taken[0]->active_self());
    EXPECT_EQ(taken[0]->parent(), nullptr);
    EXPECT_EQ(pool->queued(*coin), 0u) << "each template has its own queue";
    EXPECT_EQ(pool->take(spark), taken[0]);
}

TEST_F(GameObjectPoolTest, KeyedPoolsLiveWhileOwnersRemainAndEmptyOnePerFrame) {
    int owner_a = 0, owner_b = 0;
    pool->CreateDynamicPool(&owner_a, "Bolt");
    // Registering the same owner twice counts twice, so the pool survives the first withdrawal
    // below and goes with the second.
    pool->CreateDynamicPool(&owner_a, "Bolt");
    std::vector<eng::GameObject*> made;
    for (int i = 0; i < 3; ++i) made.push_back(pool->GetFromDynamicPool("Bolt", *coin));
    for (auto* m : made) pool->ReleaseObjectToDynamicPool("Bolt", m);
    eng::GameObject* again = pool->GetFromDynamicPool("Bolt", *coin);
    // First in, first out: made[0] was released first and is handed out first.
    EXPECT_EQ(again, made[0]);
    EXPECT_EQ(again->name(), "Coin");
    EXPECT_EQ(again->transform().local_position(), (eng::Vec2{1, 2}));
    pool->ReleaseObjectToDynamicPool("Bolt", again);
    pool->MarkDynamicPoolNotNeeded("Bolt", &owner_b);  // never registered: nothing withdrawn
    pool->MarkDynamicPoolNotNeeded("Bolt", &owner_a);
    EXPECT_TRUE(pool->HasPool("Bolt"));
    EXPECT_TRUE(warnings.empty());
    pool->MarkDynamicPoolNotNeeded("Bolt", &owner_a);
    // The key is gone at once, but its three idle copies are destroyed one per step: 2, 1, then 0
    // remain.
    EXPECT_FALSE(pool->HasPool("Bolt"));
    engine->step_frame(0.02f);
    EXPECT_EQ(live_named("Coin"), 2u);
    engine->step_frame(0.02f);
    EXPECT_EQ(live_named("Coin"), 1u);
    engine->step_frame(0.02f);
    EXPECT_EQ(live_named("Coin"), 0u);
    // Without a pool: a fresh copy with a warning, and a release destroys.
    eng::GameObject* loose = pool->GetFromDynamicPool("Bolt", *coin);
    EXPECT_EQ(loose->name(), "Coin");
    pool->ReleaseObjectToDynamicPool("Bolt", loose);
    EXPECT_TRUE(loose->destroy_pending());
    // One warning comes from the request and one from the release, as both find no pool for the
    // key.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "No dinamic pool matches \"Bolt\"");
}

TEST_F(GameObjectPoolTest, SpawnEventsRegisterForTheirEnemiesDeathParticles) {
    auto burst = std::make_unique<eng::GameObject>("Burst");
    auto* pb = burst->add_component<ParticleBehaviour>();
    // Three entries give three registrations in the dirt pool, although they all point to the same
    // template.
    for (int i = 0; i < 3; ++i) pb->spritePrefab.push_back(coin);
    eng::GameObject& burst_t = engine->templates().add("Burst", std::move(burst));
    auto bat = std::make_unique<eng::GameObject>("Bat");
    auto* e = bat->add_component<EnemyLogic>();
    EnemyLogic::EnemyFeature f;
    f.type = EnemyLogic::EnemyFeature::FeatureType::DeathSpawn;
    // Links the enemy to the burst: the event has to follow the prefab's death feature to this
    // template to find out which pools are needed.
    f.value3 = &burst_t;
    e->features = {f};
    EnemySpawnEvent data;
    data.enemyPrefab = &engine->templates().add("Bat", std::move(bat));
    Game_EnemySpawnEvent ev(&data, {0, 0});
    ev.Start();
    EXPECT_TRUE(ev.started);
    ASSERT_TRUE(pool->HasPool(GameObjectPool::ParticleCannonPoolKey));
    EXPECT_EQ(pool->dinamicPools[GameObjectPool::ParticleDirtPoolKey]->registeredOwners.size(), 3u);
    // Withdraws the registrations made by Start; with no owner left, both pools disappear.
    ev.Finish();
    EXPECT_FALSE(pool->HasPool(GameObjectPool::ParticleCannonPoolKey));
    EXPECT_FALSE(pool->HasPool(GameObjectPool::ParticleDirtPoolKey));
}

}  // namespace
}  // namespace vexlo
