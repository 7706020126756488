#pragma once
// The crowd the benchmarks measure: spawn points on a spiral and an enemy template as
// the level's templates make them (a dynamic body with one solid circle).
#include <cmath>
#include <cstdint>
#include <memory>

#include "actors/EnemyLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace bench {

constexpr float kCrowdRadius = 0.3f;
constexpr int kCrowdWarmupSteps = 250;  // long enough for the crowd to pile up
constexpr int kCrowdMeasuredSteps = 200;
// The engine's random source is seeded with this in the fights that play as the game does.
constexpr uint32_t kRandomSeed = 7;

// Point i of n on a spiral around the origin, 4 to 24 tiles away.
inline eng::Vec2 crowd_spawn_point(int i, int n) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float r = 4.0f + 20.0f * t;
    const float a = static_cast<float>(i) * 2.39996f;
    return {r * std::cos(a), r * std::sin(a)};
}

// The hero the crowd closes in on: a kinematic body with one solid circle, at the origin.
inline eng::GameObject* crowd_hero() {
    eng::GameObject* hero = eng::GameObject::create("Hero");
    hero->set_tag("Player");
    hero->set_layer(eng::layer_from_name("Player"));
    hero->add_component<eng::Rigidbody2D>()->set_body_type(eng::BodyType::Kinematic);
    hero->add_component<eng::CircleCollider2D>()->set_radius(0.35f);
    return hero;
}

// A camera at the origin whose view is the square of half side `half`: the level's view,
// so the crowd keeps inside its band.
inline eng::Camera* crowd_camera(float half) {
    auto* cam = eng::GameObject::create("Main Camera")->add_component<eng::Camera>();
    cam->orthographic_size = half;
    cam->set_pixel_size(1000, 1000);
    return cam;
}

inline eng::GameObject& crowd_enemy_template(eng::Engine& engine, float base_speed, int max_hp = 0) {
    auto root = std::make_unique<eng::GameObject>("Crowd");
    root->set_tag("Enemy");
    root->set_layer(eng::layer_from_name("Enemy"));
    root->add_component<eng::SpriteRenderer>();
    auto* rb = root->add_component<eng::Rigidbody2D>();
    rb->set_freeze_rotation(true);
    rb->set_gravity_scale(0.0f);
    root->add_component<eng::CircleCollider2D>()->set_radius(kCrowdRadius);
    auto* e = root->add_component<vexlo::EnemyLogic>();
    e->baseSpeed = base_speed;
    e->speedVariance = 0.0f;
    if (max_hp > 0) e->max_hp = max_hp;
    return engine.templates().add("Crowd", std::move(root));
}

}  // namespace bench
