#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

PhysicsWorld* PhysicsWorld::current_ = nullptr;

namespace {

constexpr int kLayerCount = 32;
constexpr uint32_t kNone = 0xffffffffu;
constexpr float kMinExtent = 0.0005f;  // Box2D never gets a degenerate shape
constexpr float kMaxRayLength = 1.0e5f;
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;

// A collider's shape in world space.
struct WorldShape {
    ColliderShape kind = ColliderShape::Circle;
    b2Vec2 c{0.0f, 0.0f};  // centre
    b2Vec2 h{0.0f, 0.0f};  // circle: (radius, radius); box: half extents
    b2Rot q{0.0f};         // box orientation
};

b2AABB aabb_of(const WorldShape& s) {
    b2Vec2 e = s.h;
    if (s.kind == ColliderShape::Box) {
        float ac = std::fabs(s.q.c), as = std::fabs(s.q.s);
        e = {s.h.x * ac + s.h.y * as, s.h.x * as + s.h.y * ac};
    }
    b2AABB a;
    a.lowerBound = s.c - e;
    a.upperBound = s.c + e;
    return a;
}

bool circle_box(b2Vec2 c, float r, const WorldShape& box) {
    b2Vec2 d = b2MulT(box.q, c - box.c);
    float dx = d.x - std::clamp(d.x, -box.h.x, box.h.x);
    float dy = d.y - std::clamp(d.y, -box.h.y, box.h.y);
    return dx * dx + dy * dy < r * r;
}

bool box_box(const WorldShape& a, const WorldShape& b) {
    const b2Vec2 ax[2] = {a.q.GetXAxis(), a.q.GetYAxis()};
    const b2Vec2 bx[2] = {b.q.GetXAxis(), b.q.GetYAxis()};
    const b2Vec2 t = b.c - a.c;
    auto separated = [&](b2Vec2 l) {
        float ra = a.h.x * std::fabs(b2Dot(ax[0], l)) + a.h.y * std::fabs(b2Dot(ax[1], l));
        float rb = b.h.x * std::fabs(b2Dot(bx[0], l)) + b.h.y * std::fabs(b2Dot(bx[1], l));
        return std::fabs(b2Dot(t, l)) >= ra + rb;
    };
    return !(separated(ax[0]) || separated(ax[1]) || separated(bx[0]) || separated(bx[1]));
}

bool overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ColliderShape::Circle) {
        if (b.kind == ColliderShape::Circle) {
            float r = a.h.x + b.h.x;
            return b2DistanceSquared(a.c, b.c) < r * r;
        }
        return circle_box(a.c, a.h.x, b);
    }
    if (b.kind == ColliderShape::Circle) return circle_box(b.c, b.h.x, a);
    return box_box(a, b);
}

b2Vec2 unit(b2Vec2 v) {
    float l = v.Length();
    return l > 0 ? b2Vec2(v.x / l, v.y / l) : b2Vec2(0.0f, 0.0f);
}

