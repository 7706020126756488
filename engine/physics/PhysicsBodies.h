#pragma once
// The bookkeeping behind a PhysicsWorld: bodies and colliders in slots, their Box2D
// bodies and fixtures, broad-phase trees per layer (solids, triggers and grouped
// triggers apart). The poses read from the objects before a step and written back
// after it are a PhysicsPoseSync's, parking a BodyParking's. Engine-internal (Box2D types).
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/EdgeChains.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeGeometry.h"

namespace eng {

class GameObject;

constexpr int kLayerCount = 32;
constexpr uint32_t kNoSlot = 0xffffffffu;

// Box2D asserts on non-finite input: such values are refused at the door.
bool refuse(const char* what, bool ok);

class PhysicsBodies {
public:
    struct Body {
        Rigidbody2D* comp = nullptr;
        Transform* tf = nullptr;  // comp's object's
        uint32_t gen = 1;
        b2Body* b = nullptr;
        // The object's pose as last read or written, and the body's at that moment.
        Vec2 obj_pos{};
        float obj_rot = 0;
        b2Vec2 b2_pos{0.0f, 0.0f};
        float b2_angle = 0;
        Vec2 scale{1.0f, 1.0f};  // the object's world scale
        std::vector<uint32_t> cols;
        bool moving = false;
        b2Vec2 move_target{0.0f, 0.0f};
        b2Vec2 saved_velocity{0.0f, 0.0f};
        bool moved = false;  // pose changed this step
        bool carrying = false;  // a crowd shift is in its velocity for this step
        b2Vec2 carried{0.0f, 0.0f};  // the speed added for it
        bool mass_dirty = false;
        bool forced = false;  // a force was applied for the coming step
        // Disabled in Box2D while far from every solid it meets there (see FreeMembers);
        // apart from the game's own switch, `simulated`.
        bool parked = false;
        bool reposed = false;  // parked, its pose set since (its boxes follow later)
    };
    struct Col {
        Collider2D* comp = nullptr;
        GameObject* obj = nullptr;  // comp's owner
        ObjectId id;                // comp's
        uint32_t gen = 1;
        uint32_t body = kNoSlot;   // the body it belongs to; none: static
        b2Body* own = nullptr;     // the static body of a solid collider without one
        b2Fixture* fixture = nullptr;
        int tree = -1;
        int32 proxy = -1;
        b2AABB fat{};              // the proxy's box in its tree, as the tree keeps it
        uint32_t member = 0;       // index in its tree's members
        int layer = 0;
        bool trigger = false;
        uint8_t group = 0;         // a trigger's group (see Collider2D::set_group)
        bool covered = false;      // its group cover held it in the last sweep
        bool is_static = true;
        bool attached = false;
        bool queued = false;
        bool force = false;        // reattach even to the same body
        bool dirty = false;        // world shape needs refreshing
        bool retree = false;       // layer changed
        bool skip = false;         // its object is being destroyed
        // Pose in the body's frame (the world's when static) and scaled extents.
        b2Vec2 rel_c{0.0f, 0.0f};
        float rel_a = 0;
        b2Rot rel_q{0.0f};
        b2Vec2 ext{0.0f, 0.0f};
        WorldShape ws;
        // While its body is parked, the box Box2D's broad phase would keep for its
        // fixture, and the box and displacement that box was last made from.
        b2AABB b2_fat{}, b2_src{};
        b2Vec2 b2_shift{0.0f, 0.0f};
    };
    struct Tree {
        b2DynamicTree t;
        std::vector<uint32_t> members;
    };
    // Keeps the solid contacts that touch, as Box2D begins and ends them, so the
    // collision pass need not walk every contact of the crowd.
    struct Touching : b2ContactListener {
        struct Entry {
            b2Contact* contact;
            uint32_t a, b;  // collider slots
        };
        std::vector<Entry> list;
        std::unordered_map<b2Contact*, uint32_t> index;
        void BeginContact(b2Contact* k) override;
        void EndContact(b2Contact* k) override;
    };
    // Which fixtures meet: their layers (each fixture's filter group holds its
    // collider's layer; nothing else in Box2D reads it while this filter is set).
    struct LayerFilter : b2ContactFilter {
        PhysicsBodies* w = nullptr;
        bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;
    };

    explicit PhysicsBodies(PhysicsWorld* s);
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;

    // Registration, called by the components through their world.
    void add_body(Rigidbody2D& rb);
    void remove_body(Rigidbody2D& rb);
    void body_settings_changed(Rigidbody2D& rb);
    void body_simulated_changed(Rigidbody2D& rb);
    void add_collider(Collider2D& c);
    void remove_collider(Collider2D& c);
    // Its trigger flag or shape changed: built again at the next flush.
    void collider_changed(Collider2D& c);
    // Lets every component go before the world does.
    void unlink_all();

