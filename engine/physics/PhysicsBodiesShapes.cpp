// The colliders' shapes in Box2D and in the per-layer trees: poses from the
// transforms, fixtures (edges as chains of segments), proxies.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {

constexpr float kMinExtent = 0.0005f;  // Box2D never gets a degenerate shape
constexpr float kGroupedSlack = 5.0f * b2_aabbExtension;  // see move_proxy

}  // namespace

static_assert(std::is_standard_layout_v<b2FixtureProxy> && offsetof(b2FixtureProxy, aabb) == 0);
b2FixtureProxy& proxy_of(b2Fixture& f, int32 child) {
    return *reinterpret_cast<b2FixtureProxy*>(const_cast<b2AABB*>(&f.GetAABB(child)));
}

b2BroadPhase& broad_phase(b2World& w) { return const_cast<b2ContactManager&>(w.GetContactManager()).m_broadPhase; }

namespace {

// A private member of the broad phase, named through an explicit instantiation (where
// access is not checked).
template <class Tag, typename Tag::type M>
struct Named {
    friend typename Tag::type member(Tag) { return M; }
};
struct MoveIds {
    using type = int32* b2BroadPhase::*;
    friend type member(MoveIds);
};
struct MoveCount {
    using type = int32 b2BroadPhase::*;
    friend type member(MoveCount);
};
struct BroadTree {
    using type = b2DynamicTree b2BroadPhase::*;
    friend type member(BroadTree);
};
struct BodyPose {
    using type = b2Transform b2Body::*;
    friend type member(BodyPose);
};
struct BodySweep {
    using type = b2Sweep b2Body::*;
    friend type member(BodySweep);
};
struct NewContacts {
    using type = bool b2World::*;
    friend type member(NewContacts);
};
template struct Named<MoveIds, &b2BroadPhase::m_moveBuffer>;
template struct Named<MoveCount, &b2BroadPhase::m_moveCount>;
template struct Named<BroadTree, &b2BroadPhase::m_tree>;
template struct Named<BodyPose, &b2Body::m_xf>;
template struct Named<BodySweep, &b2Body::m_sweep>;
template struct Named<NewContacts, &b2World::m_newContacts>;

}  // namespace

MoveBuffer move_buffer(b2BroadPhase& broad) {
    return {broad.*member(MoveIds{}), broad.*member(MoveCount{}), broad.*member(BroadTree{})};
}

void place_unproxied(b2Body& b, b2Vec2 p, float angle) {
    b2Transform& xf = b.*member(BodyPose{});
    b2Sweep& sweep = b.*member(BodySweep{});
    xf.q.Set(angle);
    xf.p = p;
    sweep.c = b2Mul(xf, sweep.localCenter);
    sweep.a = angle;
    sweep.c0 = sweep.c;
    sweep.a0 = angle;
}

void mark_new_contacts(b2World& w) { w.*member(NewContacts{}) = true; }

// As b2DynamicTree::MoveProxy makes it.
b2AABB tree_box(const b2AABB& aabb, b2Vec2 displacement) {
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB fat;
    fat.lowerBound = aabb.lowerBound - r;
    fat.upperBound = aabb.upperBound + r;
    const b2Vec2 d = b2_aabbMultiplier * displacement;
    if (d.x < 0.0f) fat.lowerBound.x += d.x;
    else fat.upperBound.x += d.x;
    if (d.y < 0.0f) fat.lowerBound.y += d.y;
    else fat.upperBound.y += d.y;
    return fat;
}

bool tree_keeps(const b2AABB& kept, const b2AABB& aabb, b2Vec2 displacement) {
    if (!kept.Contains(aabb)) return false;
    const b2AABB fat = tree_box(aabb, displacement);
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB huge;
    huge.lowerBound = fat.lowerBound - 4.0f * r;
    huge.upperBound = fat.upperBound + 4.0f * r;
    return huge.Contains(kept);
}

bool same_box(const b2AABB& a, const b2AABB& b) { return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound; }

