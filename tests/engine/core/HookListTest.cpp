#include <gtest/gtest.h>

#include "CoreProbe.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

using eng::GameObject;
using eng::Hook;
using eng::hook_bit;

struct Quiet : eng::ComponentOf<Quiet> {
    static constexpr const char* TypeName = "HookTestQuiet";
};
struct Toucher : eng::ComponentOf<Toucher> {
    static constexpr const char* TypeName = "HookTestToucher";
    void on_trigger_enter(eng::Collider2D&) override {}
    void on_collision_stay(const eng::Collision2D&) override {}
};
// Hooks declared by an intermediate base count for the final type.
struct Seen : eng::Component {
    void on_became_visible() override {}
};
struct SeenLeaf : eng::ComponentOf<SeenLeaf, Seen> {
    static constexpr const char* TypeName = "HookTestSeenLeaf";
    void late_update() override {}
};

TEST(HookMaskTest, TypesDeclareTheHooksTheyOverride) {
    struct Row {
        const char* what;
        std::unique_ptr<eng::Component> c;
        eng::HookMask mask;
    };
    Row rows[] = {
        {"none", std::make_unique<Quiet>(), 0},
        {"reports", std::make_unique<Toucher>(), hook_bit(Hook::TriggerEnter) | hook_bit(Hook::CollisionStay)},
        {"inherited", std::make_unique<SeenLeaf>(), hook_bit(Hook::BecameVisible) | hook_bit(Hook::LateUpdate)},
        {"frame hooks", std::make_unique<coretest::Probe>(),
         hook_bit(Hook::FixedUpdate) | hook_bit(Hook::Update) | hook_bit(Hook::LateUpdate)},
    };
    for (auto& r : rows) EXPECT_EQ(r.c->declared_hooks(), r.mask) << r.what;
}

TEST(HookMaskTest, ObjectAnswersForItsComponentsUntilRemoved) {
    eng::Engine engine;
    GameObject* go = GameObject::create("Thing");
    auto* quiet = go->add_component<Quiet>();
    EXPECT_FALSE(quiet->handles(Hook::TriggerEnter));
    EXPECT_FALSE(go->handles(Hook::TriggerEnter));
    auto* toucher = go->add_component<Toucher>();
    EXPECT_TRUE(toucher->handles(Hook::TriggerEnter));
    EXPECT_TRUE(go->handles(Hook::TriggerEnter));
    EXPECT_FALSE(go->handles(Hook::TriggerExit));
    eng::destroy(toucher);
    EXPECT_FALSE(go->handles(Hook::TriggerEnter));
    EXPECT_FALSE(go->handles(Hook::CollisionStay));
    // A copy made by instantiating carries the same answer.
    go->add_component<Toucher>();
    GameObject* copy = eng::instantiate(*go);
    EXPECT_TRUE(copy->handles(Hook::CollisionStay));
    EXPECT_TRUE(copy->get_component<Toucher>()->handles(Hook::CollisionStay));
}

}  // namespace
