// The game's bats against a hero with the heroes' colliders: a flocker hurts the hero
// while its contact area touches it, not while its wide flock circle alone does.
#include <gtest/gtest.h>

#include "WeaponsFixture.h"
#include "actors/EnemyLogicBoids.h"
#include "control/GameLogic.h"
#include "engine/core/Templates.h"

namespace vexlo {
namespace {

using eng::Vec2;

class EnemyContactsTest : public testing::WeaponsFixture {
protected:
    void SetUp() override {
        WeaponsFixture::SetUp();
        // As the heroes' templates have them: a solid body and a wider contact trigger
        // on a child tagged as the hero.
        hero_object->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
        hero_object->add_component<eng::CircleCollider2D>()->set_radius(0.35f);
        auto* contact = eng::GameObject::create("xContact", hero_object);
        contact->set_tag("Player");
        auto* area = contact->add_component<eng::CircleCollider2D>();
        area->set_radius(0.5f);
        area->set_is_trigger(true);
    }
    EnemyLogic& enemy(const char* name, Vec2 at) {
        eng::GameObject* go = level->generate_enemy(engine->templates().get(name), at, nullptr, std::nullopt);
        auto* e = go->get_component<EnemyLogic>();
        level->RegisterRuntimeAddedEnemy(e);
        e->Initialize();
        e->damage_c = 10;
        return *e;
    }
    // Steps with the enemy held where it is; the hero's hit points lost in each.
    std::vector<float> losses(EnemyLogic& e, Vec2 at, int n) {
        std::vector<float> lost;
        for (int i = 0; i < n; ++i) {
            e.transform().set_position(at);
            const float before = hero->hp();
            frames(1);
            world->simulate(0.02f);
            lost.push_back(before - hero->hp());
        }
        return lost;
    }
};

TEST_F(EnemyContactsTest, FlockersHurtThroughTheirContactAreaNotTheirFlockCircle) {
    const float hit = 10 * GameLogic::damageFixMultiplier;
    struct Case {
        const char* what;
        const char* name;
        float distance;
        std::vector<float> lost;
    };
    const Case cases[] = {
        // A bat's flock circle (1.6) covers the hero's contact area; its own (0.35) does not.
        {"bat, flock circle only", "Bat", 1.5f, {0, 0, 0, 0}},
        // Its contact area touches: a hit every step the contact stays.
        {"bat, contact area", "Bat", 0.7f, {0, hit, hit, hit}},
    };
    for (const Case& c : cases) {
        const Vec2 at{c.distance, 0};
        EnemyLogic& e = enemy(c.name, at);
        EXPECT_EQ(losses(e, at, 4), c.lost) << c.what;
        e.game_object().set_active(false);
        e.transform().set_position({40, 40});
        losses(e, {40, 40}, 2);
    }
}

}  // namespace
}  // namespace vexlo
