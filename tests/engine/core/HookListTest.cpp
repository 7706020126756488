/*
 * Checks that the engine calls only the hooks a component type overrides, and only on components
 * that are active. The first half reads the mask each type declares and the answer an object gives
 * on behalf of its components. The second half uses the probe's journal and the engine's per-hook
 * lists to see who is visited in a frame, and in what order, as components are switched off, on,
 * destroyed or created, even in the middle of a dispatch.
 */
#include <gtest/gtest.h>

#include "CoreProbe.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

using eng::GameObject;
using eng::Hook;
using eng::hook_bit;

// Overrides nothing, so its mask is 0 and it adds to no list.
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
// Adds one hook to the one inherited from Seen; its mask must hold both.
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
    // Probe also overrides awake, on_enable, start, on_disable and on_destroy, but the mask
    // expected for it has just the three frame hooks.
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
    // Asked with no frame in between: the object's answer changes as soon as the component is
    // destroyed, not when a later frame runs.
    EXPECT_FALSE(go->handles(Hook::TriggerEnter));
    EXPECT_FALSE(go->handles(Hook::CollisionStay));
    // A copy made by instantiating carries the same answer.
    go->add_component<Toucher>();
    GameObject* copy = eng::instantiate(*go);
    EXPECT_TRUE(copy->handles(Hook::CollisionStay));
    EXPECT_TRUE(copy->get_component<Toucher>()->handles(Hook::CollisionStay));
}

}  // namespace

namespace {

using coretest::entries;
using coretest::journal;
using coretest::Probe;
using Hooks = std::vector<std::string>;

class HookListTest : public ::testing::Test {
protected:
    // The journal outlives each test, so entries from the one before must go first.
    HookListTest() { journal().clear(); }
    eng::Engine engine;
    void frame() { engine.step_frame(0.02f); }
    Probe* probe(const std::string& label, GameObject* parent = nullptr) {
        // The label is set before the component is added, so hooks that run during adding are
        // recorded under the right name.
        auto p = std::make_unique<Probe>();
        p->label = label;
        return static_cast<Probe*>(GameObject::create(label, parent)->add_component(std::move(p)));
    }
    // The labels in the order their update hooks ran.
    static Hooks updated() {
        // ".update" is 7 characters long, so "a.update" gives "a". Fixed and late updates are
        // recorded as "fixed" and "late" and do not match.
        Hooks out;
        for (auto& e : journal())
            if (e.size() > 7 && e.compare(e.size() - 7, 7, ".update") == 0) out.push_back(e.substr(0, e.size() - 7));
        return out;
    }
};

TEST_F(HookListTest, InactivePooledComponentsAreNeverVisited) {
    GameObject* pool = GameObject::create("Pool");
    std::vector<Probe*> items;
    for (int i = 0; i < 50; ++i) items.push_back(probe("item" + std::to_string(i), pool));
    GameObject::create("Quiet")->add_component<Quiet>();
    frame();
    // The 50 probes only: Quiet is active too but has no update hook.
    EXPECT_EQ(engine.listed(Hook::Update), 50u);
    EXPECT_EQ(engine.listed(Hook::TriggerEnter), 0u);  // not a per-frame hook
    for (int i = 0; i < 50; ++i)
        if (i % 5 != 0) items[i]->game_object().set_active(false);
    items[5]->set_enabled(false);
    frame();
    // Every fifth item stays active, 0, 5 up to 45, which makes 10; disabling item 5's component
    // leaves 9.
    EXPECT_EQ(engine.listed(Hook::Update), 9u);
    EXPECT_EQ(engine.listed(Hook::FixedUpdate), 9u);
    journal().clear();
    frame();
    EXPECT_EQ(updated().size(), 9u);
    // A dying object leaves the lists at once.
    eng::destroy(&items[10]->game_object());
    // Item 10 was one of the 9, and no frame has run since it was destroyed.
    EXPECT_EQ(engine.listed(Hook::LateUpdate), 8u);
    // Switching off the parent takes the remaining 8 out, though their own active flags were not
    // touched.
    pool->set_active(false);
    EXPECT_EQ(engine.listed(Hook::Update), 0u);
}

// Hooks run in registration order, however often a component leaves and rejoins.
TEST_F(HookListTest, OrderSurvivesDisableAndEnableDuringDispatch) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    Probe* d = probe("d");
    frame();
    b->set_enabled(false);
    d->set_enabled(false);
    frame();
    journal().clear();
    b->set_enabled(true);
    frame();
    // b returns to its place between a and c rather than joining at the end; d is still disabled.
    EXPECT_EQ(updated(), (Hooks{"a", "b", "c"}));

    // Inside the dispatch: one enabled ahead of the cursor runs this frame, one
    // behind it waits for the next.
    a->set_enabled(false);
    // Runs while the dispatch is at c. d comes later in the order and is still reached; a has been
    // passed, so this frame gives b, c, d.
    c->on_update = [a, d](Probe&) {
        d->set_enabled(true);
        a->set_enabled(true);
    };
    journal().clear();
    frame();
    EXPECT_EQ(updated(), (Hooks{"b", "c", "d"}));
    c->on_update = nullptr;
    journal().clear();
    frame();
    EXPECT_EQ(updated(), (Hooks{"a", "b", "c", "d"}));

    // One made during the dispatch waits for its start, next frame.
    b->on_update = [this](Probe&) { probe("e"); };
    journal().clear();
    frame();
    // Cleared before the next frame, or b would create another "e" each time it updates.
    b->on_update = nullptr;
    EXPECT_EQ(updated(), (Hooks{"a", "b", "c", "d"}));
    journal().clear();
    frame();
    EXPECT_EQ(updated(), (Hooks{"a", "b", "c", "d", "e"}));
}

}  // namespace
