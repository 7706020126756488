/*
 * Takes authored weapon templates from the engine's store and checks that a clone on the hero
 * costs enemies health, enters the damage statistics and raises damage popups. Each parameter is a
 * template name; the test raises the clone one level at a time and steps level frames and physics
 * itself. The last test needs no level, so it builds a headless engine of its own and looks at the
 * damage popup template.
 */
#include <gtest/gtest.h>

#include "WeaponsFixture.h"
#include "engine/core/Templates.h"
#include "presentation/DamageBehaviour.h"
#include "control/GameObjectPool.h"
#include "foundations/PerformanceOptions.h"

namespace vexlo {
namespace {

using eng::Vec2;

class WeaponTemplatesTest : public testing::WeaponsFixture,
                            public ::testing::WithParamInterface<const char*> {
protected:
    // The pool needs the templates that the base SetUp brings, and it gets its digit template
    // before the first frame that runs with it.
    void SetUp() override {
        WeaponsFixture::SetUp();
        auto pool = eng::GameObject::create("GameObjectPool");
        pool->add_component<GameObjectPool>()->damageNumberTemplate = &engine->templates().get("DamageDigit");
        PerformanceOptions::ShowDamage = true;
        frames(1);
    }
};

// Every authored weapon loads, grows to level 8, fires on the hero and hurts enemies,
// and the hits rise as numbers.
TEST_P(WeaponTemplatesTest, FiresAndHurtsEnemiesAtEveryLevel) {
    eng::GameObject& tpl = engine->templates().get(GetParam());
    auto* proto = tpl.get_component<WeaponController>();
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(proto->max_level(), 8);
    // Gained at its first level, so the first pick of it applies the first level-up.
    EXPECT_EQ(proto->level, 1);
    ASSERT_TRUE(proto->prefab);
    EXPECT_NE(proto->prefab->get_component<ProjectileBehaviour>(), nullptr);

    std::vector<eng::Ref<EnemyLogic>> enemies;
    // Held by Ref, since a killed enemy may be destroyed during the run; the sum below then finds
    // an empty Ref and not a dangling pointer.
    for (Vec2 p : {Vec2{2, 0}, Vec2{-2, 0}, Vec2{0, 2}, Vec2{0, -2}, Vec2{1.5f, 1.5f}, Vec2{3, -3}, Vec2{0, 4.5f}})
        enemies.emplace_back(&enemy_at(p));
    eng::GameObject* go = eng::instantiate(tpl, hero_object);
    auto* w = go->get_component<WeaponController>();
    ASSERT_EQ(w->level, 1);
    float total = 0;
    size_t numbers_seen = 0;
    for (int level = 1; level <= 8; ++level) {
        // The clone starts at level 1, so seven level-ups end at 8. Each level runs 150 frames
        // with 3 s of physics.
        if (level > 1) w->levelup();
        for (int i = 0; i < 150; ++i) {
            frames(1);
            world->simulate(0.02f);
            if (i % 3 == 1) DamageBehaviour::UpdateAll();
            // The peak is kept because popups can be gone again by the last frame.
            numbers_seen = std::max(numbers_seen, DamageBehaviour::alldamages.size());
        }
    }
    // An empty Ref counts as the full 1000 health set by enemy_at; an enemy left with 940 adds 60.
    for (auto& e : enemies) total += e ? 1000.0f - e->hp() : 1000.0f;
    EXPECT_GT(total, 0.0f) << GetParam();
    EXPECT_GT(Statistics::run.weapon_damage[proto->unique_id], 0) << GetParam();
    EXPECT_EQ(w->level, 8);
    EXPECT_GT(numbers_seen, 0u);
}

INSTANTIATE_TEST_SUITE_P(Authored, WeaponTemplatesTest,
                         ::testing::Values("Weapon_Bolt", "Weapon_Orbit", "Weapon_Bomb", "Weapon_Needle", "Weapon_Wave",
                                           "Weapon_Starfall", "Weapon_Chakram", "Weapon_Scatter", "Weapon_Halo",
                                           "Weapon_Meteor", "Weapon_LeafStorm", "Weapon_Lance", "Weapon_Ripple",
                                           "Weapon_Comet"));

TEST(WeaponTemplatesFiles, DamageNumberTemplateResolvesItsDigits) {
    eng::EngineConfig c;
    c.headless = true;
    eng::Engine engine(c);
    eng::GameObject& popup = engine.templates().get(DamageBehaviour::TemplateName);
    auto* d = popup.get_component<DamageBehaviour>();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->digits0to9.size(), 10u);
    for (auto& s : d->digits0to9) EXPECT_TRUE(s.valid());
    ASSERT_EQ(popup.transform().child_count(), 1u);
    EXPECT_NE(popup.transform().child_object(0).get_component<eng::SpriteRenderer>(), nullptr);
}

}  // namespace
}  // namespace vexlo
