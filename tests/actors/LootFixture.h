/*
 * Extends the level fixture with what a loot test drops and collects. SetUp makes the level first,
 * because the merged-drop templates are stored in its drops, and then builds the pickup templates
 * and the coin pool. Tests create items through drop(), which uses the level's own create_drop.
 * The statistics are static, so they are cleared before and after each test.
 */
#pragma once
// A level with a hero, pickup templates built in code (gems, coins, a heart), a
// coin pool and the merged-drop templates, for the loot tests.
#include <string>

#include "actors/CollectibleLogic.h"
#include "control/LevelFixture.h"
#include "control/Statistics.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "control/GameObjectPool.h"

namespace vexlo::testing {

class LootFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Statistics::ResetClassState();
        make_level();
        frames(1);
        gem = &pickup("Gem", PowerUpData::Type::Xp, 1.0f, 3);
        coin = &pickup("Coin", PowerUpData::Type::Gold, 1.0f, 7);
        level->drops.exp20prefab = &pickup("Gem20", PowerUpData::Type::Xp, 20.0f, 30);
        level->drops.gold20prefab = &pickup("Coin20", PowerUpData::Type::Gold, 20.0f, 70);
        auto* p = eng::GameObject::create("GameObjectPool");
        pool = p->add_component<GameObjectPool>();
        pool->goldCoinTemplate = coin;
        // Called by hand after goldCoinTemplate is set, so that the pool has its template when
        // this runs.
        pool->on_enable();
    }
    void TearDown() override {
        Statistics::ResetClassState();
        LevelFixture::TearDown();
    }

    // Gravity is off and the collider is a trigger, so a drop stays where it is put and overlaps
    // the hero without pushing it. Each type other than Gold is tagged Xp, hearts included.
    eng::GameObject& pickup(const std::string& name, PowerUpData::Type type, float value, int id,
                            PowerUpData::Operation op = PowerUpData::Operation::Add) {
        auto root = std::make_unique<eng::GameObject>(name);
        root->set_tag(type == PowerUpData::Type::Gold ? "Coin" : "Xp");
        root->add_component<eng::SpriteRenderer>();
        root->add_component<eng::Rigidbody2D>()->set_gravity_scale(0.0f);
        auto* c = root->add_component<eng::CircleCollider2D>();
        c->set_radius(0.25f);
        c->set_is_trigger(true);
        auto* l = root->add_component<CollectibleLogic>();
        l->unique_id = id;
        l->immediateEffect.type = type;
        l->immediateEffect.operation = op;
        l->immediateEffect.value = value;
        return engine->templates().add(name, std::move(root));
    }
    // A negative quantity keeps the template's value; a quantity of 5 makes a gem of value 1 worth
    // 5.
    CollectibleLogic& drop(const eng::GameObject& t, eng::Vec2 at, float quantity = -1.0f) {
        eng::GameObject* go = level->drops.create_drop(t, at, quantity);
        return *go->get_component<CollectibleLogic>();
    }

    eng::GameObject* gem = nullptr;
    eng::GameObject* coin = nullptr;
    GameObjectPool* pool = nullptr;
};

}  // namespace vexlo::testing