// The ray p1 + t * d, t in [0, max_t]. A ray starting inside hits at t = 0.
bool ray_shape(const WorldShape& s, b2Vec2 p1, b2Vec2 d, float max_t, float& t_hit, b2Vec2& normal) {
    if (s.kind == ColliderShape::Circle) {
        const float r = s.h.x;
        const b2Vec2 m = p1 - s.c;
        const float c = b2Dot(m, m) - r * r;
        if (c < 0) {
            t_hit = 0;
            normal = -unit(d);
            return true;
        }
        const float a = b2Dot(d, d);
        const float b = b2Dot(m, d);
        const float disc = b * b - a * c;
        if (a <= 0 || disc < 0) return false;
        const float t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > max_t) return false;
        t_hit = t;
        normal = unit(m + t * d);
        return true;
    }
    const b2Vec2 lp = b2MulT(s.q, p1 - s.c);
    const b2Vec2 ld = b2MulT(s.q, d);
    if (std::fabs(lp.x) < s.h.x && std::fabs(lp.y) < s.h.y) {
        t_hit = 0;
        normal = -unit(d);
        return true;
    }
    float tmin = 0, tmax = max_t;
    b2Vec2 n(0.0f, 0.0f);
    const float p[2] = {lp.x, lp.y}, v[2] = {ld.x, ld.y}, h[2] = {s.h.x, s.h.y};
    for (int i = 0; i < 2; ++i) {
        if (v[i] == 0) {
            if (std::fabs(p[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - p[i]) / v[i], t2 = (h[i] - p[i]) / v[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            n = i == 0 ? b2Vec2(v[i] > 0 ? -1.0f : 1.0f, 0.0f) : b2Vec2(0.0f, v[i] > 0 ? -1.0f : 1.0f);
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    t_hit = tmin;
    normal = b2Mul(s.q, n);
    return true;
}

// The point `local` of transform `t` in the frame of `stop` (the world when null), with
// the rotation (degrees) and scale gathered on the way. False when `stop` is not an
// ancestor of `t`.
bool compose(const Transform* t, const Transform* stop, Vec2 local, Vec2& out, float& rot, Vec2& scale) {
    Vec2 p = local;
    float a = 0;
    Vec2 s{1.0f, 1.0f};
    for (; t != stop; t = t->parent()) {
        if (!t) return false;
        const Vec2 ls = t->local_scale();
        p = {p.x * ls.x, p.y * ls.y};
        const float r = t->local_rotation();
        if (r != 0) p = p.rotated(r);
        p += t->local_position();
        a += r;
        s = {s.x * ls.x, s.y * ls.y};
    }
    out = p;
    rot = a;
    scale = s;
    return true;
}

b2BodyType to_b2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

int clamp_layer(int l) { return l >= 0 && l < kLayerCount ? l : 0; }

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(b2Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float damping_of(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }
float gravity_scale_of(float s) { return std::isfinite(s) ? s : 1.0f; }

// Box2D asserts on non-finite input: such values are refused at the door.
bool refuse(const char* what, bool ok) {
    if (!ok) log_warning(std::string("physics: ignored a non-finite ") + what);
    return !ok;
}

enum class Kind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

}  // namespace

struct PhysicsWorld::Impl {
    struct Body {
        Rigidbody2D* comp = nullptr;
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
        bool mass_dirty = false;
    };
    struct Col {
        Collider2D* comp = nullptr;
        GameObject* obj = nullptr;  // comp's owner
        ObjectId id;                // comp's
        uint32_t gen = 1;
        uint32_t body = kNone;     // the body it belongs to; none: static
        b2Body* own = nullptr;     // the static body of a solid collider without one
        b2Fixture* fixture = nullptr;
        int tree = -1;
        int32 proxy = -1;
        uint32_t member = 0;       // index in its tree's members
        int layer = 0;
        bool trigger = false;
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
    };
    struct Tree {
        b2DynamicTree t;
        std::vector<uint32_t> members;
    };
    // Two colliders by slot (a < b), with their generations when the pair was seen.
    struct Pair {
        uint64_t key;  // a << 32 | b
        uint32_t ga, gb;
        uint32_t a() const { return static_cast<uint32_t>(key >> 32); }
        uint32_t b() const { return static_cast<uint32_t>(key); }
    };
    static Pair make_pair(uint32_t i, uint32_t gi, uint32_t j, uint32_t gj) {
        if (i < j) return {(uint64_t(i) << 32) | j, gi, gj};
        return {(uint64_t(j) << 32) | i, gj, gi};
    }
    // One side of a report: the collider's slot and generation, which find it without
    // a handle lookup while it stays registered, and its handle for when it does not.
    struct Side {
        uint32_t slot, gen;
        ObjectId id;
    };
    struct Report {
        Kind kind;
        Side a, b;
        Vec2 rel_velocity;  // b's velocity minus a's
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
        void BeginContact(b2Contact* k) override {
            if (!index.emplace(k, static_cast<uint32_t>(list.size())).second) return;
            list.push_back({k, static_cast<uint32_t>(k->GetFixtureA()->GetUserData().pointer),
                            static_cast<uint32_t>(k->GetFixtureB()->GetUserData().pointer)});
        }
        void EndContact(b2Contact* k) override {
            auto it = index.find(k);
            if (it == index.end()) return;
            const uint32_t i = it->second;
            index.erase(it);
            if (i + 1 != list.size()) {
                list[i] = list.back();
                index[list[i].contact] = i;
            }
            list.pop_back();
        }
    };
    struct LayerFilter : b2ContactFilter {
        Impl* w = nullptr;
        bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
            const Col& a = w->cols[fa->GetUserData().pointer];
            const Col& b = w->cols[fb->GetUserData().pointer];
            return (w->matrix[a.layer] >> b.layer) & 1u;
        }
    };

    explicit Impl(PhysicsWorld* s) : self(s) {
        matrix.fill(kAllLayers);
        filter.w = this;
        world.SetContactFilter(&filter);
        world.SetContactListener(&touching);
        world.SetContinuousPhysics(false);
    }

    PhysicsWorld* self;
    LayerFilter filter;  // before the world: it outlives it
    Touching touching;
    b2World world{b2Vec2(0.0f, 0.0f)};
    std::vector<Body> bodies;
    std::vector<uint32_t> free_bodies;
    std::vector<Col> cols;
    std::vector<uint32_t> free_cols;
    std::array<Tree, kLayerCount * 2> trees;  // layer * 2 + (trigger ? 1 : 0)
    std::array<uint32_t, kLayerCount> matrix{};
    std::vector<std::pair<uint32_t, uint32_t>> pending;  // colliders to (re)attach: slot, generation
    std::vector<uint32_t> mass_dirty;
    std::vector<Pair> trig_prev, trig_cur, coll_prev, coll_cur, sort_tmp;
    std::vector<Report> reports;
    size_t body_count = 0, col_count = 0;
    bool delivering = false;
    // Counts unregistrations: while it holds still, no collider, body or object of a
    // report can have been freed.
    uint64_t epoch = 0;

    // ---- Attachment ------------------------------------------------------------

    void queue(uint32_t ci, bool force) {
        Col& c = cols[ci];
        c.force = c.force || force;
        if (!c.queued) {
            c.queued = true;
            pending.emplace_back(ci, c.gen);
        }
    }

    uint32_t nearest_body(const Collider2D& k) const {
        for (const GameObject* g = k.owner(); g; g = g->parent())
            for (auto& up : g->components())
                if (auto* rb = dynamic_cast<Rigidbody2D*>(up.get()); rb && rb->link_.world == self)
                    return rb->link_.slot;
        return kNone;
    }

    void flush() {
        for (size_t i = 0; i < pending.size(); ++i) {
            auto [ci, gen] = pending[i];
            Col& c = cols[ci];
            if (c.gen != gen || !c.comp || !c.queued) continue;
            c.queued = false;
            uint32_t nb = nearest_body(*c.comp);
            if (c.attached && !c.force && nb == c.body) continue;
            c.force = false;
            detach(ci);
            attach(ci, nb);
        }
        pending.clear();
        for (uint32_t bi : mass_dirty) update_mass(bi);
        mass_dirty.clear();
    }

    void mark_mass(uint32_t bi) {
        Body& b = bodies[bi];
        if (b.mass_dirty) return;
        b.mass_dirty = true;
        mass_dirty.push_back(bi);
    }

    void update_mass(uint32_t bi) {
        Body& b = bodies[bi];
        b.mass_dirty = false;
        if (!b.comp || !b.b || b.comp->type_ != BodyType::Dynamic) return;
        b.b->ResetMassData();
        b2MassData md;
        b.b->GetMassData(&md);
        const float m = b.comp->mass_;
        md.I = md.mass > 0 ? md.I * (m / md.mass) : 0.0f;
        md.mass = m;
        b.b->SetMassData(&md);
    }

    bool participating(const Col& c) const { return c.body == kNone || bodies[c.body].comp->simulated_; }

    // Pose and extents from the component and the transforms; false when the collider
    // is no longer under its body.
    bool local_shape(const Col& c, b2Vec2& rel_c, float& rel_a, b2Vec2& ext) const {
        const Collider2D& k = *c.comp;
        Vec2 p, s;
        float a;
        if (c.body != kNone) {
            const Body& b = bodies[c.body];
            if (!compose(&k.transform(), &b.comp->transform(), k.offset_, p, a, s)) return false;
            p = {p.x * b.scale.x, p.y * b.scale.y};
            s = {s.x * b.scale.x, s.y * b.scale.y};
        } else {
            compose(&k.transform(), nullptr, k.offset_, p, a, s);
        }
        if (!finite(p) || !std::isfinite(a)) return false;
        rel_c = {p.x, p.y};
        rel_a = a * kDeg2Rad;
        const float sx = std::fabs(s.x), sy = std::fabs(s.y);
        if (k.shape_ == ColliderShape::Circle) {
            const float r = k.radius_ * std::max(sx, sy);
            ext = {r, r};
        } else {
            ext = {k.size_.x * sx * 0.5f, k.size_.y * sy * 0.5f};
        }
        return finite(ext);
    }

    bool under(const Col& c) const {
        const Transform* stop = &bodies[c.body].comp->transform();
        for (const Transform* t = &c.comp->transform(); t; t = t->parent())
            if (t == stop) return true;
        return false;
    }

    void world_shape(Col& c) {
        c.ws.kind = c.comp->shape_;
        c.ws.h = c.ext;
        if (c.body != kNone) {
            const b2Transform& xf = bodies[c.body].b->GetTransform();
            c.ws.c = b2Mul(xf, c.rel_c);
            c.ws.q = b2Mul(xf.q, c.rel_q);
        } else {
            c.ws.c = c.rel_c;
            c.ws.q = c.rel_q;
        }
    }

    void make_fixture(uint32_t ci) {
        Col& c = cols[ci];
        b2Body* host;
        b2Vec2 center(0.0f, 0.0f);
        float angle = 0;
        if (c.body != kNone) {
            host = bodies[c.body].b;
            center = c.rel_c;
            angle = c.rel_a;
        } else {
            if (!c.own) {
                b2BodyDef d;
                d.type = b2_staticBody;
                d.position = c.rel_c;
                d.angle = c.rel_a;
                c.own = world.CreateBody(&d);
            }
            host = c.own;
        }
        b2FixtureDef fd;
        fd.density = 1.0f;
        fd.friction = 0.4f;
        fd.restitution = 0.0f;
        fd.userData.pointer = ci;
        b2CircleShape circle;
        b2PolygonShape box;
        if (c.comp->shape_ == ColliderShape::Circle) {
            circle.m_p = center;
            circle.m_radius = std::max(c.ext.x, kMinExtent);
            fd.shape = &circle;
        } else {
            box.SetAsBox(std::max(c.ext.x, kMinExtent), std::max(c.ext.y, kMinExtent), center, angle);
            fd.shape = &box;
        }
        c.fixture = host->CreateFixture(&fd);
        if (c.body != kNone) mark_mass(c.body);
    }

    void drop_fixture(Col& c) {
        if (!c.fixture) return;
        if (c.own) c.own->DestroyFixture(c.fixture);
        else if (c.body != kNone) bodies[c.body].b->DestroyFixture(c.fixture);
        c.fixture = nullptr;
        if (c.body != kNone) mark_mass(c.body);
    }

    void insert_proxy(uint32_t ci) {
        Col& c = cols[ci];
        c.tree = c.layer * 2 + (c.trigger ? 1 : 0);
        Tree& t = trees[c.tree];
        c.proxy = t.t.CreateProxy(aabb_of(c.ws), reinterpret_cast<void*>(static_cast<uintptr_t>(ci)));
        c.member = static_cast<uint32_t>(t.members.size());
        t.members.push_back(ci);
    }

    void remove_proxy(uint32_t ci) {
        Col& c = cols[ci];
        if (c.proxy < 0) return;
        Tree& t = trees[c.tree];
        t.t.DestroyProxy(c.proxy);
        uint32_t last = t.members.back();
        t.members[c.member] = last;
        cols[last].member = c.member;
        t.members.pop_back();
        c.proxy = -1;
        c.tree = -1;
    }

    void attach(uint32_t ci, uint32_t bi) {
        Col& c = cols[ci];
        c.body = bi;
        c.attached = true;
        c.trigger = c.comp->is_trigger_;
        c.layer = clamp_layer(c.comp->owner()->layer());
        c.is_static = bi == kNone || bodies[bi].comp->type_ == BodyType::Static;
        c.skip = c.comp->owner()->destroy_pending();
        if (bi != kNone) bodies[bi].cols.push_back(ci);
        if (!local_shape(c, c.rel_c, c.rel_a, c.ext)) {
            // A broken value (the body was just found above it): an empty shape for now.
            c.rel_c = {0.0f, 0.0f};
            c.rel_a = 0;
            c.ext = {0.0f, 0.0f};
        }
        c.rel_q.Set(c.rel_a);
        if (!participating(c)) return;
        if (!c.trigger) make_fixture(ci);
        world_shape(c);
        insert_proxy(ci);
        c.dirty = c.retree = false;
    }

    void detach(uint32_t ci) {
        Col& c = cols[ci];
        drop_fixture(c);
        if (c.own) {
            world.DestroyBody(c.own);
            c.own = nullptr;
        }
        remove_proxy(ci);
        if (c.body != kNone) {
            std::erase(bodies[c.body].cols, ci);
            mark_mass(c.body);
        }
        c.body = kNone;
        c.attached = false;
    }

    // ---- The step ---------------------------------------------------------------

    void sync_before(float dt) {
        for (uint32_t bi = 0; bi < bodies.size(); ++bi) {
            Body& b = bodies[bi];
            if (!b.comp) continue;
            b.moved = false;
            Vec2 p, s;
            float a;
            compose(&b.comp->transform(), nullptr, {}, p, a, s);
            if (finite(s)) b.scale = s;
            if ((p != b.obj_pos || a != b.obj_rot) && refuse("object position", finite(p) && std::isfinite(a))) {
                // Put the object back where its body is.
                Transform& t = b.comp->transform();
                t.set_position({b.b2_pos.x, b.b2_pos.y});
                t.set_rotation(b.b2_angle * kRad2Deg);
                compose(&t, nullptr, {}, b.obj_pos, b.obj_rot, s);
            } else if (p != b.obj_pos || a != b.obj_rot) {
                b.b->SetTransform({p.x, p.y}, a * kDeg2Rad);
                if (b.comp->type_ != BodyType::Static) b.b->SetAwake(true);
                b.obj_pos = p;
                b.obj_rot = a;
                b.b2_pos = b.b->GetPosition();
                b.b2_angle = b.b->GetAngle();
                b.moved = true;
            }
            if (b.moving && refuse("move target", finite(b.move_target))) b.moving = false;
            if (b.moving && b.comp->type_ != BodyType::Static) {
                b.saved_velocity = b.b->GetLinearVelocity();
                b.b->SetLinearVelocity((1.0f / dt) * (b.move_target - b.b->GetPosition()));
            }
        }
        for (uint32_t ci = 0; ci < cols.size(); ++ci) {
            Col& c = cols[ci];
            if (!c.comp || c.proxy < 0) continue;
            c.skip = c.comp->owner()->destroy_pending();
            const int layer = clamp_layer(c.comp->owner()->layer());
            if (layer != c.layer) {
                c.layer = layer;
                c.retree = true;
                if (c.fixture) c.fixture->Refilter();
            }
            b2Vec2 rc, ext;
            float ra;
            if (!local_shape(c, rc, ra, ext)) {
                // Moved out from under its body (or a broken value: the old shape stays).
                if (c.body != kNone && !under(c)) queue(ci, true);
                continue;
            }
            const bool pose = rc != c.rel_c || ra != c.rel_a;
            const bool size = ext != c.ext;
            if (!pose && !size) continue;
            c.rel_c = rc;
            c.rel_a = ra;
            c.rel_q.Set(ra);
            c.ext = ext;
            c.dirty = true;
            if (!c.fixture) continue;
            if (c.own && !size) {
                c.own->SetTransform(rc, ra);
            } else {
                drop_fixture(c);
                if (c.own) c.own->SetTransform(rc, ra);
                make_fixture(ci);
            }
        }
        flush();
    }

    void sync_after() {
        for (uint32_t bi = 0; bi < bodies.size(); ++bi) {
            Body& b = bodies[bi];
            if (!b.comp) continue;
            bool moved_by_target = false;
            if (b.moving) {
                b.moving = false;
                if (b.comp->type_ != BodyType::Dynamic) b.b->SetTransform(b.move_target, b.b->GetAngle());
                if (b.comp->type_ != BodyType::Static) b.b->SetLinearVelocity(b.saved_velocity);
                moved_by_target = true;
            }
            if (!moved_by_target && (b.comp->type_ == BodyType::Static || !b.b->IsAwake())) continue;
            const b2Vec2 p = b.b->GetPosition();
            const float a = b.b->GetAngle();
            if (p == b.b2_pos && a == b.b2_angle) continue;
            Transform& t = b.comp->transform();
            if (p != b.b2_pos) t.set_position({p.x, p.y});
            if (a != b.b2_angle) t.set_rotation(a * kRad2Deg);
            b.b2_pos = p;
            b.b2_angle = a;
            Vec2 s;
            compose(&t, nullptr, {}, b.obj_pos, b.obj_rot, s);
            b.moved = true;
        }
        for (uint32_t ci = 0; ci < cols.size(); ++ci) {
            Col& c = cols[ci];
            if (!c.comp || c.proxy < 0) continue;
            if (!c.dirty && !c.retree && !(c.body != kNone && bodies[c.body].moved)) continue;
            const b2Vec2 old = c.ws.c;
            world_shape(c);
            if (c.retree) {
                remove_proxy(ci);
                insert_proxy(ci);
            } else {
                trees[c.tree].t.MoveProxy(c.proxy, aabb_of(c.ws), c.ws.c - old);
            }
            c.dirty = c.retree = false;
        }
    }

    // ---- Trigger pass -------------------------------------------------------------

    void test_pair(uint32_t i, uint32_t j) {
        const Col& a = cols[i];
        const Col& b = cols[j];
        if (a.skip || b.skip) return;
        if (a.body == b.body && a.body != kNone) return;
        if (a.is_static && b.is_static) return;
        if (!overlap(a.ws, b.ws)) return;
        trig_cur.push_back(make_pair(i, a.gen, j, b.gen));
    }

    struct PairQuery {
        Impl* w;
        const b2DynamicTree* tree;
        uint32_t self;
        bool only_higher;  // within one tree: each pair once
        bool QueryCallback(int32 proxy) {
            auto j = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy)));
            if (j == self || (only_higher && j < self)) return true;
            w->test_pair(self, j);
            return true;
        }
    };

    // Pairs between the members of x and those of y, querying the larger tree.
    void cross(const Tree& x, const Tree& y) {
        if (x.members.empty() || y.members.empty()) return;
        const Tree& q = x.members.size() <= y.members.size() ? x : y;
        const Tree& other = &q == &x ? y : x;
        PairQuery cb{this, &other.t, 0, false};
        for (uint32_t i : q.members) {
            cb.self = i;
            other.t.Query(&cb, aabb_of(cols[i].ws));
        }
    }

    void within(const Tree& x) {
        if (x.members.size() < 2) return;
        PairQuery cb{this, &x.t, 0, true};
        for (uint32_t i : x.members) {
            cb.self = i;
            x.t.Query(&cb, aabb_of(cols[i].ws));
        }
    }

    void trigger_pass() {
        trig_cur.clear();
        for (int la = 0; la < kLayerCount; ++la) {
            const Tree& sa = trees[la * 2];
            const Tree& ta = trees[la * 2 + 1];
            if (sa.members.empty() && ta.members.empty()) continue;
            const uint32_t row = matrix[la];
            for (int lb = la; lb < kLayerCount; ++lb) {
                if (!((row >> lb) & 1u)) continue;
                const Tree& sb = trees[lb * 2];
                const Tree& tb = trees[lb * 2 + 1];
                if (la == lb) {
                    within(ta);
                    cross(ta, sa);
                } else {
                    cross(ta, tb);
                    cross(ta, sb);
                    cross(sa, tb);
                }
            }
        }
        sort_pairs(trig_cur);
        merge(trig_prev, trig_cur, Kind::TriggerEnter);
    }

    void collision_pass() {
        coll_cur.clear();
        for (const Touching::Entry& e : touching.list) {
            const uint32_t i = e.a, j = e.b;
            const Col& a = cols[i];
            const Col& b = cols[j];
            if (a.skip || b.skip) continue;
            coll_cur.push_back(make_pair(i, a.gen, j, b.gen));
        }
        sort_pairs(coll_cur);
        merge(coll_prev, coll_cur, Kind::CollisionEnter);
    }

    // By key, least significant byte first, skipping the bytes all keys share.
    void sort_pairs(std::vector<Pair>& v) {
        if (v.size() < 64) {
            std::sort(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
            return;
        }
        std::array<std::array<uint32_t, 256>, 8> count{};
        for (const Pair& p : v)
            for (int d = 0; d < 8; ++d) ++count[d][(p.key >> (d * 8)) & 0xff];
        sort_tmp.resize(v.size());
        for (int d = 0; d < 8; ++d) {
            auto& c = count[d];
            if (c[(v[0].key >> (d * 8)) & 0xff] == v.size()) continue;
            uint32_t sum = 0;
            for (auto& n : c) {
                uint32_t k = n;
                n = sum;
                sum += k;
            }
            for (const Pair& p : v) sort_tmp[c[(p.key >> (d * 8)) & 0xff]++] = p;
            v.swap(sort_tmp);
        }
    }

    bool alive(uint32_t ci, uint32_t gen) const {
        const Col& c = cols[ci];
        return c.gen == gen && c.comp && !c.skip;
    }

    Vec2 velocity_of(const Col& c) const {
        if (c.body == kNone) return {};
        b2Vec2 v = bodies[c.body].b->GetLinearVelocity();
        return {v.x, v.y};
    }

    void report(Kind k, const Pair& p) {
        const Col& a = cols[p.a()];
        const Col& b = cols[p.b()];
        Vec2 rel{};
        if (k >= Kind::CollisionEnter) rel = velocity_of(b) - velocity_of(a);
        reports.push_back({k, {p.a(), a.gen, a.id}, {p.b(), b.gen, b.id}, rel});
    }

    // Enter, stay and exit from the pairs of the last step and of this one (both sorted).
    // Pairs whose collider stopped reporting are dropped without an exit.
    void merge(std::vector<Pair>& prev, std::vector<Pair>& cur, Kind enter) {
        const Kind stay = static_cast<Kind>(static_cast<int>(enter) + 1);
        const Kind exit = static_cast<Kind>(static_cast<int>(enter) + 2);
        size_t i = 0, j = 0;
        while (i < prev.size() || j < cur.size()) {
            if (j == cur.size() || (i < prev.size() && prev[i].key < cur[j].key)) {
                const Pair& p = prev[i++];
                if (alive(p.a(), p.ga) && alive(p.b(), p.gb)) report(exit, p);
            } else if (i == prev.size() || cur[j].key < prev[i].key) {
                report(enter, cur[j++]);
            } else {
                // Same slots; a slot reused by another collider makes a new contact.
                const Pair& p = prev[i++];
                const Pair& c = cur[j++];
                report(p.ga == c.ga && p.gb == c.gb ? stay : enter, c);
            }
        }
        prev.swap(cur);
    }

    // ---- Delivery -----------------------------------------------------------------

    Rigidbody2D* body_comp(const Collider2D& k) const {
        if (k.link_.world != self) return nullptr;
        const Col& c = cols[k.link_.slot];
        return c.body == kNone ? nullptr : bodies[c.body].comp;
    }

    static bool reporting(const Collider2D* k) {
        return k && k->link_.world && !k->owner()->destroy_pending();
    }

    // A side's collider while it still reports, its object and its slot (kNone when
    // it was found by handle, having been registered again since).
    struct Live {
        Collider2D* k = nullptr;
        GameObject* obj = nullptr;
        uint32_t slot = kNone;
        explicit operator bool() const { return k != nullptr; }
        bool reporting() const { return k && !obj->destroy_pending(); }
    };
    Live resolve(const Side& h) const {
        if (h.slot < cols.size()) {
            const Col& c = cols[h.slot];
            if (c.gen == h.gen && c.comp) {
                if (c.obj->destroy_pending()) return {};
                return {c.comp, c.obj, h.slot};
            }
        }
        auto* k = static_cast<Collider2D*>(Object::lookup(h.id));
        if (!reporting(k)) return {};
        return {k, k->owner(), kNone};
    }
    Rigidbody2D* body_of(const Live& l) const {
        if (l.slot == kNone) return body_comp(*l.k);
        const Col& c = cols[l.slot];
        return c.body == kNone ? nullptr : bodies[c.body].comp;
    }

    // To the components of the receiving collider's object, or of `body_object`.
    void deliver_to(const Ref<GameObject>* body_object, const Side& self_side, const Side& other_side, Kind kind,
                    Vec2 rel) {
        uint64_t seen = epoch - 1;
        GameObject* g = nullptr;
        Live s, o;
        for (size_t i = 0;; ++i) {
            if (seen != epoch) {
                seen = epoch;
                s = resolve(self_side);
                o = resolve(other_side);
                if (!s || !o) return;
                g = body_object ? body_object->get() : s.obj;
            }
            if (!g || g->destroy_pending() || !s.reporting() || !o.reporting()) return;
            if (i >= g->components().size()) return;
            Component* c = g->components()[i].get();
            if (!c->is_active_and_enabled()) continue;
            if (kind <= Kind::TriggerExit) {
                safe_call(c->type_name(), [&] {
                    if (kind == Kind::TriggerEnter) c->on_trigger_enter(*o.k);
                    else if (kind == Kind::TriggerStay) c->on_trigger_stay(*o.k);
                    else c->on_trigger_exit(*o.k);
                });
            } else {
                Collision2D col;
                col.collider = o.k;
                col.other_collider = s.k;
                col.rigidbody = body_of(o);
                col.other_rigidbody = body_of(s);
                col.relative_velocity = rel;
                safe_call(c->type_name(), [&] {
                    if (kind == Kind::CollisionEnter) c->on_collision_enter(col);
                    else if (kind == Kind::CollisionStay) c->on_collision_stay(col);
                    else c->on_collision_exit(col);
                });
            }
        }
    }

    void deliver_side(const Side& self_side, const Side& other_side, Kind kind, Vec2 rel) {
        const Live s = resolve(self_side);
        if (!s || !resolve(other_side)) return;
        Ref<GameObject> body_object;
        if (Rigidbody2D* rb = body_of(s); rb && rb->owner() != s.obj) body_object = Ref<GameObject>(rb->owner());
        deliver_to(nullptr, self_side, other_side, kind, rel);
        if (body_object.id().valid()) deliver_to(&body_object, self_side, other_side, kind, rel);
    }

    void deliver() {
        delivering = true;
        for (size_t r = 0; r < reports.size(); ++r) {
            const Report rep = reports[r];
            deliver_side(rep.a, rep.b, rep.kind, rep.rel_velocity);
            deliver_side(rep.b, rep.a, rep.kind, -rep.rel_velocity);
        }
        reports.clear();
        delivering = false;
    }

    // ---- Queries ------------------------------------------------------------------

    template <class F>
    void query(const b2AABB& box, uint32_t mask, F&& fn) {
        struct Cb {
            const b2DynamicTree* tree;
            F* fn;
            bool QueryCallback(int32 proxy) {
                (*fn)(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
                return true;
            }
        };
        for (int l = 0; l < kLayerCount; ++l) {
            if (!((mask >> l) & 1u)) continue;
            for (int k = 0; k < 2; ++k) {
                const Tree& t = trees[l * 2 + k];
                if (t.members.empty()) continue;
                Cb cb{&t.t, &fn};
                t.t.Query(&cb, box);
            }
        }
    }

    std::vector<Collider2D*> overlap_all(const WorldShape& shape, uint32_t mask) {
        flush();
        std::vector<Collider2D*> out;
        query(aabb_of(shape), mask, [&](uint32_t j) {
            const Col& c = cols[j];
            if (!c.skip && overlap(shape, c.ws)) out.push_back(c.comp);
        });
        return out;
    }
};

// ---- PhysicsWorld --------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {
    if (current_) return;
    current_ = this;
    // Bodies and colliders already live join the new world.
    Engine* e = Engine::current();
    if (!e) return;
    for (Scene* s : e->scenes().loaded_scenes())
        for (Rigidbody2D* rb : s->find_objects_of_type<Rigidbody2D>())
            if (rb->is_active_and_enabled() && !rb->link_.world) add_body(*rb);
    for (Scene* s : e->scenes().loaded_scenes())
        for (Collider2D* c : s->find_objects_of_type<Collider2D>())
            if (c->is_active_and_enabled() && !c->link_.world) add_collider(*c);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& b : impl_->bodies)
        if (b.comp) b.comp->link_.world = nullptr;
    for (auto& c : impl_->cols)
        if (c.comp) c.comp->link_.world = nullptr;
    if (current_ == this) current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return current_; }

