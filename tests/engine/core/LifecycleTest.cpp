#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CoreProbe.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace {

using coretest::entries;
using coretest::journal;
using coretest::Probe;
using eng::GameObject;
using Hooks = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    LifecycleTest() { journal().clear(); }
    eng::Engine engine;
    void frame() { engine.step_frame(0.02f); }
    Probe* probe(GameObject* go, const std::string& label) {
        auto p = std::make_unique<Probe>();
        p->label = label;
        return static_cast<Probe*>(go->add_component(std::move(p)));
    }
};

TEST_F(LifecycleTest, HooksRunInTheirFixedOrder) {
    GameObject* go = GameObject::create("A");
    Probe* a = probe(go, "a");
    EXPECT_EQ(entries("a"), (Hooks{"awake", "enable"}));
    frame();
    frame();
    EXPECT_EQ(entries("a"), (Hooks{"awake", "enable", "start", "fixed", "update", "late", "fixed", "update", "late"}));
    EXPECT_TRUE(a->is_active_and_enabled());

    journal().clear();
    eng::destroy(go);
    EXPECT_TRUE(go->destroy_pending());
    frame();  // no hook of a dying object runs in its last frame
    EXPECT_EQ(entries("a"), (Hooks{"disable", "destroy"}));
}

TEST_F(LifecycleTest, EnableDisableAndActivation) {
    GameObject* parent = GameObject::create("Parent");
    GameObject* child = GameObject::create("Child", parent);
    Probe* c = probe(child, "c");
    parent->set_active(false);
    EXPECT_FALSE(child->active_in_hierarchy());
    EXPECT_TRUE(child->active_self());
    c->set_enabled(false);  // already not live: nothing to report
    parent->set_active(true);
    c->set_enabled(true);
    frame();
    c->set_enabled(false);
    frame();
    EXPECT_EQ(entries("c"), (Hooks{"awake", "enable", "disable", "enable", "start", "fixed", "update", "late", "disable"}));

    // A component added to an inactive object is not awoken until the object is active.
    journal().clear();
    GameObject* sleeper = GameObject::create("Sleeper");
    sleeper->set_active(false);
    probe(sleeper, "s");
    frame();
    EXPECT_TRUE(entries("s").empty());
    sleeper->set_active(true);
    frame();
    EXPECT_EQ(entries("s"), (Hooks{"awake", "enable", "start", "fixed", "update", "late"}));
}

TEST_F(LifecycleTest, HandlesSayDestroyedAndDestroyTwiceRemovesOnce) {
    GameObject* go = GameObject::create("Bat");
    Probe* p = probe(go, "b");
    eng::Ref<GameObject> ref(go);
    eng::Ref<Probe> pref(p);
    eng::Ref<GameObject> empty;
    EXPECT_TRUE(ref.alive());
    eng::destroy(go);
    eng::destroy(go);
    EXPECT_TRUE(ref.alive());  // freed at the end of the frame
    frame();
    EXPECT_FALSE(ref.alive());
    EXPECT_TRUE(ref.destroyed());
    EXPECT_TRUE(pref.destroyed());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(empty.destroyed());
    EXPECT_EQ(entries("b"), (Hooks{"awake", "enable", "disable", "destroy"}));

    // The slot is reused by a new object; the old handle still reads as destroyed.
    GameObject* next = GameObject::create("Next");
    EXPECT_TRUE(ref.destroyed());
    EXPECT_NE(ref.id(), next->id());
}

TEST_F(LifecycleTest, DestroyKeepsTheOrderOfTheOthers) {
    std::vector<GameObject*> roots;
    for (int i = 0; i < 6; ++i) roots.push_back(GameObject::create("R" + std::to_string(i)));
    for (int i = 0; i < 4; ++i) GameObject::create("C" + std::to_string(i), roots[5]);
    eng::destroy(roots[0]);
    eng::destroy(roots[3]);
    eng::destroy(&roots[5]->transform().child_object(1));
    frame();
    std::vector<std::string> names;
    for (auto& r : engine.scenes().active_scene().roots()) names.push_back(r->name());
    EXPECT_EQ(names, (Hooks{"R1", "R2", "R4", "R5"}));
    names.clear();
    for (size_t i = 0; i < roots[5]->transform().child_count(); ++i)
        names.push_back(roots[5]->transform().child_object(i).name());
    EXPECT_EQ(names, (Hooks{"C0", "C2", "C3"}));
}

