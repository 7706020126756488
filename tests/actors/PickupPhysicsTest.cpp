// Drops collected through real physics: the hero's kinematic solid body on "Player",
// a drop's dynamic trigger on "Pickup", reports delivered by the world's step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actors/LootFixture.h"
#include "control/Statistics.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {
namespace {

using eng::Vec2;
using T = PowerUpData::Type;

class PickupPhysicsTest : public testing::LootFixture {
protected:
    void SetUp() override {
        LootFixture::SetUp();
        world = std::make_unique<eng::PhysicsWorld>();
        hero_object->set_layer(eng::layer_from_name("Player"));
        hero_object->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
        hero_object->add_component<eng::CircleCollider2D>()->set_radius(0.35f);
        hero->pickup_range = hero->pickup_range_c = 2.5f;
        hero->next_exp = 1000000;  // no level-up offer
        frames(1);
    }
    void TearDown() override {
        LootFixture::TearDown();
        world.reset();
    }
    // Fixed steps as the game runs them: the world first, then the frame's hooks.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            world->simulate(0.02f);
            frames(1);
        }
    }
    eng::Ref<CollectibleLogic> dropped(const eng::GameObject& t, Vec2 at) {
        eng::GameObject* go = level->drops.create_drop(t, at, -1.0f);
        return eng::Ref<CollectibleLogic>(go->get_component<CollectibleLogic>());
    }
    // Gone once collected (destroyed, or back in its pool).
    static bool collected(const eng::Ref<CollectibleLogic>& d) { return !d.get() || d.get()->used_for_good(); }
    std::unique_ptr<eng::PhysicsWorld> world;
};

TEST_F(PickupPhysicsTest, OverlappingDropsFlyToTheHeroAndAreCollected) {
    for (eng::GameObject* t : {gem, coin}) {
        t->set_layer(eng::layer_from_name("Pickup"));
        t->get_component<CollectibleLogic>()->mode = CollectibleLogic::CollectMode::animated_exp;
        t->get_component<CollectibleLogic>()->pickup_range_influence = 1.0f;
    }
    const eng::Ref<CollectibleLogic> g = dropped(*gem, {0.22f, 0.0f});
    const eng::Ref<CollectibleLogic> c = dropped(*coin, {0.0f, -1.5f});  // inside the pickup range only
    const float exp_before = hero->exp;
    steps(60);
    EXPECT_TRUE(collected(g));
    EXPECT_TRUE(collected(c));
    EXPECT_FLOAT_EQ(hero->exp, exp_before + 1.0f);
    EXPECT_FLOAT_EQ(Statistics::run.gold_earned, 1.0f);
}

TEST_F(PickupPhysicsTest, Level1GemsAndCoinsAreCollected) {
    struct Case {
        const char* name;
        T type;
    };
    for (const Case& k : {Case{"XpGemSmall", T::Xp}, Case{"Coin", T::Gold}}) {
        SCOPED_TRACE(k.name);
        const float exp_before = hero->exp;
        const float gold_before = Statistics::run.gold_earned;
        const eng::Ref<CollectibleLogic> d = dropped(engine->templates().get(k.name), {0.22f, 0.0f});
        ASSERT_EQ(d.get()->immediateEffect.type, k.type);
        steps(60);
        EXPECT_TRUE(collected(d));
        if (k.type == T::Xp) { EXPECT_GT(hero->exp, exp_before); }
        else EXPECT_GT(Statistics::run.gold_earned, gold_before);
    }
}

}  // namespace
}  // namespace vexlo
