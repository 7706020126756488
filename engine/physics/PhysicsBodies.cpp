#include "engine/physics/PhysicsBodies.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BodyParking.h"
#include "engine/physics/Box2DPrivate.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {

constexpr float kMinExtent = 0.0005f;  // Box2D never gets a degenerate shape
constexpr float kSlack = 5.0f * b2_aabbExtension;  // see move_proxy

b2BodyType to_b2(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

// The largest crowd shift carried through a step: Box2D widens a moving proxy's box by
// four times its travel, and a larger shift would widen it past the box's own margin.
constexpr float kCarriedShift = b2_aabbExtension / b2_aabbMultiplier;

int clamp_layer(int l) { return l >= 0 && l < kLayerCount ? l : 0; }

float damping_of(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }
float gravity_scale_of(float s) { return std::isfinite(s) ? s : 1.0f; }

// A free slot of recs (reused first), and a slot given back: cleared, its generation
// moved on so that old references to it no longer match.
template <class Rec>
uint32_t take_slot(std::vector<Rec>& recs, std::vector<uint32_t>& free) {
    if (free.empty()) {
        recs.emplace_back();
        return static_cast<uint32_t>(recs.size() - 1);
    }
    const uint32_t i = free.back();
    free.pop_back();
    return i;
}

template <class Rec>
void free_slot(std::vector<Rec>& recs, std::vector<uint32_t>& free, uint32_t i) {
    const uint32_t gen = recs[i].gen + 1;
    recs[i] = Rec{};
    recs[i].gen = gen;
    free.push_back(i);
}

}  // namespace

bool refuse(const char* what, bool ok) {
    if (!ok) log_warning(std::string("physics: ignored a non-finite ") + what);
    return !ok;
}

void PhysicsBodies::Touching::BeginContact(b2Contact* k) {
    if (!index.emplace(k, static_cast<uint32_t>(list.size())).second) return;
    list.push_back({k, static_cast<uint32_t>(k->GetFixtureA()->GetUserData().pointer),
                    static_cast<uint32_t>(k->GetFixtureB()->GetUserData().pointer)});
}

void PhysicsBodies::Touching::EndContact(b2Contact* k) {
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

bool PhysicsBodies::LayerFilter::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
    // Box2D asks this for every pair of boxes that begin to overlap, crowd members'
    // included: the layers are read from the fixtures it holds, not from our records.
    const int la = fa->GetFilterData().groupIndex, lb = fb->GetFilterData().groupIndex;
    // Crowd members meet each other and the props in the crowd pass, never here.
    const bool ca = (w->crowds >> la) & 1u, cb = (w->crowds >> lb) & 1u;
    if (ca && cb) return false;
    if (ca != cb) {
        b2Fixture* other = ca ? fb : fa;
        if (w->crowd_obstacle(w->cols[static_cast<uint32_t>(other->GetUserData().pointer)])) return false;
    }
    return (w->matrix[la] >> lb) & 1u;
}

PhysicsBodies::PhysicsBodies(PhysicsWorld* s) : self(s) {
    matrix.fill(kAllLayers);
    filter.w = this;
    world.SetContactFilter(&filter);
    world.SetContactListener(&touching);
    world.SetContinuousPhysics(false);
    // Box2D would clear every body's force after each step, touching every body: the
    // few given one are cleared instead (clear_forces).
    world.SetAutoClearForces(false);
}

void PhysicsBodies::unlink_all() {
    for (auto& b : bodies)
        if (b.comp) b.comp->link_.world = nullptr;
    for (auto& c : cols)
        if (c.comp) c.comp->link_.world = nullptr;
}

void PhysicsBodies::refilter() {
    for (auto& c : cols)
        if (c.fixture) c.fixture->Refilter();
}

PhysicsBodies::Body* PhysicsBodies::body_of(const Rigidbody2D& rb) {
    return rb.link_.world == self ? &bodies[rb.link_.slot] : nullptr;
}

const PhysicsBodies::Body* PhysicsBodies::body_of(const Rigidbody2D& rb) const {
    return rb.link_.world == self ? &bodies[rb.link_.slot] : nullptr;
}

uint32_t PhysicsBodies::slot_of(const Collider2D& c) const { return c.link_.world == self ? c.link_.slot : kNoSlot; }

