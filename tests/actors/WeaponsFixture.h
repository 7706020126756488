/*
 * Adds a physics world, a hero facing right and builders for weapons, shots and enemies to the
 * level fixture. SetUp must have run before a builder is called, as they use its engine, hero and
 * level. A weapon takes the shared "Shot" template as its prefab, while an enemy is generated from
 * a template of its own. The configure callbacks run after the defaults are set and so can
 * override them.
 */
#pragma once
// A level with a hero, a projectile template and helpers to build weapons on the hero
// and enemies around it.
#include <functional>
#include <optional>
#include <string>

#include "actors/EnemyLogic.h"
#include "actors/PlayerMovement.h"
#include "actors/ProjectileBehaviour.h"
#include "actors/WeaponController.h"
#include "control/LevelFixture.h"
#include "control/Statistics.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace vexlo::testing {

class WeaponsFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        world = std::make_unique<eng::PhysicsWorld>();
        make_level();
        hero->level = 1;
        movement = hero_object->add_component<PlayerMovement>();
        movement->control_direction_non_empty = {1, 0};  // facing right
        frames(1);
        // Cleared last, so that nothing recorded while the level was set up or during its first
        // frame counts in a test.
        Statistics::run.weapon_damage.clear();
        Statistics::run.weapon_acquired_times.clear();
        Statistics::run.weapon_damage_advanced.clear();
        Statistics::run.weapon_acquired_times_advanced.clear();
    }
    // The world goes last, so it still exists while the base fixture takes the level down.
    void TearDown() override {
        LevelFixture::TearDown();
        world.reset();
    }

    // A projectile template: a trigger circle on a kinematic body.
    eng::GameObject& projectile_template(const std::string& name = "Shot",
                                         const std::function<void(ProjectileBehaviour&)>& configure = {}) {
        // A known name returns the stored template and configure is not called. Different settings
        // need a different name.
        if (auto* t = engine->templates().try_get(name)) return *t;
        auto root = std::make_unique<eng::GameObject>(name);
        auto* rb = root->add_component<eng::Rigidbody2D>();
        rb->set_body_type(eng::BodyType::Kinematic);
        auto* c = root->add_component<eng::CircleCollider2D>();
        c->set_radius(0.25f);
        c->set_is_trigger(true);
        auto* p = root->add_component<ProjectileBehaviour>();
        if (configure) configure(*p);
        return engine->templates().add(name, std::move(root));
    }

    // A weapon on the hero; started when start is set.
    WeaponController& hero_weapon(const std::function<void(WeaponController&)>& configure = {}, bool start = true) {
        auto* go = eng::GameObject::create("Weapon", hero_object);
        auto* w = go->add_component<WeaponController>();
        w->prefab = &projectile_template();
        w->unique_id = 7;
        w->manyShoot = 1;
        w->burstClipSize = 1;
        w->speed = 5.0f;
        w->bulletLife = 2.0f;
        w->damage = 10;
        if (configure) configure(*w);
        // The frame runs after configure, so the weapon starts with the configured values. Without
        // start, the caller has to run the frame.
        if (start) frames(1);
        return *w;
    }

    // A live enemy with a trigger body at pos.
    EnemyLogic& enemy_at(eng::Vec2 pos, const std::function<void(EnemyLogic&)>& configure = {}) {
        // The counter gives each enemy a new template name (Enemy1, Enemy2), so one enemy's
        // configure cannot change another's template.
        eng::GameObject& t = enemy_template("Enemy" + std::to_string(++made_), [&](EnemyLogic& e) {
            e.max_hp = 1000;
            e.baseSpeed = 0.0f;
            if (configure) configure(e);
        });
        if (!t.get_component<eng::Rigidbody2D>()) {
            t.add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
            auto* c = t.add_component<eng::CircleCollider2D>();
            c->set_radius(0.5f);
            c->set_is_trigger(true);
        }
        eng::GameObject* go = level->generate_enemy(t, pos, nullptr, std::nullopt);
        level->RegisterRuntimeAddedEnemy(go->get_component<EnemyLogic>());
        return *go->get_component<EnemyLogic>();
    }

    std::unique_ptr<eng::PhysicsWorld> world;
    PlayerMovement* movement = nullptr;
    int made_ = 0;
};

}  // namespace vexlo::testing