PhysicsWorld& PhysicsWorld::get() {
    if (!current_) throw std::logic_error("no PhysicsWorld");
    return *current_;
}

void PhysicsWorld::simulate(float dt) {
    Impl& w = *impl_;
    if (w.delivering) {
        log_warning("PhysicsWorld.simulate called from a contact report; ignored");
        return;
    }
    if (!(dt > 0)) return;
    w.flush();
    w.sync_before(dt);
    w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.sync_after();
    w.collision_pass();
    w.trigger_pass();
    w.deliver();
}

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::set_gravity(Vec2 g) {
    if (!refuse("gravity", finite(g))) impl_->world.SetGravity({g.x, g.y});
}

bool PhysicsWorld::continuous() const { return impl_->world.GetContinuousPhysics(); }

void PhysicsWorld::set_continuous(bool on) { impl_->world.SetContinuousPhysics(on); }

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log_warning("set_layers_collide: layer out of range (" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    auto& m = impl_->matrix;
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    for (auto& c : impl_->cols)
        if (c.fixture) c.fixture->Refilter();
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->matrix[a] >> b) & 1u;
}

uint32_t PhysicsWorld::layer_mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    for (std::string_view n : names) m |= 1u << layer_from_name(std::string(n));
    return m;
}

std::vector<Collider2D*> PhysicsWorld::overlap_circle(Vec2 center, float radius, uint32_t mask) {
    if (!finite(center) || std::isnan(radius)) return {};
    WorldShape s;
    s.kind = ColliderShape::Circle;
    s.c = {center.x, center.y};
    s.h = {std::max(radius, 0.0f), std::max(radius, 0.0f)};
    return impl_->overlap_all(s, mask);
}

