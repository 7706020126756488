/*
 * Checks how dropped gems and coins are listed, merged and given a sparkle. A drop registers with
 * the level's DropRegistry, which merges listed drops into bigger ones once a kind has passed its
 * cap; a collected or merged drop is used up and goes back to the pool. Merging must keep the
 * total value, so the tests compare values and counts between the stages. The shine tests step the
 * level through the rounds of a game second and count random draws.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "actors/LootFixture.h"
#include "control/GameLogic.h"
#include "engine/particles/ParticleSystem.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {
namespace {

using Kind = DropRegistry::Kind;

class DropRegistryTest : public testing::LootFixture {};

TEST_F(DropRegistryTest, CompactionMergesOffScreenDropsFirstAndKeepsTheTotal) {
    level->_max_exp_drops = 200;
    std::vector<eng::Ref<CollectibleLogic>> visible;
    for (int i = 0; i < 201; ++i) {
        CollectibleLogic& c = drop(*gem, {static_cast<float>(i % 20), static_cast<float>(i / 20)});
        if (i < 20) {
            c.set_inside_screen(true);
            visible.emplace_back(&c);
        }
    }
    EXPECT_EQ(level->drops.count(Kind::Exp), 201u);  // the cap is passed only by the next one
    drop(*gem, {0, 0});
    // Three groups of 20 merged (V = 20), 141 + 3 left, then the new gem.
    EXPECT_EQ(level->drops.count(Kind::Exp), 145u);
    // 141 single gems, 3 merged ones of 20 and the new gem: 141 + 60 + 1 = 202, the number
    // dropped.
    EXPECT_FLOAT_EQ(level->drops.total_value(Kind::Exp), 202.0f);
    for (auto& r : visible) {
        ASSERT_NE(r.get(), nullptr);
        EXPECT_FALSE(r->isUsedUp()) << "a visible gem was merged while off-screen ones were left";
    }
}

// The cap is checked against the drops already listed, so with a cap of 8 the tenth coin starts
// the merge, when the nine before it are all marked visible.
TEST_F(DropRegistryTest, VisibleDropsAreMergedWhenOffScreenOnesAreNotEnough) {
    level->_max_gold_drops = 8;
    for (int i = 0; i < 10; ++i) drop(*coin, {0, static_cast<float>(i)}, 3.0f).set_inside_screen(true);
    EXPECT_FLOAT_EQ(level->drops.total_value(Kind::Gold), 30.0f);
    EXPECT_LE(level->drops.count(Kind::Gold), 7u);
    EXPECT_GE(level->drops.count(Kind::Gold), 2u);
}

TEST_F(DropRegistryTest, NoExperienceMergingWhileTheHeroAttractsAndNewGemsHomeOnHim) {
    level->_max_exp_drops = 4;
    hero->attracting_exp_duration = 5.0f;
    for (int i = 0; i < 8; ++i) drop(*gem, {3, 0});
    EXPECT_EQ(level->drops.count(Kind::Exp), 8u);
    CollectibleLogic& last = drop(*gem, {3, 0});
    EXPECT_TRUE(last.moving);
    EXPECT_EQ(last.following_gameobject.get(), hero_object);
}

// Three gems pass a cap of 2 but merge nothing; the fourth starts the merge. The template is
// looked up before a gem is used up, and the count of 3 shows that neither the merge nor the
// fourth gem changed the list.
TEST_F(DropRegistryTest, MissingMergedTemplateIsAnErrorBeforeAnythingMerges) {
    level->_max_exp_drops = 2;
    level->drops.exp20prefab.reset();
    for (int i = 0; i < 3; ++i) drop(*gem, {0, 0});
    try {
        drop(*gem, {0, 0});
        FAIL() << "expected the missing template error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "exp20prefab");
    }
    EXPECT_EQ(level->drops.count(Kind::Exp), 3u);
}

// The list is chosen at registration. kept is flagged after drop has registered it and stays with
// the experience; skipped is flagged first and registered by hand, so it joins the magnet in
// Other.
TEST_F(DropRegistryTest, NonAddOrSkippedDropsGoToTheOtherList) {
    eng::GameObject& magnet = pickup("Magnet", PowerUpData::Type::Xp, 0, 11, PowerUpData::Operation::AttractAll);
    drop(magnet, {0, 0});
    CollectibleLogic& kept = drop(*gem, {0, 0});
    kept.skipCompacting = true;
    CollectibleLogic& skipped = *eng::instantiate(*gem)->get_component<CollectibleLogic>();
    skipped.skipCompacting = true;
    level->drops.RegisterCollectable(skipped);
    EXPECT_EQ(level->drops.count(Kind::Other), 2u);
    EXPECT_EQ(level->drops.count(Kind::Exp), 1u);
}

// One coin object goes round collect, release to the pool, reuse and merging: the
// gold on the ground plus the gold collected always equals the gold dropped.
TEST_F(DropRegistryTest, PooledCoinIsCountedOnceAcrossCollectCompactAndReuse) {
    level->_max_gold_drops = 4;
    float dropped = 0.0f;
    // The set catches a coin listed twice, and the sum a coin whose value was lost or counted
    // again.
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        std::set<const CollectibleLogic*> seen;
        for (auto& r : level->drops.drop_gold_objects)
            if (r.get()) {
                EXPECT_TRUE(seen.insert(r.get()).second) << "listed twice";
            }
        EXPECT_FLOAT_EQ(Statistics::run.gold_earned + level->drops.total_value(Kind::Gold), dropped);
    };
    CollectibleLogic& first = drop(*coin, {0, 0});
    dropped += 1;
    first.manage_player_collision(*hero);
    first.manage_player_collision(*hero);  // a second touch in the same step
    EXPECT_FLOAT_EQ(Statistics::run.gold_earned, 1.0f);
    EXPECT_FALSE(first.game_object().active_self());
    check("after the collect");

    CollectibleLogic& again = drop(*coin, {1, 0});
    dropped += 1;
    // It is the same object, so its used-up mark from the first round must be gone for it to count
    // again.
    EXPECT_EQ(&again, &first) << "the pool hands the same coin back";
    check("after the reuse");

    std::vector<eng::Ref<CollectibleLogic>> all;
    // With the reused coin on the ground, the fifth of these finds five listed, passes the cap of
    // 4 and starts a merge.
    for (int i = 0; i < 6; ++i) {
        all.emplace_back(&drop(*coin, {2, static_cast<float>(i)}));
        dropped += 1;
    }
    check("after the merge");
    // Coins taken by the merge wait 0.1 s before going back to the pool: touching one
    // meanwhile gives nothing.
    for (auto& r : all)
        if (CollectibleLogic* c = r.get(); c && c->isUsedUp()) c->manage_player_collision(*hero);
    check("after touching merged coins");
    // Ten frames of 0.02 s outlast the 0.1 s delay.
    frames(10);
    check("after the delayed release");
    // Collecting what is left closes the account: 1 + 1 + 6 = 8 gold dropped and 8 earned.
    level->drops.for_each_gold([&](CollectibleLogic& c) { c.manage_player_collision(*hero); });
    EXPECT_FLOAT_EQ(Statistics::run.gold_earned, dropped);
    EXPECT_FLOAT_EQ(level->drops.total_value(Kind::Gold), 0.0f);
}

class DropShineTest : public testing::LootFixture {
protected:
    void SetUp() override {
        LootFixture::SetUp();
        auto root = std::make_unique<eng::GameObject>("Shine");
        root->transform().set_position({0.0f, 0.25f});  // an offset from the gem
        root->add_component<eng::ParticleSystem>()->main.duration = 0.5f;
        level->drops.exp_shine_effect_go = &engine->templates().add("Shine", std::move(root));
    }
    // Steps the level to the given round of the next game second.
    void step_to_round(int round) {
        // A do loop, so that at least one step is taken: asked for the round it already stands on,
        // it goes on to that round of the next second.
        do level_steps(1);
        while (GameLogic::run.slow_second_update_index != round);
    }
    // A running count, so the difference between two readings is the number of picks made in
    // between.
    uint64_t draws() const { return NetworkLogic::graphics_random.draws(); }
};

// The shine runs once per game second, on the wave round, and makes at most ten
// random picks (one per gem when there are fewer); gems collected meanwhile cost it
// no pick.
TEST_F(DropShineTest, RunsOnTheWaveRoundWithOnePickPerGemUpToTen) {
    struct Case {
        int gems, collected;
        uint64_t picks;
    };
    // The picks are the smaller of ten and the gems left on the ground: 12 gives 10, and 12 with 8
    // collected gives 4.
    for (const Case& c : {Case{0, 0, 0}, Case{3, 0, 3}, Case{12, 0, 10}, Case{12, 8, 4}}) {
        SCOPED_TRACE(::testing::Message() << c.gems << " gems, " << c.collected << " collected");
        level->drops.clear();
        std::vector<CollectibleLogic*> dropped;
        for (int i = 0; i < c.gems; ++i) dropped.push_back(&drop(*gem, {static_cast<float>(i), 0.0f}));
        for (int i = 0; i < c.collected; ++i) dropped[static_cast<size_t>(i)]->manage_player_collision(*hero);
        // Stops just before the wave round, so that the single step after it holds all the picks.
        step_to_round(1);
        const uint64_t before = draws();
        level_steps(1);  // round 2
        EXPECT_EQ(draws() - before, c.picks);
        step_to_round(1);  // the rest of the second draws nothing
        EXPECT_EQ(draws() - before, c.picks);
    }
}

TEST_F(DropShineTest, SparklesIdleGemsOnlyAndTheSparkleGoesWhenItHasPlayed) {
    CollectibleLogic& idle = drop(*gem, {2, 1});
    CollectibleLogic& flying = drop(*gem, {-2, 1});
    flying.moving = true;
    step_to_round(2);
    EXPECT_EQ(flying.shine_object.get(), nullptr) << "a gem on its way home does not shine";
    // The picks are random and may miss the idle gem, so it gets up to eight more seconds.
    for (int second = 0; second < 8 && !idle.shine_object.get(); ++second) step_to_round(2);
    eng::GameObject* s = idle.shine_object.get();
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->transform().position().x, 2.0f);
    EXPECT_FLOAT_EQ(s->transform().position().y, 1.25f);
    frames(30);  // 0.6 s: past the particles' 0.5 s
    EXPECT_EQ(idle.shine_object.get(), nullptr);
}

// There is a single gem, so each shine round lands on it. A stopped sparkle it already has is
// played again and not replaced; an object without a ParticleSystem stays in place and gives a
// warning.
TEST_F(DropShineTest, ReplaysAStoppedSparkleAndReportsOneWithoutParticles) {
    CollectibleLogic& g = drop(*gem, {0, 0});
    eng::GameObject* sparkle = eng::GameObject::create("Sparkle");
    eng::ParticleSystem* ps = sparkle->add_component<eng::ParticleSystem>();
    g.shine_object = sparkle;
    step_to_round(2);
    EXPECT_TRUE(ps->is_playing());
    EXPECT_EQ(g.shine_object.get(), sparkle);

    eng::GameObject* broken = eng::GameObject::create("Broken");
    g.shine_object = broken;
    // Cleared so that the last warning below can only come from this round.
    warnings.clear();
    step_to_round(2);
    EXPECT_EQ(g.shine_object.get(), broken) << "the gem keeps its shine object";
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings.back(), "Unexpected shine_object state");
}

}  // namespace
}  // namespace vexlo