void remake_proxy(b2BroadPhase& broad, int32 proxy, const b2AABB& aabb, b2Vec2 displacement) {
    constexpr float kFarOff = 1.0e5f;
    b2AABB far = aabb;
    far.lowerBound.x += kFarOff;
    far.upperBound.x += kFarOff;
    broad.MoveProxy(proxy, far, b2Vec2(0.0f, 0.0f));
    broad.MoveProxy(proxy, aabb, displacement);
}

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
    const Col& c = cols[ci];
    Chain& chain = chains_[ci];
    chain.pts.clear();
    for (Vec2 p : static_cast<const EdgeCollider2D&>(*c.comp).points()) {
        const b2Vec2 q(p.x * c.ext.x, p.y * c.ext.y);
        if (chain.pts.empty() || b2DistanceSquared(q, chain.pts.back()) > kMinExtent * kMinExtent) chain.pts.push_back(q);
    }
}

// One two-sided edge per segment; segments too short for Box2D are left out.
void PhysicsBodies::make_edge_fixtures(uint32_t ci, b2Body* host, b2Vec2 center, float angle, b2FixtureDef& fd) {
    Chain& chain = chains_[ci];
    const b2Rot q(angle);
    b2EdgeShape edge;
    fd.shape = &edge;
    for (size_t i = 1; i < chain.pts.size(); ++i) {
        const b2Vec2 a = center + b2Mul(q, chain.pts[i - 1]), b = center + b2Mul(q, chain.pts[i]);
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;
        edge.SetTwoSided(a, b);
        chain.fixtures.push_back(host->CreateFixture(&fd));
    }
    cols[ci].fixture = chain.fixtures.empty() ? nullptr : chain.fixtures.front();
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
        if (c.body != kNoSlot) unpark(bodies[c.body]);
        make_edge_fixtures(ci, host, center, angle, fd);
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
    if (c.body != kNoSlot) unpark(bodies[c.body]);  // a new fixture gets its proxy at once
    c.fixture = host->CreateFixture(&fd);
    if (c.body != kNoSlot) {
        mark_mass(c.body);
        // A new proxy's box, as b2DynamicTree::CreateProxy makes it.
        b2AABB a;
        c.fixture->GetShape()->ComputeAABB(&a, host->GetTransform(), 0);
        made_from(c, a, b2Vec2(0.0f, 0.0f));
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
    for (b2Fixture* k : chains_[ci].fixtures) k->SetFilterData(f);
}

void PhysicsBodies::drop_fixture(Col& c) {
    if (!c.fixture) return;
    b2Body* host = c.own ? c.own : c.body != kNoSlot ? bodies[c.body].b : nullptr;
    if (c.comp->shape_ == ColliderShape::Edge) {
        std::vector<b2Fixture*>& fixtures = chains_[static_cast<uint32_t>(&c - cols.data())].fixtures;
        if (host)
            for (b2Fixture* f : fixtures) host->DestroyFixture(f);
        fixtures.clear();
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

// The tree keeps a proxy where it is while its box holds the shape and is not too
// large for it: where the copy of the box says so for sure, the tree is not touched.
bool PhysicsBodies::keeps_proxy(const Col& c) const {
    const b2AABB box = aabb_of(c.ws);
    if (!c.fat.Contains(box)) return false;
    // The least the tree allows a box to outgrow the shape by: its margin, and four
    // margins more, on each side (and the slack on both).
    const float slack = c.group ? kGroupedSlack : 0.0f;
    const b2Vec2 r(5.0f * b2_aabbExtension + 2.0f * slack, 5.0f * b2_aabbExtension + 2.0f * slack);
    b2AABB roomy;
    roomy.lowerBound = box.lowerBound - r;
    roomy.upperBound = box.upperBound + r;
    return roomy.Contains(c.fat);
}

void PhysicsBodies::move_proxy(Col& c, b2Vec2 displacement) {
    if (keeps_proxy(c)) return;
    b2AABB box = aabb_of(c.ws);
    // Grouped triggers meet their group by a sweep of their own: their tree is asked only
    // by other layers and by queries, and keeps them in boxes wider by this much, so that
    // a flock in flight seldom moves its proxies.
    const float slack = c.group ? kGroupedSlack : 0.0f;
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

// ---- Parking ----------------------------------------------------------------------

void PhysicsBodies::made_from(Col& c, const b2AABB& aabb, b2Vec2 displacement) {
    c.b2_src = aabb;
    c.b2_shift = displacement;
}

// As b2DynamicTree::MoveProxy: the box stays while the tree would keep it, else it is
// made again.
void PhysicsBodies::follow(Col& c, const b2AABB& aabb, b2Vec2 displacement) {
    if (tree_keeps(c.b2_fat, aabb, displacement)) return;
    c.b2_fat = tree_box(aabb, displacement);
    made_from(c, aabb, displacement);
}

bool PhysicsBodies::park(Body& b) {
    if (b.parked) return true;
    b2BroadPhase& broad = broad_phase(world);
    for (uint32_t ci : b.cols) {
        const Col& c = cols[ci];
        if (!c.fixture) continue;
        if (c.ws.kind == ColliderShape::Edge) return false;
        if (!same_box(tree_box(c.b2_src, c.b2_shift), broad.GetFatAABB(proxy_of(*c.fixture, 0).proxyId))) return false;
    }
    for (uint32_t ci : b.cols)
        if (Col& c = cols[ci]; c.fixture) c.b2_fat = tree_box(c.b2_src, c.b2_shift);
    b.parked = true;
    b.reposed = false;
    b.b->SetEnabled(false);
    return true;
}

void PhysicsBodies::unpark(Body& b) {
    if (!b.parked) return;
    settle(b);
    b.parked = false;
    b.b->SetEnabled(true);
    // The new proxies take the boxes they would have had: made again from what those
    // were made of.
    b2BroadPhase& broad = broad_phase(world);
    for (uint32_t ci : b.cols)
        if (const Col& c = cols[ci]; c.fixture) remake_proxy(broad, proxy_of(*c.fixture, 0).proxyId, c.b2_src, c.b2_shift);
}

void PhysicsBodies::set_pose(Body& b, b2Vec2 p, float angle, bool later) {
    if (b.parked) {
        settle(b);
        b.b->SetTransform(p, angle);
        b.reposed = true;
        if (!later) settle(b);
        return;
    }
    // SetTransform moves each proxy to its box at the new pose, without motion: a box
    // the tree holds as made from that (made again there) is known (what parking needs).
    b.b->SetTransform(p, angle);
    const b2BroadPhase& broad = world.GetContactManager().m_broadPhase;
    for (uint32_t ci : b.cols) {
        Col& c = cols[ci];
        if (!c.fixture || c.ws.kind == ColliderShape::Edge) continue;
        const b2FixtureProxy& x = proxy_of(*c.fixture, 0);
        if (same_box(tree_box(x.aabb, b2Vec2(0.0f, 0.0f)), broad.GetFatAABB(x.proxyId)))
            made_from(c, x.aabb, b2Vec2(0.0f, 0.0f));
    }
}

void PhysicsBodies::settle(Body& b) {
    if (!b.reposed) return;
    b.reposed = false;
    // As SetTransform moves a proxy: to the box at the new pose, without motion.
    for (uint32_t ci : b.cols) {
        Col& c = cols[ci];
        if (!c.fixture) continue;
        b2AABB a;
        c.fixture->GetShape()->ComputeAABB(&a, b.b->GetTransform(), 0);
        follow(c, a, b2Vec2(0.0f, 0.0f));
    }
}

bool PhysicsBodies::box2d_box(uint32_t ci, b2AABB& out) const {
    const Col& c = cols[ci];
    if (!c.fixture) return false;
    if (c.body != kNoSlot && bodies[c.body].parked) {
        out = c.b2_fat;
        return true;
    }
    const b2Body* host = c.own ? c.own : c.body != kNoSlot ? bodies[c.body].b : nullptr;
    if (!host || !host->IsEnabled()) return false;
    const b2BroadPhase& broad = world.GetContactManager().m_broadPhase;
    if (c.ws.kind != ColliderShape::Edge) {
        out = broad.GetFatAABB(proxy_of(*c.fixture, 0).proxyId);
        return true;
    }
    bool any = false;
    for (b2Fixture* f = const_cast<b2Body*>(host)->GetFixtureList(); f; f = f->GetNext()) {
        if (f->GetUserData().pointer != ci) continue;
        const b2AABB& box = broad.GetFatAABB(proxy_of(*f, 0).proxyId);
        if (any) out.Combine(box);
        else out = box;
        any = true;
    }
    return any;
}

}  // namespace eng