std::vector<Collider2D*> PhysicsWorld::overlap_box(Vec2 center, Vec2 size, float angle_deg, uint32_t mask) {
    if (!finite(center) || !finite(size) || !std::isfinite(angle_deg)) return {};
    WorldShape s;
    s.kind = ColliderShape::Box;
    s.c = {center.x, center.y};
    s.h = {std::max(size.x, 0.0f) * 0.5f, std::max(size.y, 0.0f) * 0.5f};
    s.q.Set(angle_deg * kDeg2Rad);
    return impl_->overlap_all(s, mask);
}

RaycastHit2D PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    Impl& w = *impl_;
    w.flush();
    RaycastHit2D hit;
    const Vec2 dir = direction.normalized();
    const float len = std::min(distance, kMaxRayLength);
    if (!finite(origin) || !finite(dir) || dir == Vec2{} || !(len > 0)) return hit;
    b2RayCastInput in;
    in.p1 = {origin.x, origin.y};
    in.p2 = {origin.x + dir.x * len, origin.y + dir.y * len};
    in.maxFraction = 1.0f;
    const b2Vec2 d = in.p2 - in.p1;
    struct Cb {
        Impl* w;
        const b2DynamicTree* tree;
        b2Vec2 d;
        uint32_t best = kNone;
        float best_t = 1.0f;
        b2Vec2 normal{0.0f, 0.0f};
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            auto j = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy)));
            const Impl::Col& c = w->cols[j];
            float t;
            b2Vec2 n;
            if (c.skip || !ray_shape(c.ws, input.p1, d, input.maxFraction, t, n)) return input.maxFraction;
            if (best == kNone || t < best_t) {
                best = j;
                best_t = t;
                normal = n;
            }
            return t;
        }
    } cb{&w, nullptr, d};
    for (int l = 0; l < kLayerCount; ++l) {
        if (!((mask >> l) & 1u)) continue;
        for (int k = 0; k < 2; ++k) {
            const Impl::Tree& t = w.trees[l * 2 + k];
            if (t.members.empty()) continue;
            cb.tree = &t.t;
            in.maxFraction = cb.best == kNone ? 1.0f : cb.best_t;
            t.t.RayCast(&cb, in);
        }
    }
    if (cb.best == kNone) return hit;
    hit.collider = w.cols[cb.best].comp;
    hit.fraction = cb.best_t;
    hit.distance = cb.best_t * len;
    hit.point = {in.p1.x + d.x * cb.best_t, in.p1.y + d.y * cb.best_t};
    hit.normal = {cb.normal.x, cb.normal.y};
    return hit;
}

