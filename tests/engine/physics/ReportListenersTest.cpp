// Reports are made only for components that handle them, and never for quiet layer pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

using namespace eng;

constexpr float kStep = 0.02f;

// Handles trigger stays only.
class StayListener : public ComponentOf<StayListener> {
public:
    static constexpr const char* TypeName = "TestStayListener";
    std::vector<std::string> got;
    // The argument is the other side's collider, so got holds the name of what was touched, one
    // entry for each call.
    void on_trigger_stay(Collider2D& o) override { got.push_back(o.name()); }
};

// Handles no report at all.
class Ticker : public ComponentOf<Ticker> {
public:
    static constexpr const char* TypeName = "TestTicker";
    int ticks = 0;
    // A per-step hook is not a report handler, so adding this component to an object must leave
    // the report count at zero.
    void fixed_update() override { ++ticks; }
};

// The circles have radius 0.5, so two bodies overlap when their centres are less than 1 unit
// apart: 0.5 for Zone and Walker, 0.8 for Crate and Barrel.
GameObject* body_at(const char* name, Vec2 pos, BodyType type, bool trigger, int layer = 0) {
    GameObject* g = GameObject::create(name);
    g->set_layer(layer);
    g->transform().set_position(pos);
    g->add_component<Rigidbody2D>()->set_body_type(type);
    auto* c = g->add_component<CircleCollider2D>();
    c->set_radius(0.5f);
    c->set_is_trigger(trigger);
    return g;
}

// Pairs are counted whether or not anyone listens, so the pair counters prove contact while the
// report counter stays at zero.
TEST(ReportListeners, OnlyComponentsThatHandleAReportKindCauseIt) {
    Engine engine;
    PhysicsWorld world;
    GameObject* zone = body_at("Zone", {0, 0}, BodyType::Kinematic, true);
    GameObject* walker = body_at("Walker", {0.5f, 0}, BodyType::Kinematic, false);
    zone->add_component<Ticker>();
    // Two dynamic bodies in solid contact, nobody listening to collisions.
    body_at("Crate", {5, 0}, BodyType::Dynamic, false);
    body_at("Barrel", {5.8f, 0}, BodyType::Dynamic, false);
    world.simulate(kStep);
    world.simulate(kStep);
    EXPECT_EQ(world.last_step().trigger_pairs, 1u);
    EXPECT_EQ(world.last_step().solid_pairs, 1u);
    EXPECT_EQ(world.last_step().reports, 0u);

    // A stay handler on one side: one report a step, of that kind only.
    auto* l = walker->add_component<StayListener>();
    // The pair has already touched for two steps, so this third step is a stay and the new
    // listener hears it at once.
    world.simulate(kStep);
    EXPECT_EQ(world.last_step().reports, 1u);
    EXPECT_EQ(l->got, (std::vector<std::string>{"Zone"}));
}

// Drop overlaps both Hero and Other, and only the Drop and Hero layers are quiet together. Drop's
// listener therefore hears Other alone, while is_touching() still sees Hero.
TEST(ReportListeners, QuietLayerPairsTouchWithoutReports) {
    Engine engine;
    const LayerTable t = LayerTable::from_json(
        nlohmann::json::parse(R"({"layers": {"Default": 0, "Drop": 3, "Hero": 4}, "quiet": [["Drop", "Hero"]]})"),
        "t.json");
    PhysicsWorld world(t);
    GameObject* drop = body_at("Drop", {0, 0}, BodyType::Kinematic, true, 3);
    GameObject* hero = body_at("Hero", {0.5f, 0}, BodyType::Kinematic, false, 4);
    body_at("Other", {-0.5f, 0}, BodyType::Kinematic, false, 0);
    auto* l = drop->add_component<StayListener>();
    hero->add_component<StayListener>();
    for (int i = 0; i < 3; ++i) world.simulate(kStep);
    // Three steps give two stays, because the step in which contact begins is not reported as one.
    EXPECT_EQ(l->got, (std::vector<std::string>{"Other", "Other"}));
    EXPECT_TRUE(drop->get_component<Collider2D>()->is_touching(*hero->get_component<Collider2D>()));
}

// Reads the stays of objects tagged "Player" only.
class HeroStayListener : public ComponentOf<HeroStayListener> {
public:
    static constexpr const char* TypeName = "TestHeroStayListener";
    std::vector<std::string> got;
    void on_trigger_stay(Collider2D& o) override { got.push_back(o.name()); }
    // The hook argument is ignored, so the same mask answers for whichever report kind is asked
    // about.
    TagMask report_tags(Hook) const override { return tag_mask({"Player"}); }
};

TEST(ReportListeners, AComponentGetsReportsOnlyFromTheTagsItReads) {
    Engine engine;
    PhysicsWorld world;
    GameObject* a = body_at("A", {0, 0}, BodyType::Kinematic, true);
    GameObject* b = body_at("B", {0.5f, 0}, BodyType::Kinematic, true);
    a->set_tag("Enemy");
    b->set_tag("Enemy");
    auto* la = a->add_component<HeroStayListener>();
    auto* lb = b->add_component<HeroStayListener>();
    // Two steps are needed: the first begins the contact, the second is the earliest that could
    // bring a stay.
    world.simulate(kStep);
    world.simulate(kStep);
    EXPECT_EQ(world.last_step().trigger_pairs, 1u);
    EXPECT_EQ(world.last_step().reports, 0u) << "nobody reads the stays between the two";

    // Hero is about 0.39 from both A and B, so it overlaps the two of them.
    GameObject* hero = body_at("Hero", {0.25f, 0.3f}, BodyType::Kinematic, false);
    hero->set_tag("Player");
    auto* h = hero->add_component<StayListener>();
    world.simulate(kStep);
    world.simulate(kStep);
    // Reports count pairs, not receivers: A with Hero and B with Hero make 2, though four handler
    // calls result. The pair of A and B still adds none.
    EXPECT_EQ(world.last_step().reports, 2u);
    EXPECT_EQ(la->got, (std::vector<std::string>{"Hero"}));
    EXPECT_EQ(lb->got, (std::vector<std::string>{"Hero"}));
    // Sorted because the order in which the pairs are reported is not part of the test.
    std::sort(h->got.begin(), h->got.end());
    EXPECT_EQ(h->got, (std::vector<std::string>{"A", "B"}));

    // Tagged as what it reads, the other's stays come through.
    la->got.clear();
    // B's tag changes while the contact goes on, and the next step already honours it. A now reads
    // B, and its list was cleared so that it shows this step alone.
    b->set_tag("Player");
    world.simulate(kStep);
    std::sort(la->got.begin(), la->got.end());
    EXPECT_EQ(la->got, (std::vector<std::string>{"B", "Hero"}));
}

}  // namespace