// Objects destroyed in one frame under many parents are freed in the order they were
// destroyed, not in an order that follows where their parents lie in memory: the
// slots they leave are reused in that order, so a seeded run repeats.
TEST_F(LifecycleTest, ObjectsDestroyedTogetherAreFreedInTheirOrder) {
    static std::vector<std::string> freed;
    freed.clear();
    struct Mortal : Probe {
        ~Mortal() override { freed.push_back(label); }
    };
    constexpr int kParents = 40;
    std::vector<GameObject*> children;
    for (int i = 0; i < kParents; ++i) {
        GameObject* parent = GameObject::create("P" + std::to_string(i));
        GameObject* child = GameObject::create("C" + std::to_string(i), parent);
        auto m = std::make_unique<Mortal>();
        m->label = "c" + std::to_string(i);
        child->add_component(std::move(m));
        children.push_back(child);
    }
    Hooks expected;
    for (int k = 0; k < kParents; ++k) {
        const int i = (k * 17 + 5) % kParents;
        eng::destroy(children[i]);
        expected.push_back("c" + std::to_string(i));
    }
    frame();
    EXPECT_EQ(freed, expected);
}

TEST_F(LifecycleTest, DestroyAfterDelayInScaledTime) {
    GameObject* go = GameObject::create("Timed");
    eng::Ref<GameObject> ref(go);
    eng::destroy(go, 0.1f);
    engine.set_time_scale(0.5f);
    for (int i = 0; i < 9; ++i) frame();  // 0.09 s of scaled time
    EXPECT_TRUE(ref.alive());
    frame();
    frame();
    EXPECT_FALSE(ref.alive());
}

TEST_F(LifecycleTest, ComponentRemovedDuringDispatchNeverRunsAgain) {
    GameObject* go = GameObject::create("Pair");
    Probe* first = probe(go, "first");
    Probe* second = probe(go, "second");
    first->on_update = [second = eng::Ref<Probe>(second)](Probe&) { eng::destroy(second.get()); };
    frame();
    EXPECT_EQ(entries("second"), (Hooks{"awake", "enable", "start", "fixed", "disable", "destroy"}));
    EXPECT_EQ(go->get_component<Probe>(), first);
    frame();
    EXPECT_EQ(go->components().size(), 1u);

    // A component removing itself in its own update is freed only after the frame.
    first->on_update = [](Probe& self) {
        eng::destroy(&self);
        self.label = "still-here";
    };
    frame();
    EXPECT_EQ(go->components().size(), 0u);
}

TEST_F(LifecycleTest, SiblingRemovedInOnDisableStillGetsItsHooks) {
    GameObject* go = GameObject::create("Trio");
    Probe* a = probe(go, "a");
    Probe* b = probe(go, "b");
    probe(go, "c");
    a->on_disable_do = [b](Probe&) { eng::destroy(b); };
    go->set_active(false);
    // Nothing is skipped: each component is disabled exactly once.
    EXPECT_EQ(entries("a"), (Hooks{"awake", "enable", "disable"}));
    EXPECT_EQ(entries("b"), (Hooks{"awake", "enable", "disable", "destroy"}));
    EXPECT_EQ(entries("c"), (Hooks{"awake", "enable", "disable"}));
}

TEST_F(LifecycleTest, DestroyInsideOnDestroy) {
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B");
    GameObject* c = GameObject::create("C");
    GameObject* stray = GameObject::create("Stray");
    probe(stray, "stray");
    eng::Ref<GameObject> rb(b), rc(c), rstray(stray);
    probe(a, "a")->on_destroy_do = [b, rstray](Probe& self) {
        eng::destroy(b);
        eng::destroy(&self.game_object());  // already dying: no effect
        // A child given to a dying object goes with it, unwoken.
        GameObject* late = GameObject::create("Late", &self.game_object());
        auto lp = std::make_unique<Probe>();
        lp->label = "late";
        late->add_component(std::move(lp));
        // An object moved under a dying one goes with it, hooks included.
        rstray->transform().set_parent(&self.game_object().transform());
    };
    probe(b, "b")->on_destroy_do = [c](Probe&) { eng::destroy(c); };
    eng::destroy(a);
    frame();
    EXPECT_FALSE(rb.alive());
    EXPECT_FALSE(rc.alive());
    EXPECT_EQ(entries("b").back(), "destroy");
    EXPECT_TRUE(entries("late").empty());
    EXPECT_FALSE(rstray.alive());
    Hooks stray_hooks = entries("stray");
    ASSERT_GE(stray_hooks.size(), 2u);
    EXPECT_EQ(Hooks(stray_hooks.end() - 2, stray_hooks.end()), (Hooks{"disable", "destroy"}));
    EXPECT_EQ(engine.scenes().active_scene().roots().size(), 0u);
}