bool PhysicsWorld::is_touching(const Collider2D& a, const Collider2D& b) {
    Impl& w = *impl_;
    if (a.link_.world != this || b.link_.world != this || &a == &b) return false;
    w.flush();
    const Impl::Col& ca = w.cols[a.link_.slot];
    const Impl::Col& cb = w.cols[b.link_.slot];
    if (ca.proxy < 0 || cb.proxy < 0 || ca.skip || cb.skip) return false;
    if (!layers_collide(ca.layer, cb.layer)) return false;
    if (ca.body == cb.body && ca.body != kNone) return false;
    if (ca.is_static && cb.is_static) return false;
    return overlap(ca.ws, cb.ws);
}

size_t PhysicsWorld::body_count() const { return impl_->body_count; }
size_t PhysicsWorld::collider_count() const { return impl_->col_count; }

// ---- For the components ------------------------------------------------------------

void PhysicsWorld::add_body(Rigidbody2D& rb) {
    if (rb.link_.world) return;
    Impl& w = *impl_;
    uint32_t bi;
    if (!w.free_bodies.empty()) {
        bi = w.free_bodies.back();
        w.free_bodies.pop_back();
    } else {
        bi = static_cast<uint32_t>(w.bodies.size());
        w.bodies.emplace_back();
    }
    Impl::Body& b = w.bodies[bi];
    b.comp = &rb;
    rb.link_.world = this;
    rb.link_.slot = bi;
    ++w.body_count;

    Vec2 p, s;
    float a;
    compose(&rb.transform(), nullptr, {}, p, a, s);
    if (refuse("object position", finite(p) && std::isfinite(a))) {
        p = {};
        a = 0;
    }
    if (!finite(s)) s = {1.0f, 1.0f};
    b2BodyDef d;
    d.type = to_b2(rb.type_);
    d.position = {p.x, p.y};
    d.angle = a * kDeg2Rad;
    if (rb.type_ != BodyType::Static && finite(rb.velocity_)) d.linearVelocity = {rb.velocity_.x, rb.velocity_.y};
    d.linearDamping = damping_of(rb.linear_drag_);
    d.gravityScale = gravity_scale_of(rb.gravity_scale_);
    d.fixedRotation = rb.freeze_rotation_;
    d.enabled = rb.simulated_;
    b.b = w.world.CreateBody(&d);
    b.obj_pos = p;
    b.obj_rot = a;
    b.b2_pos = b.b->GetPosition();
    b.b2_angle = b.b->GetAngle();
    b.scale = s;
    w.mark_mass(bi);
    // Colliders below it now belong to it (unless a nearer body holds them).
    for (Collider2D* c : rb.owner()->get_components_in_children<Collider2D>())
        if (c->link_.world == this) w.queue(c->link_.slot, false);
}