Rigidbody2D* PhysicsBodies::body_comp(const Collider2D& k) const {
    if (k.link_.world != self) return nullptr;
    const Col& c = cols[k.link_.slot];
    return c.body == kNoSlot ? nullptr : bodies[c.body].comp;
}

Vec2 PhysicsBodies::velocity_of(const Col& c) const {
    if (c.body == kNoSlot) return {};
    b2Vec2 v = bodies[c.body].b->GetLinearVelocity();
    return {v.x, v.y};
}

bool PhysicsBodies::reporting(const Collider2D* k) const {
    return k && k->link_.world && !k->owner()->destroy_pending();
}

bool PhysicsBodies::participating(const Col& c) const {
    return c.body == kNoSlot || bodies[c.body].comp->simulated_;
}

// ---- Attachment ----------------------------------------------------------------

void PhysicsBodies::queue(uint32_t ci, bool force) {
    Col& c = cols[ci];
    c.force = c.force || force;
    if (!c.queued) {
        c.queued = true;
        pending_.emplace_back(ci, c.gen);
    }
}

uint32_t PhysicsBodies::nearest_body(const Collider2D& k) const {
    for (const GameObject* g = k.owner(); g; g = g->parent())
        for (auto& up : g->components())
            if (auto* rb = dynamic_cast<Rigidbody2D*>(up.get()); rb && rb->link_.world == self)
                return rb->link_.slot;
    return kNoSlot;
}

void PhysicsBodies::flush() {
    for (size_t i = 0; i < pending_.size(); ++i) {
        auto [ci, gen] = pending_[i];
        Col& c = cols[ci];
        if (c.gen != gen || !c.comp || !c.queued) continue;
        c.queued = false;
        uint32_t nb = nearest_body(*c.comp);
        if (c.attached && !c.force && nb == c.body) continue;
        c.force = false;
        detach(ci);
        attach(ci, nb);
    }
    pending_.clear();
    for (uint32_t bi : mass_dirty_) update_mass(bi);
    mass_dirty_.clear();
}

void PhysicsBodies::mark_mass(uint32_t bi) {
    Body& b = bodies[bi];
    if (b.mass_dirty) return;
    b.mass_dirty = true;
    mass_dirty_.push_back(bi);
}

