/*
 * Gives the physics tests a common ground: a test builds objects, adds colliders, calls step and
 * reads what each object's recorder logged. A body asked for in object() is there before the
 * colliders, since circle() and box() are called on the finished object. The engine is declared
 * before the world, so it is built first and destroyed last. Nothing here but take() empties a
 * log, so reading log directly shows all reports since the last take.
 */
#pragma once
// A physics world in a headless engine, objects with colliders and bodies, and a
// recorder of the reports each object gets.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace eng;

// 50 steps make one simulated second.
constexpr float kStep = 0.02f;

// Writes every report it gets as "enter Other", "stay Other", "exit Other", "hit Other".
class Recorder : public ComponentOf<Recorder> {
public:
    static constexpr const char* TypeName = "TestPhysicsRecorder";
    std::vector<std::string> log;
    std::function<void(Collider2D&)> on_enter;

    void on_trigger_enter(Collider2D& o) override {
        // Logged before the hook runs, because the hook may destroy this recorder's own object; no
        // member is touched after it.
        log.push_back("enter " + o.name());
        if (on_enter) on_enter(o);
    }
    void on_trigger_stay(Collider2D& o) override { log.push_back("stay " + o.name()); }
    void on_trigger_exit(Collider2D& o) override { log.push_back("exit " + o.name()); }
    void on_collision_enter(const Collision2D& c) override { log.push_back("hit " + c.collider->name()); }
    // No stay is logged for solid contacts, so a lasting one leaves a single hit until this line.
    void on_collision_exit(const Collision2D& c) override { log.push_back("unhit " + c.collider->name()); }
    std::vector<std::string> take() {
        // A moved-from vector holds unspecified content, hence the clear before the log is used
        // again.
        auto out = std::move(log);
        log.clear();
        return out;
    }
};

using Log = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
protected:
    Engine engine;
    PhysicsWorld world;

    // An object at pos with an optional body and a recorder.
    GameObject* object(const std::string& name, Vec2 pos, std::optional<BodyType> body, GameObject* parent = nullptr) {
        GameObject* g = GameObject::create(name, parent);
        if (parent) g->transform().set_local_position(pos);
        else g->transform().set_position(pos);
        if (body) g->add_component<Rigidbody2D>()->set_body_type(*body);
        g->add_component<Recorder>();
        return g;
    }
    static CircleCollider2D* circle(GameObject* g, float r, bool trigger) {
        auto* c = g->add_component<CircleCollider2D>();
        c->set_radius(r);
        c->set_is_trigger(trigger);
        return c;
    }
    static BoxCollider2D* box(GameObject* g, Vec2 size, bool trigger) {
        auto* c = g->add_component<BoxCollider2D>();
        c->set_size(size);
        c->set_is_trigger(trigger);
        return c;
    }
    static Recorder& rec(GameObject* g) { return *g->get_component<Recorder>(); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.simulate(kStep);
    }
};

}  // namespace physics_test