// A child moved out of a dying tree before the end of the frame lives on and runs
// its hooks; the rest of the tree dies.
TEST_F(LifecycleTest, ChildDetachedFromDyingTreeLivesOn) {
    struct Case {
        const char* when;
        bool in_on_destroy;
    };
    for (const Case& k : {Case{"after destroy", false}, Case{"in the parent's on_destroy", true}}) {
        SCOPED_TRACE(k.when);
        journal().clear();
        GameObject* parent = GameObject::create("Parent");
        GameObject* kept = GameObject::create("Kept", parent);
        GameObject* grandchild = GameObject::create("Grand", kept);
        GameObject* sibling = GameObject::create("Sibling", parent);
        probe(kept, "kept");
        probe(grandchild, "grand");
        probe(sibling, "sibling");
        eng::Ref<GameObject> rparent(parent), rkept(kept), rsibling(sibling);
        Probe* pp = probe(parent, "parent");
        if (k.in_on_destroy)
            pp->on_destroy_do = [rkept](Probe&) { rkept->transform().set_parent(nullptr); };
        frame();
        journal().clear();

        eng::destroy(parent);
        if (!k.in_on_destroy) kept->transform().set_parent(nullptr);
        frame();
        EXPECT_FALSE(rparent.alive());
        EXPECT_FALSE(rsibling.alive());
        ASSERT_TRUE(rkept.alive());
        EXPECT_FALSE(kept->destroy_pending());
        EXPECT_FALSE(grandchild->destroy_pending());
        // The sibling after the detached child still gets its destroy hook.
        EXPECT_EQ(entries("sibling"), (Hooks{"disable", "destroy"}));
        EXPECT_EQ(entries("kept").size(), entries("grand").size());
        for (const auto& e : entries("kept")) EXPECT_NE(e, "destroy");

        journal().clear();
        frame();
        EXPECT_EQ(entries("kept"), (Hooks{"fixed", "update", "late"}));
        EXPECT_EQ(entries("grand"), (Hooks{"fixed", "update", "late"}));
        eng::destroy(kept);
        frame();
        EXPECT_FALSE(rkept.alive());
        EXPECT_EQ(engine.scenes().active_scene().roots().size(), 0u);
    }
}

// What a dying object started (a component waiting for start, a routine, a delayed
// call it owns) waits while it is dying and resumes once it is moved out before the
// frame ends.
TEST_F(LifecycleTest, DetachedChildKeepsItsStartRoutineAndCalls) {
    // Moves the child out after the frame's hooks, routines and calls, before the flush.
    struct Mover : eng::EngineSystem {
        eng::Ref<GameObject> child;
        void update(float, float) override {
            if (child) child->transform().set_parent(nullptr);
            child.reset();
        }
    } mover;
    engine.add_system(&mover);
    GameObject* parent = GameObject::create("Parent");
    GameObject* child = GameObject::create("Child", parent);
    Probe* p = probe(child, "child");
    int resumed = 0, called = 0;
    p->start_routine([](int& n) -> eng::Routine {
        for (;;) {
            ++n;
            co_await eng::NextFrame{};
        }
    }(resumed));
    engine.invoke_after(0.0f, [&] { ++called; }, false, child->id());
    eng::destroy(parent);
    mover.child = child;
    frame();
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(called, 0);  // due while its owner was dying: held
    EXPECT_EQ(entries("child"), (Hooks{"awake", "enable"}));
    frame();
    frame();
    EXPECT_EQ(resumed, 3);
    EXPECT_EQ(called, 1);
    ASSERT_GE(entries("child").size(), 3u);
    EXPECT_EQ(entries("child")[2], "start");
    engine.remove_system(&mover);
}

// Destroy asked for the child itself still holds when it is moved out.
TEST_F(LifecycleTest, DetachedChildThatAskedItselfStillDies) {
    GameObject* parent = GameObject::create("Parent");
    GameObject* child = GameObject::create("Child", parent);
    eng::Ref<GameObject> rchild(child);
    eng::destroy(parent);
    eng::destroy(child);
    child->transform().set_parent(nullptr);
    frame();
    EXPECT_FALSE(rchild.alive());
}

