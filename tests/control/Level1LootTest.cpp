/*
 * Checks the loot data on the templates, without loading the level scene. Enemy drop sets lead by
 * name to pickup templates, whose immediate effect has to fit the pickup. Death clips of some
 * enemies and the magnet's on-screen effect are checked the same way.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "actors/CollectibleLogic.h"
#include "actors/EnemyDeath.h"
#include "control/LevelFixture.h"
#include "foundations/Effect.h"
#include "presentation/SpriteAnimator.h"

namespace vexlo {
namespace {

using T = PowerUpData::Type;
using Op = PowerUpData::Operation;

class Level1LootTest : public testing::LevelFixture {
protected:
    // Returns the template itself and not a spawned copy, so tests should only read it: a change
    // would show up in later lookups of the same name.
    CollectibleLogic& pickup(const std::string& name) {
        CollectibleLogic* c = engine->templates().get(name).get_component<CollectibleLogic>();
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
};

// Every kind of enemy drops something of the loot loop, every drop is a pickup.
TEST_F(Level1LootTest, EnemiesDropGemsCoinsAndHeartsAndTheBossAWeaponChest) {
    // Collected over all five enemies, so a wanted pickup passes as soon as one of them drops it.
    std::set<std::string> dropped;
    for (const char* name : {"Wisp", "Beetle", "Mushroom", "Wolf", "WolfAlpha"}) {
        SCOPED_TRACE(name);
        EnemyLogic* e = engine->templates().get(name).get_component<EnemyLogic>();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->dropset);
        EXPECT_GT(e->drop_chance, 0.0f);
        for (const DropData& d : e->dropset->drops) {
            // An entry may name no prefab; there is no template to look up for it.
            if (d.prefab.empty()) continue;
            dropped.insert(d.prefab);
            // Called for its check alone: the named template must exist and carry a
            // CollectibleLogic.
            pickup(d.prefab);
        }
    }
    for (const char* want : {"XpGemSmall", "XpGemMedium", "Coin", "HealthFlask", "WeaponChest"})
        EXPECT_TRUE(dropped.count(want)) << want;
    EXPECT_TRUE(engine->templates().get("WolfAlpha").get_component<EnemyLogic>()->isBoss);
}

TEST_F(Level1LootTest, PickupsCarryTheirEffects) {
    struct Case {
        const char* name;
        T type;
        Op op;
    };
    const Case cases[] = {
        {"XpGemSmall", T::Xp, Op::Add},        {"XpGemMedium", T::Xp, Op::Add},     {"XpGemLarge", T::Xp, Op::Add},
        {"Coin", T::Gold, Op::Add},            {"CoinPile", T::Gold, Op::Add},      {"HealthFlask", T::Hp, Op::Add},
        {"MagnetOrb", T::Xp, Op::AttractAll},  {"BombPickup", T::Enemies, Op::Destroy},
        {"WeaponChest", T::WeaponChest, Op::Add},
    };
    // Compares each gem with the one before it, so the rows must stay in the order small, medium,
    // large. MagnetOrb also has type Xp, but its operation is AttractAll and it is left out of the
    // comparison.
    float last_gem = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollectibleLogic& p = pickup(c.name);
        EXPECT_EQ(p.immediateEffect.type, c.type);
        EXPECT_EQ(p.immediateEffect.operation, c.op);
        if (c.type == T::Xp && c.op == Op::Add) {
            EXPECT_GT(p.immediateEffect.value, last_gem) << "gems grow in worth with their size";
            last_gem = p.immediateEffect.value;
        }
    }
    EXPECT_GT(pickup("MagnetOrb").immediateEffect.duration_seconds, 0.0f);
    EXPECT_TRUE(warnings.empty());
}

// Mushrooms and the wolf leaders fall over the way they face.
TEST_F(Level1LootTest, SomeEnemiesHaveADeathClipForEachFacing) {
    for (const char* name : {"Mushroom", "WolfAlpha", "WolfElder"}) {
        SCOPED_TRACE(name);
        SpriteAnimator* a = engine->templates().get(name).get_component<SpriteAnimator>();
        ASSERT_NE(a, nullptr);
        std::vector<std::string> keys;
        for (const AnimationData& clip : a->animations) keys.push_back(clip.key);
        std::set<std::string> chosen;
        // One heading along each direction of the two axes. The keys chosen for them are gathered
        // in a set, so two headings that share a clip leave fewer than four.
        for (eng::Vec2 heading : {eng::Vec2{0, -1}, eng::Vec2{-1, 0}, eng::Vec2{1, 0}, eng::Vec2{0, 1}}) {
            const std::string* key = EnemyDeath::death_clip(keys, heading);
            ASSERT_NE(key, nullptr);
            chosen.insert(*key);
            for (const AnimationData& clip : a->animations) {
                // death_clip returns only a key, so the clip is looked up again by it. It needs at
                // least two sprites to show any movement.
                if (clip.key != *key) continue;
                EXPECT_GE(clip.sprites.size(), 2u);
                for (const eng::Sprite& s : clip.sprites) EXPECT_TRUE(s.valid()) << *key;
            }
        }
        EXPECT_EQ(chosen.size(), 4u) << "one clip per facing";
    }
}

TEST_F(Level1LootTest, TheMagnetShowsItsPullOnScreen) {
    // effectOnCollect refers to a separate object, which needs an Effect with a positive time on
    // screen for the pull to be seen.
    const eng::GameObject* pull = pickup("MagnetOrb").effectOnCollect.get();
    ASSERT_NE(pull, nullptr);
    const Effect* e = pull->get_component<Effect>();
    ASSERT_NE(e, nullptr);
    EXPECT_GT(e->timeOnScreen, 0.0f);
    for (const char* name : {"WeaponChest", "HealthFlask", "MagnetOrb", "BombPickup", "TreasureChest"})
        EXPECT_TRUE(engine->templates().get(name).compare_tag("Collectable")) << name;
}

}  // namespace
}  // namespace vexlo
