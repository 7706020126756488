#pragma once
// The 2D physics world: bodies, colliders, layers, queries and the step.
//
// Box2D resolves the solid contacts of dynamic bodies, except between members of
// crowd layers: those are parted by our own push-apart pass before each Box2D step
// (see CrowdSeparation), which also stops them at the props (a static body's circles
// and boxes), whose touching with them our collision pass finds. Trigger contacts come from our own overlap pass, once per
// step, for every pair of body types except two static ones: one broad-phase tree
// per layer (triggers and solids apart), and a layer pair is visited only when the
// collision matrix lets the layers touch.
//
// The world is stepped by the game (`simulate`), never by the engine loop. Body
// transforms are read from the objects before the step (moves made by code) and
// written back after it. Reports are collected for the whole step and delivered
// afterwards to the components of the collider's object and of its body's object;
// handlers may deactivate or destroy anything.
//
// Grouped triggers (Collider2D::set_group) meet the triggers of their group in their
// own layer by a sweep of their own; the pairs of a step that began or ended touching go
// to the group's handler after the step's reports, by the components the colliders
// stand for.
//
// A collider that is disabled, deactivated or destroyed simply stops reporting:
// no exit is sent to either side, and enabling it again while overlapping reports
// a fresh enter. Queries and touch tests see the world as of the last step, plus
// the colliders enabled since.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Tags.h"

namespace eng {

class Collider2D;
class Component;
class LayerTable;
class Rigidbody2D;
class PhysicsWorld;

constexpr uint32_t kAllLayers = 0xffffffffu;

// A component's registration with a world. Copies of a component start unregistered.
struct PhysicsLink {
    PhysicsWorld* world = nullptr;
    uint32_t slot = 0;
    PhysicsLink() = default;
    PhysicsLink(const PhysicsLink&) {}
    PhysicsLink& operator=(const PhysicsLink&) { return *this; }
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
public:
    // The first world created becomes the current one; live bodies and colliders
    // already in loaded scenes join it. The layers, which of them touch, which are
    // crowds and which pairs are quiet come from the layer table (by default the
    // data folder's).
    PhysicsWorld();
    explicit PhysicsWorld(const LayerTable& layers);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* current();
    static PhysicsWorld& get();  // throws when there is none

    // One physics step of dt seconds, then the step's reports.
    void simulate(float dt);

    Vec2 gravity() const;
    void set_gravity(Vec2 g);  // (0, 0) by default

    // Continuous collision: dynamic bodies are swept against static and kinematic
    // ones so that fast movers cannot pass through them within a step. Off by
    // default: the game's bodies are slow next to their size, and with a crowd
    // pressed onto the kinematic hero the sweeps cost more than the rest of the step.
    bool continuous() const;
    void set_continuous(bool on);

    // The layer collision matrix, as the layer table sets it; changeable here.
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    // Mask of the named layers (layer names as in object files); an unknown name
    // throws DataError.
    static uint32_t layer_mask(std::initializer_list<std::string_view> names);

    // Every collider (triggers included) overlapping the shape, on the layers in mask, in
    // the order the world took them in (a slot freed is taken again), however the layer
    // trees are shaped.
    std::vector<Collider2D*> overlap_circle(Vec2 center, float radius, uint32_t mask = kAllLayers);
    std::vector<Collider2D*> overlap_box(Vec2 center, Vec2 size, float angle_deg, uint32_t mask = kAllLayers);
    // The first collider along the ray; a ray starting inside a collider hits it at distance 0.
    RaycastHit2D raycast(Vec2 origin, Vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                         uint32_t mask = kAllLayers);
    // Whether two colliders touch: both live, layers that touch, not on one body,
    // not both static, not kept apart by a group (set_group_ignores), shapes overlapping.
    bool is_touching(const Collider2D& a, const Collider2D& b);

    size_t body_count() const;
    size_t collider_count() const;

    // The handler of a collider group's meetings: the members of a pair of its
    // colliders that began (true) or ended (false) touching in a step, once for each
    // pair of colliders (the members of two colliders on one object are the same).
    // One per group, for every world; nullptr: the group's meetings go unread.
    using GroupHandler = void (*)(Component& a, Component& b, bool began);
    static void set_group_handler(uint8_t group, GroupHandler h);
    static GroupHandler group_handler(uint8_t group) { return group_handlers_[group]; }
    // The tags whose objects a group's members never meet, in any layer: no pair is
    // made, as between layers that do not touch (for a group whose members read nothing
    // of such objects, nor they of the members). A tag beyond the first 63, which shares
    // its bit with the rest, cannot be named. For every world; 0: none.
    static void set_group_ignores(uint8_t group, TagMask tags);
    static TagMask group_ignores(uint8_t group) { return group_ignores_[group]; }

    // What the last step found and sent.
    struct StepCounts {
        size_t trigger_pairs = 0;  // trigger contacts touching, grouped ones included
        size_t solid_pairs = 0;    // solid contacts touching
        size_t reports = 0;        // reports made for a component that handles them
        size_t free_members = 0;   // crowd members stepped outside Box2D's islands
        size_t parked_members = 0; // of those, the ones out of Box2D's broad phase too
    };
    const StepCounts& last_step() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    struct Impl;

    void add_body(Rigidbody2D& rb);
    void remove_body(Rigidbody2D& rb);
    void body_settings_changed(Rigidbody2D& rb);
    void body_simulated_changed(Rigidbody2D& rb);
    Vec2 body_velocity(const Rigidbody2D& rb) const;
    void set_body_velocity(Rigidbody2D& rb, Vec2 v);
    void body_apply(Rigidbody2D& rb, Vec2 v, bool impulse);
    void body_move(Rigidbody2D& rb, Vec2 target);
    Vec2 body_position(const Rigidbody2D& rb) const;

    void add_collider(Collider2D& c);
    void remove_collider(Collider2D& c);
    void collider_trigger_changed(Collider2D& c);
    void collider_shape_changed(Collider2D& c);
    Rigidbody2D* attached_body(const Collider2D& c);

    std::unique_ptr<Impl> impl_;
    static PhysicsWorld* current_;
    static std::array<GroupHandler, 256> group_handlers_;
    static std::array<TagMask, 256> group_ignores_;
};

}  // namespace eng