void PhysicsBodies::update_mass(uint32_t bi) {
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

void PhysicsBodies::attach(uint32_t ci, uint32_t bi) {
    Col& c = cols[ci];
    c.body = bi;
    c.attached = true;
    c.trigger = c.comp->is_trigger_;
    c.group = c.trigger ? c.comp->group_.id : 0;
    c.covered = false;
    c.layer = clamp_layer(c.comp->owner()->layer());
    c.is_static = bi == kNoSlot || bodies[bi].comp->type_ == BodyType::Static;
    c.skip = c.comp->owner()->destroy_pending();
    c.ws.kind = c.comp->shape_;
    if (bi != kNoSlot) bodies[bi].cols.push_back(ci);
    if (!local_shape(c, c.rel_c, c.rel_a, c.ext)) {
        // A broken value (the body was just found above it): an empty shape for now.
        c.rel_c = {0.0f, 0.0f};
        c.rel_a = 0;
        c.ext = {0.0f, 0.0f};
    }
    c.rel_q.Set(c.rel_a);
    if (c.comp->shape_ == ColliderShape::Edge) edge_chain(ci);
    if (!participating(c)) return;
    if (!c.trigger) make_fixture(ci);
    world_shape(c);
    insert_proxy(ci);
    c.dirty = c.retree = false;
}

void PhysicsBodies::detach(uint32_t ci) {
    Col& c = cols[ci];
    drop_fixture(c);
    if (c.own) {
        world.DestroyBody(c.own);
        c.own = nullptr;
    }
    remove_proxy(ci);
    if (c.body != kNoSlot) {
        std::erase(bodies[c.body].cols, ci);
        mark_mass(c.body);
    }
    c.body = kNoSlot;
    c.attached = false;
}

// ---- The step ---------------------------------------------------------------------

bool PhysicsBodies::carry_shift(uint32_t bi, b2Vec2 shift, b2Vec2 v, float dt) {
    Body& body = bodies[bi];
    b2Body* b = body.b;
    if (body.moving || shift.LengthSquared() > kCarriedShift * kCarriedShift || b->GetType() != b2_dynamicBody ||
        b->GetContactList() || b->GetJointList())
        return false;
    // Damping scales the whole velocity in the step: the shift's part is scaled up to match.
    const b2Vec2 speed = ((1.0f + dt * b->GetLinearDamping()) / dt) * shift;
    const b2Vec2 u = v + speed;
    // Box2D caps a step's travel; a capped one would not be the shift.
    if (dt * dt * u.LengthSquared() > 0.25f * b2_maxTranslationSquared) return false;
    b->SetLinearVelocity(u);
    b->SetAwake(true);
    body.carried = (1.0f / dt) * shift;  // what is left of it after the damping
    body.carrying = true;
    return true;
}

void PhysicsBodies::apply_force(uint32_t bi, b2Vec2 f) {
    Body& body = bodies[bi];
    body.b->ApplyForceToCenter(f, true);
    if (!body.forced) forced_.push_back(bi);
    body.forced = true;
}

void PhysicsBodies::clear_forces() {
    // A slot given a force may hold another body since (its own has no force): cleared
    // all the same.
    for (uint32_t bi : forced_)
        if (bi < bodies.size() && bodies[bi].b) clear_force(*bodies[bi].b);
    forced_.clear();
}

// ---- Registration ------------------------------------------------------------

void PhysicsBodies::add_body(Rigidbody2D& rb) {
    if (rb.link_.world) return;
    const uint32_t bi = take_slot(bodies, free_bodies);
    Body& b = bodies[bi];
    b.comp = &rb;
    b.tf = &rb.transform();
    rb.link_.world = self;
    rb.link_.slot = bi;
    ++body_count;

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
    b.b = world.CreateBody(&d);
    b.obj_pos = p;
    b.obj_rot = a;
    b.b2_pos = b.b->GetPosition();
    b.b2_angle = b.b->GetAngle();
    b.scale = s;
    mark_mass(bi);
    // Colliders below it now belong to it (unless a nearer body holds them).
    for (Collider2D* c : rb.owner()->get_components_in_children<Collider2D>())
        if (c->link_.world == self) queue(c->link_.slot, false);
}

void PhysicsBodies::remove_body(Rigidbody2D& rb) {
    if (rb.link_.world != self) return;
    const uint32_t bi = rb.link_.slot;
    Body& b = bodies[bi];
    b2Vec2 v = b.b->GetLinearVelocity();
    if (rb.type_ != BodyType::Static) rb.velocity_ = {v.x, v.y};
    // Its colliders go to the next body up, or become static.
    const std::vector<uint32_t> owned = b.cols;
    for (uint32_t ci : owned) {
        detach(ci);
        queue(ci, false);
    }
    world.DestroyBody(b.b);
    free_slot(bodies, free_bodies, bi);
    rb.link_.world = nullptr;
    --body_count;
    ++epoch;
}

void PhysicsBodies::body_settings_changed(Rigidbody2D& rb) {
    if (rb.link_.world != self) return;
    const uint32_t bi = rb.link_.slot;
    Body& b = bodies[bi];
    if (b.b->GetType() != to_b2(rb.type_)) {
        BodyParking(*this).unpark(b);  // Box2D changes the type on its proxies too
        b.b->SetType(to_b2(rb.type_));
        for (uint32_t ci : b.cols) cols[ci].is_static = rb.type_ == BodyType::Static;
    }
    b.b->SetLinearDamping(damping_of(rb.linear_drag_));
    b.b->SetGravityScale(gravity_scale_of(rb.gravity_scale_));
    b.b->SetFixedRotation(rb.freeze_rotation_);
    mark_mass(bi);
}

void PhysicsBodies::body_simulated_changed(Rigidbody2D& rb) {
    if (rb.link_.world != self) return;
    Body& b = bodies[rb.link_.slot];
    // The game's switch overrides a parking: enabled, the body has its proxies again.
    b.parked = b.reposed = false;
    b.b->SetEnabled(rb.simulated_);
    for (uint32_t ci : b.cols) queue(ci, true);
}

void PhysicsBodies::add_collider(Collider2D& c) {
    if (c.link_.world) return;
    const uint32_t ci = take_slot(cols, free_cols);
    cols[ci].comp = &c;
    cols[ci].obj = c.owner();
    cols[ci].id = c.id();
    c.link_.world = self;
    c.link_.slot = ci;
    ++col_count;
    queue(ci, false);
}

void PhysicsBodies::remove_collider(Collider2D& c) {
    if (c.link_.world != self) return;
    const uint32_t ci = c.link_.slot;
    detach(ci);
    chains_.forget(ci);
    free_slot(cols, free_cols, ci);
    c.link_.world = nullptr;
    --col_count;
    ++epoch;
}

void PhysicsBodies::collider_changed(Collider2D& c) {
    if (c.link_.world == self) queue(c.link_.slot, true);
}

// ---- Shapes: the colliders' shapes in Box2D and in the per-layer trees: poses from
// the transforms, fixtures (edges as chains of segments), proxies.

// Pose and extents from the component and the transforms; false when the collider
// is no longer under its body.
bool PhysicsBodies::local_shape(const Col& c, b2Vec2& rel_c, float& rel_a, b2Vec2& ext) const {
    const Collider2D& k = *c.comp;
    const Transform* own = &c.obj->transform();
    Vec2 p, s;
    float a;
    if (c.body != kNoSlot) {
        const Body& b = bodies[c.body];
        if (!compose(own, b.tf, k.offset_, p, a, s)) return false;
        p = {p.x * b.scale.x, p.y * b.scale.y};
        s = {s.x * b.scale.x, s.y * b.scale.y};
    } else {
        compose(own, nullptr, k.offset_, p, a, s);
    }
    if (!finite(p) || !std::isfinite(a)) return false;
    rel_c = {p.x, p.y};
    rel_a = a * kDeg2Rad;
    const float sx = std::fabs(s.x), sy = std::fabs(s.y);
    if (k.shape_ == ColliderShape::Circle) {
        const float r = k.radius_ * std::max(sx, sy);
        ext = {r, r};
    } else if (k.shape_ == ColliderShape::Edge) {
        ext = {s.x, s.y};  // the points' scale, mirroring kept
    } else {
        ext = {k.size_.x * sx * 0.5f, k.size_.y * sy * 0.5f};
    }
    return finite(ext);
}

bool PhysicsBodies::under(const Col& c) const {
    const Transform* stop = bodies[c.body].tf;
    for (const Transform* t = &c.obj->transform(); t; t = t->parent())
        if (t == stop) return true;
    return false;
}

WorldShape PhysicsBodies::current_shape(const Col& c) const {
    WorldShape s = c.ws;
    s.h = c.ext;
    if (c.body != kNoSlot) {
        const b2Transform& xf = bodies[c.body].b->GetTransform();
        s.c = b2Mul(xf, c.rel_c);
        s.q = b2Mul(xf.q, c.rel_q);
    } else {
        s.c = c.rel_c;
        s.q = c.rel_q;
    }
    return s;
}

void PhysicsBodies::world_shape(Col& c) { c.ws = current_shape(c); }

void PhysicsBodies::edge_chain(uint32_t ci) {
    Col& c = cols[ci];
    c.ws.pts = &chains_.set_points(ci, static_cast<const EdgeCollider2D&>(*c.comp).points(), c.ext, kMinExtent);
}

void PhysicsBodies::make_fixture(uint32_t ci) {
    Col& c = cols[ci];
    b2Body* host;
    b2Vec2 center(0.0f, 0.0f);
    float angle = 0;
    if (c.body != kNoSlot) {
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
    fd.filter.groupIndex = static_cast<int16>(c.layer);
    b2CircleShape circle;
    b2PolygonShape box;
    if (c.comp->shape_ == ColliderShape::Edge) {
        if (c.body != kNoSlot) BodyParking(*this).unpark(bodies[c.body]);
        c.fixture = chains_.make_fixtures(ci, *host, center, angle, fd);
        if (c.body != kNoSlot) mark_mass(c.body);
        return;
    }
    if (c.comp->shape_ == ColliderShape::Circle) {
        circle.m_p = center;
        circle.m_radius = std::max(c.ext.x, kMinExtent);
        fd.shape = &circle;
    } else {
        box.SetAsBox(std::max(c.ext.x, kMinExtent), std::max(c.ext.y, kMinExtent), center, angle);
        fd.shape = &box;
    }
    if (c.body != kNoSlot) BodyParking(*this).unpark(bodies[c.body]);  // a new fixture gets its proxy at once
    c.fixture = host->CreateFixture(&fd);
    if (c.body != kNoSlot) {
        mark_mass(c.body);
        // A new proxy's box, as b2DynamicTree::CreateProxy makes it.
        b2AABB a;
        c.fixture->GetShape()->ComputeAABB(&a, host->GetTransform(), 0);
        BodyParking::made_from(c, a, b2Vec2(0.0f, 0.0f));
    }
}

void PhysicsBodies::filter_layer(uint32_t ci) {
    Col& c = cols[ci];
    if (!c.fixture) return;
    b2Filter f = c.fixture->GetFilterData();
    f.groupIndex = static_cast<int16>(c.layer);
    if (c.comp->shape_ != ColliderShape::Edge) {
        c.fixture->SetFilterData(f);
        return;
    }
    chains_.set_filter(ci, f);
}

void PhysicsBodies::drop_fixture(Col& c) {
    if (!c.fixture) return;
    b2Body* host = c.own ? c.own : c.body != kNoSlot ? bodies[c.body].b : nullptr;
    if (c.comp->shape_ == ColliderShape::Edge) {
        chains_.drop_fixtures(static_cast<uint32_t>(&c - cols.data()), host);
    } else if (host) {
        host->DestroyFixture(c.fixture);
    }
    c.fixture = nullptr;
    if (c.body != kNoSlot) mark_mass(c.body);
}

void PhysicsBodies::insert_proxy(uint32_t ci) {
    Col& c = cols[ci];
    c.tree = tree_of(c.layer, !c.trigger ? kSolids : c.group ? kGrouped : kTriggers);
    Tree& t = trees[c.tree];
    c.proxy = t.t.CreateProxy(aabb_of(c.ws), reinterpret_cast<void*>(static_cast<uintptr_t>(ci)));
    c.fat = t.t.GetFatAABB(c.proxy);
    c.member = static_cast<uint32_t>(t.members.size());
    t.members.push_back(ci);
}

// Grouped triggers meet their group by a sweep of their own, and the crowds' solids
// each other in the crowd pass: their trees are asked only by other layers and by
// queries, and keep them in boxes wider by this much, so that a flock or a crowd in
// flight seldom moves its proxies.
float PhysicsBodies::slack_of(const Col& c) const {
    return c.group || (!c.trigger && ((crowds >> c.layer) & 1u)) ? kSlack : 0.0f;
}

// The tree keeps a proxy where it is while its box holds the shape and is not too
// large for it: where the copy of the box says so for sure, the tree is not touched.
bool PhysicsBodies::keeps_proxy(const Col& c) const {
    const b2AABB box = aabb_of(c.ws);
    if (!c.fat.Contains(box)) return false;
    // The least the tree allows a box to outgrow the shape by: its margin, and four
    // margins more, on each side (and the slack on both).
    const float slack = slack_of(c);
    const b2Vec2 r(5.0f * b2_aabbExtension + 2.0f * slack, 5.0f * b2_aabbExtension + 2.0f * slack);
    b2AABB roomy;
    roomy.lowerBound = box.lowerBound - r;
    roomy.upperBound = box.upperBound + r;
    return roomy.Contains(c.fat);
}

void PhysicsBodies::move_proxy(Col& c, b2Vec2 displacement) {
    if (keeps_proxy(c)) return;
    b2AABB box = aabb_of(c.ws);
    const float slack = slack_of(c);
    box.lowerBound -= b2Vec2(slack, slack);
    box.upperBound += b2Vec2(slack, slack);
    b2DynamicTree& t = trees[c.tree].t;
    if (t.MoveProxy(c.proxy, box, displacement)) c.fat = t.GetFatAABB(c.proxy);
}

void PhysicsBodies::remove_proxy(uint32_t ci) {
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

}  // namespace eng