void PhysicsWorld::remove_body(Rigidbody2D& rb) {
    if (rb.link_.world != this) return;
    Impl& w = *impl_;
    const uint32_t bi = rb.link_.slot;
    Impl::Body& b = w.bodies[bi];
    b2Vec2 v = b.b->GetLinearVelocity();
    if (rb.type_ != BodyType::Static) rb.velocity_ = {v.x, v.y};
    // Its colliders go to the next body up, or become static.
    const std::vector<uint32_t> cols = b.cols;
    for (uint32_t ci : cols) {
        w.detach(ci);
        w.queue(ci, false);
    }
    w.world.DestroyBody(b.b);
    const uint32_t gen = b.gen + 1;
    b = Impl::Body{};
    b.gen = gen;
    w.free_bodies.push_back(bi);
    rb.link_.world = nullptr;
    --w.body_count;
    ++w.epoch;
}

void PhysicsWorld::body_settings_changed(Rigidbody2D& rb) {
    if (rb.link_.world != this) return;
    Impl& w = *impl_;
    const uint32_t bi = rb.link_.slot;
    Impl::Body& b = w.bodies[bi];
    if (b.b->GetType() != to_b2(rb.type_)) {
        b.b->SetType(to_b2(rb.type_));
        for (uint32_t ci : b.cols) w.cols[ci].is_static = rb.type_ == BodyType::Static;
    }
    b.b->SetLinearDamping(damping_of(rb.linear_drag_));
    b.b->SetGravityScale(gravity_scale_of(rb.gravity_scale_));
    b.b->SetFixedRotation(rb.freeze_rotation_);
    w.mark_mass(bi);
}

