/*
 * Checks enemy targeting against plain reference walks over the level's enemy registry. The
 * fixture's walks define the expected answer, including ties and fallbacks, and the overlap-based
 * search must return the same enemy for many layouts, distances and bands. Further tests cover
 * which layers the search looks at and confirm that weapon targeting gives the same order. A frame
 * runs after spawning and before the first search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "WeaponsFixture.h"
#include "actors/EnemyTargeting.h"

namespace vexlo {
namespace {

using eng::Vec2;

class EnemyTargetingTest : public testing::WeaponsFixture {
protected:
    // A walk over every enemy in the level's order, as targeting worked before it
    // used the overlap query.
    EnemyLogic* walk_nearest(Vec2 s, float d0) const {
        EnemyLogic* best = nullptr;
        float best_d = std::numeric_limits<float>::infinity();
        const auto& set = level->registry.all_enemies;
        for (size_t i = 0; i < set.slots(); ++i) {
            EnemyLogic* e = set.slot(i).get();
            // Slots can be empty, and an enemy that is dead or waiting for destruction still
            // occupies one, so these are skipped before measuring.
            if (!e || !e->is_alive() || e->owner()->destroy_pending()) continue;
            const float d = Vec2::distance(e->transform().position(), s);
            // Both comparisons are strict. An enemy exactly at d0 is not beyond it, and of several
            // equally near ones the first in registry order wins.
            if (d > d0 && d < best_d) {
                best = e;
                best_d = d;
            }
        }
        return best;
    }
    // Takes max before min, the reverse of first_within. Both ends of the band are included, and
    // the first match in registry order wins even if a later enemy is nearer.
    EnemyLogic* walk_first(Vec2 s, float max, float min) const {
        const auto& set = level->registry.all_enemies;
        for (size_t i = 0; i < set.slots(); ++i) {
            EnemyLogic* e = set.slot(i).get();
            if (!e || !e->is_alive() || e->owner()->destroy_pending()) continue;
            const float d = Vec2::distance(e->transform().position(), s);
            if (d >= min && d <= max) return e;
        }
        // An empty band falls back to the nearest enemy, so the result is null only if no live
        // enemy is farther than 0 from the point.
        return walk_nearest(s, 0.0f);
    }
    std::string name_of(const EnemyLogic* e) const { return e ? e->game_object().name() : "none"; }
};

TEST_F(EnemyTargetingTest, PicksTheSameEnemyAsAWalkOverEveryEnemy) {
    struct Layout {
        const char* what;
        std::vector<Vec2> enemies;
        std::vector<size_t> dead;  // indices killed before the searches
    };
    const std::vector<Layout> layouts = {
        {"none", {}, {}},
        {"one near", {{2, 0}}, {}},
        {"equal distances: the first met", {{0, 3}, {3, 0}, {-3, 0}, {0, -3}}, {}},
        {"equal distances, first one dead", {{0, 3}, {3, 0}, {-3, 0}}, {0}},
        {"beyond the first radii", {{150, 0}, {0, -700}, {40, 40}}, {}},
        {"beyond the widest query", {{3000, 0}, {-2500, 10}}, {}},
        {"crowd at mixed ranges",
         {{1, 1}, {-4, 2}, {7, -7}, {12, 0}, {0.5f, -0.5f}, {30, 31}, {-9, -9}, {4, 2}, {2, 4}, {-60, 0}},
         {4}},
        {"all dead", {{1, 0}, {5, 0}}, {0, 1}},
    };
    // 2.9 and 3.0 straddle the ring of enemies 3 away from the origin: the first still finds one
    // of them, the second finds none.
    const float d0s[] = {0.0f, 0.5f, 2.9f, 3.0f, 5.0f, 20.0f, 500.0f, 2000.0f};
    // Includes a band of a single distance, an inverted one that can match nothing and must take
    // the fallback, and one without an upper limit.
    const struct {
        float max, min;
    } bands[] = {{3, 0}, {3, 3}, {10, 4}, {0.1f, 0}, {50, 35}, {1e6f, 100}, {-1, 0},
                 {std::numeric_limits<float>::infinity(), 0}};

    for (const Layout& l : layouts) {
        // Held as references that can turn null, because a killed enemy may be gone by the time of
        // the clean-up below.
        std::vector<eng::Ref<EnemyLogic>> made;
        for (Vec2 p : l.enemies) made.emplace_back(&enemy_at(p));
        for (size_t i : l.dead) made[i]->applyDamage(1e6f, false, {}, false, 0);
        frames(1);
        // From the origin many distances are equal and order decides; the second point breaks
        // those ties.
        for (Vec2 from : {Vec2{0, 0}, Vec2{2.5f, -1}}) {
            for (float d0 : d0s)
                EXPECT_EQ(name_of(EnemyTargeting::nearest_beyond(from, d0)), name_of(walk_nearest(from, d0)))
                    << l.what << ", nearest beyond " << d0 << " from " << from.x << "," << from.y;
            for (auto b : bands)
                EXPECT_EQ(name_of(EnemyTargeting::first_within(from, b.min, b.max)), name_of(walk_first(from, b.max, b.min)))
                    << l.what << ", first in [" << b.min << ", " << b.max << "] from " << from.x << "," << from.y;
        }
        for (auto& e : made)
            if (EnemyLogic* live = e.get()) eng::destroy(&live->game_object());
        frames(2);
    }
}

// The search looks on every layer the enemies' colliders were seen on, a collider on a
// child included, and nowhere else.
TEST_F(EnemyTargetingTest, FindsEnemiesOnEachLayerTheirCollidersUse) {
    EnemyLogic& plain = enemy_at({6, 0});
    EnemyLogic& thief = enemy_at({0, 3}, [](EnemyLogic& e) { e.game_object().set_layer(eng::layer_from_name("Thief")); });
    EnemyLogic& boxed = enemy_at({-1.5f, 0}, [](EnemyLogic& e) {
        eng::GameObject& root = e.game_object();
        root.add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
        // The collider sits on a child with its own layer, so the root's layer alone would not
        // lead the search to this enemy.
        eng::GameObject* hitbox = root.transform().adopt(std::make_unique<eng::GameObject>("Hitbox"));
        hitbox->set_layer(eng::layer_from_name("Pickup"));
        auto* c = hitbox->add_component<eng::CircleCollider2D>();
        c->set_radius(0.5f);
        c->set_is_trigger(true);
    });
    // A collider that is no enemy's, nearer than all of them.
    eng::GameObject* decoy = eng::GameObject::create("Decoy");
    decoy->set_layer(eng::layer_from_name("Projectile"));
    decoy->transform().set_position({0.5f, 0});
    decoy->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    decoy->add_component<eng::CircleCollider2D>()->set_is_trigger(true);
    frames(1);
    // One bit per layer on which enemy colliders were seen. The decoy's layer must stay unset, or
    // the nearest object would not be an enemy.
    const uint32_t layers = level->registry.collider_layers();
    for (int layer : {plain.game_object().layer(), eng::layer_from_name("Thief"), eng::layer_from_name("Pickup")})
        EXPECT_NE(layers & (1u << layer), 0u) << layer;
    EXPECT_EQ(layers & (1u << eng::layer_from_name("Projectile")), 0u);
    // Listed by distance, 1.5, 3 and 6, and killed in that order, so the next one has to take over
    // at once without a frame. The band search meanwhile follows registry order, where the
    // farthest enemy, spawned first, leads.
    for (EnemyLogic* expected : {&boxed, &thief, &plain}) {
        EXPECT_EQ(EnemyTargeting::nearest_beyond({0, 0}, 0.0f), expected);
        EXPECT_EQ(EnemyTargeting::first_within({0, 0}, 0.0f, 10.0f), walk_first({0, 0}, 10.0f, 0.0f));
        expected->applyDamage(1e6f, false, {}, false, 0);
    }
    EXPECT_EQ(EnemyTargeting::nearest_beyond({0, 0}, 0.0f), nullptr);
}

// The weapon's targeting goes through the same search, enemy order included.
TEST_F(EnemyTargetingTest, WeaponsAndProjectilesShareTheSearch) {
    // Both stand 4 away from the hero, so the earlier spawn must win, by distance as well as in
    // the band from 0 to 5.
    EnemyLogic& a = enemy_at({0, 4});
    EnemyLogic& b = enemy_at({4, 0});
    frames(1);
    EXPECT_EQ(WeaponVolley::choose_nearest_enemy(*hero_object, 0.0f), &a);
    EXPECT_EQ(WeaponVolley::choose_first_enemy_beyond_min_distance_inside_max_distance(*hero_object, 5, 0), &a);
    a.applyDamage(1e6f, false, {}, false, 0);
    EXPECT_EQ(WeaponVolley::choose_nearest_enemy(*hero_object, 0.0f), &b);
}

}  // namespace
}  // namespace vexlo