    // Colliders waiting to (re)attach are attached, masses brought up to date.
    void flush();
    // The fixtures' layer filters after a change of the matrix.
    void refilter();
    // A force for the coming step on the body in slot bi (its Box2D body awake).
    void apply_force(uint32_t bi, b2Vec2 f);
    // After Box2D's step: the forces of the step go, as Box2D's own clearing of every
    // body's would leave them (only the bodies given one have any).
    void clear_forces();
    // Moves a dynamic body by `shift` through the coming step, as velocity v plus the
    // shift over the step, instead of at once (after the step its velocity is the
    // step's own again), so that Box2D moves its proxies once, in the step. Only for a
    // small shift of a body without Box2D contacts or joints: the shift then counts
    // as motion in the step, met by walls as any motion is. False: nothing was done,
    // move it now.
    bool carry_shift(uint32_t bi, b2Vec2 shift, b2Vec2 v, float dt);

    Body* body_of(const Rigidbody2D& rb);
    const Body* body_of(const Rigidbody2D& rb) const;
    // The collider's slot while registered here, else kNoSlot.
    uint32_t slot_of(const Collider2D& c) const;
    // The body a registered collider belongs to (nullptr: static).
    Rigidbody2D* body_comp(const Collider2D& k) const;
    Vec2 velocity_of(const Col& c) const;
    // A registered collider's shape where its body (or, static, the collider) is now;
    // its `ws` holds it as of the last step.
    WorldShape current_shape(const Col& c) const;
    // Registered and its object not being destroyed.
    bool reporting(const Collider2D* k) const;
    bool alive(uint32_t ci, uint32_t gen) const {
        const Col& c = cols[ci];
        return c.gen == gen && c.comp && !c.skip;
    }
    // A solid circle or box of a static body on a layer apart from the crowds (a prop):
    // the crowd pass stops crowd members at it, and the collision pass finds their
    // touching, in Box2D's stead (the layer filter keeps them apart there).
    bool crowd_obstacle(const Col& c) const {
        return c.fixture && c.body != kNoSlot && c.fixture->GetType() != b2Shape::e_edge &&
               !((crowds >> c.fixture->GetFilterData().groupIndex) & 1u) &&
               bodies[c.body].b->GetType() == b2_staticBody;
    }

    PhysicsWorld* self;
    LayerFilter filter;  // before the world: it outlives it
    Touching touching;
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Body> bodies;
    std::vector<uint32_t> free_bodies;
    std::vector<Col> cols;
    std::vector<uint32_t> free_cols;
    // Each layer's trees: its solids, its triggers, its grouped triggers.
    enum TreeKind { kSolids = 0, kTriggers = 1, kGrouped = 2, kTreeKinds = 3 };
    static int tree_of(int layer, int kind) { return layer * kTreeKinds + kind; }
    std::array<Tree, kLayerCount * kTreeKinds> trees;
    std::array<uint32_t, kLayerCount> matrix{};  // the layers each layer touches
    std::array<uint32_t, kLayerCount> quiet{};   // the layers each layer meets without reports
    uint32_t crowds = 0;                         // crowd layers
    size_t body_count = 0, col_count = 0;
    // Counts unregistrations: while it holds still, no collider, body or object of a
    // report can have been freed.
    uint64_t epoch = 0;

private:
    // Reads the objects' poses and shapes and writes the step's back, through the
    // members below.
    friend class PhysicsPoseSync;

    void queue(uint32_t ci, bool force);
    uint32_t nearest_body(const Collider2D& k) const;
    void mark_mass(uint32_t bi);
    void update_mass(uint32_t bi);
    bool participating(const Col& c) const;
    bool local_shape(const Col& c, b2Vec2& rel_c, float& rel_a, b2Vec2& ext) const;
    bool under(const Col& c) const;
    void world_shape(Col& c);
    void make_fixture(uint32_t ci);
    // The collider's layer into its fixtures' filter data (see LayerFilter), refiltered.
    void filter_layer(uint32_t ci);
    void drop_fixture(Col& c);
    void insert_proxy(uint32_t ci);
    void remove_proxy(uint32_t ci);
    // Whether its tree keeps the proxy's box for the shape as it is now (move_proxy
    // then leaves it).
    bool keeps_proxy(const Col& c) const;
    // How much wider than its shape's box a collider's tree box is made.
    float slack_of(const Col& c) const;
    void move_proxy(Col& c, b2Vec2 displacement);
    void attach(uint32_t ci, uint32_t bi);
    void detach(uint32_t ci);

    // An edge collider's points, scaled, in its own frame, become its shape's `pts`.
    void edge_chain(uint32_t ci);
    EdgeChains chains_;

    std::vector<std::pair<uint32_t, uint32_t>> pending_;  // colliders to (re)attach: slot, generation
    std::vector<uint32_t> mass_dirty_;
    std::vector<uint32_t> forced_;  // body slots given a force since the last step
};

}  // namespace eng