void PhysicsWorld::body_simulated_changed(Rigidbody2D& rb) {
    if (rb.link_.world != this) return;
    Impl& w = *impl_;
    Impl::Body& b = w.bodies[rb.link_.slot];
    b.b->SetEnabled(rb.simulated_);
    for (uint32_t ci : b.cols) w.queue(ci, true);
}

Vec2 PhysicsWorld::body_velocity(const Rigidbody2D& rb) const {
    const Impl::Body& b = impl_->bodies[rb.link_.slot];
    b2Vec2 v = b.moving ? b.saved_velocity : b.b->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsWorld::set_body_velocity(Rigidbody2D& rb, Vec2 v) {
    if (refuse("velocity", finite(v))) return;
    Impl::Body& b = impl_->bodies[rb.link_.slot];
    b.b->SetLinearVelocity({v.x, v.y});
    if (b.moving) b.saved_velocity = {v.x, v.y};
}

void PhysicsWorld::body_apply(Rigidbody2D& rb, Vec2 v, bool impulse) {
    if (refuse(impulse ? "impulse" : "force", finite(v))) return;
    impl_->flush();  // the body's mass must be current
    b2Body* b = impl_->bodies[rb.link_.slot].b;
    if (impulse) b->ApplyLinearImpulseToCenter({v.x, v.y}, true);
    else b->ApplyForceToCenter({v.x, v.y}, true);
}

void PhysicsWorld::body_move(Rigidbody2D& rb, Vec2 target) {
    Impl::Body& b = impl_->bodies[rb.link_.slot];
    b.moving = true;
    b.move_target = {target.x, target.y};
}

Vec2 PhysicsWorld::body_position(const Rigidbody2D& rb) const {
    b2Vec2 p = impl_->bodies[rb.link_.slot].b->GetPosition();
    return {p.x, p.y};
}

void PhysicsWorld::add_collider(Collider2D& c) {
    if (c.link_.world) return;
    Impl& w = *impl_;
    uint32_t ci;
    if (!w.free_cols.empty()) {
        ci = w.free_cols.back();
        w.free_cols.pop_back();
    } else {
        ci = static_cast<uint32_t>(w.cols.size());
        w.cols.emplace_back();
    }
    w.cols[ci].comp = &c;
    w.cols[ci].obj = c.owner();
    w.cols[ci].id = c.id();
    c.link_.world = this;
    c.link_.slot = ci;
    ++w.col_count;
    w.queue(ci, false);
}

void PhysicsWorld::remove_collider(Collider2D& c) {
    if (c.link_.world != this) return;
    Impl& w = *impl_;
    const uint32_t ci = c.link_.slot;
    w.detach(ci);
    Impl::Col& rec = w.cols[ci];
    const uint32_t gen = rec.gen + 1;
    rec = Impl::Col{};
    rec.gen = gen;
    w.free_cols.push_back(ci);
    c.link_.world = nullptr;
    --w.col_count;
    ++w.epoch;
}

void PhysicsWorld::collider_trigger_changed(Collider2D& c) {
    if (c.link_.world == this) impl_->queue(c.link_.slot, true);
}

Rigidbody2D* PhysicsWorld::attached_body(const Collider2D& c) {
    if (c.link_.world != this) return nullptr;
    impl_->flush();
    return impl_->body_comp(c);
}

}  // namespace eng