TEST_F(LifecycleTest, TemplatesAreNotDestroyed) {
    auto root = std::make_unique<GameObject>("Shot");
    root->add_component<Probe>();
    GameObject& t = engine.templates().add("Shot", std::move(root));
    eng::destroy(&t);
    frame();
    EXPECT_NE(t.get_component<Probe>(), nullptr);
    EXPECT_EQ(eng::instantiate(t)->get_component<Probe>()->label, "p");
}

TEST_F(LifecycleTest, ParentingKeepsTheWorldTransform) {
    GameObject* parent = GameObject::create("Parent");
    parent->transform().set_position({10, 0});
    parent->transform().set_rotation(90);
    parent->transform().set_local_scale({2, 2});
    GameObject* child = GameObject::create("Child");
    child->transform().set_position({10, 4});
    child->transform().set_parent(&parent->transform());
    EXPECT_NEAR(child->transform().position().x, 10, 1e-5f);
    EXPECT_NEAR(child->transform().position().y, 4, 1e-5f);
    EXPECT_NEAR(child->transform().local_position().x, 2, 1e-5f);  // 4 up is 2 along the parent's x
    EXPECT_NEAR(child->transform().local_position().y, 0, 1e-5f);
    EXPECT_NEAR(child->transform().rotation(), 0, 1e-5f);
    EXPECT_NEAR(child->transform().lossy_scale().x, 1, 1e-5f);
    parent->transform().translate({1, 0});
    EXPECT_NEAR(child->transform().position().x, 11, 1e-5f);
    child->transform().set_parent(nullptr);
    EXPECT_NEAR(child->transform().position().x, 11, 1e-5f);
    EXPECT_EQ(child->parent(), nullptr);
}

// The renderer reads the world pose in one walk: it must give the very bits of the
// three separate queries, at the top of a tree, down a turned and scaled chain, and down
// a chain deeper than the walk holds at once.
TEST_F(LifecycleTest, WorldPoseMatchesItsQueriesToTheBit) {
    for (int depth : {1, 4, 24}) {
        GameObject* node = nullptr;
        for (int i = 0; i < depth; ++i) {
            GameObject* next = GameObject::create("Node" + std::to_string(i));
            if (node) next->transform().set_parent(&node->transform());
            next->transform().set_local_position({0.3f * float(i) - 1.1f, 2.7f - 0.45f * float(i)});
            next->transform().set_local_rotation(i % 3 == 0 ? 0.0f : 17.5f * float(i));
            next->transform().set_local_scale({i % 2 ? -1.25f : 0.8f, 1.1f});
            node = next;
        }
        eng::Vec2 p, s;
        float r = 0.0f;
        node->transform().world_pose(p, r, s);
        const eng::Vec2 wp = node->transform().position(), ws = node->transform().lossy_scale();
        EXPECT_EQ(std::memcmp(&p, &wp, sizeof p), 0) << "depth " << depth;
        EXPECT_EQ(std::memcmp(&s, &ws, sizeof s), 0) << "depth " << depth;
        const float wr = node->transform().rotation();
        EXPECT_EQ(std::memcmp(&r, &wr, sizeof r), 0) << "depth " << depth;
    }
}

TEST_F(LifecycleTest, FindingObjectsAndComponents) {
    GameObject* root = GameObject::create("Root");
    GameObject* a = GameObject::create("A", root);
    GameObject* deep = GameObject::create("Target", a);
    GameObject* b = GameObject::create("Target", root);  // later sibling: found second
    b->set_tag("Enemy");
    a->set_active(false);
    Probe* hidden = probe(deep, "hidden");
    Probe* shown = probe(b, "shown");

    EXPECT_EQ(root->find("Target"), deep);  // depth-first, inactive included
    EXPECT_EQ(root->find("Root"), root);    // self first
    EXPECT_EQ(engine.scenes().find_with_tag("Enemy"), b);
    EXPECT_EQ(engine.scenes().active_scene().find_path("Root/A/Target"), deep);
    EXPECT_EQ(root->get_component_in_children<Probe>(), shown);
    EXPECT_EQ(root->get_component_in_children<Probe>(true), hidden);
    EXPECT_EQ(root->get_components_in_children<Probe>(true).size(), 2u);
    EXPECT_EQ(engine.scenes().find_objects_of_type<Probe>().size(), 1u);
    EXPECT_EQ(deep->get_component_in_parent<Probe>(), hidden);
    EXPECT_EQ(a->get_component_in_parent<Probe>(), nullptr);
}

}  // namespace
