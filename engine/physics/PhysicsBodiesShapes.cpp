// The colliders' shapes in Box2D and in the per-layer trees: poses from the
// transforms, fixtures (edges as chains of segments), proxies.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {

constexpr float kMinExtent = 0.0005f;  // Box2D never gets a degenerate shape

}  // namespace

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

void PhysicsBodies::world_shape(Col& c) {
    c.ws.h = c.ext;
    if (c.body != kNoSlot) {
        const b2Transform& xf = bodies[c.body].b->GetTransform();
        c.ws.c = b2Mul(xf, c.rel_c);
        c.ws.q = b2Mul(xf.q, c.rel_q);
    } else {
        c.ws.c = c.rel_c;
        c.ws.q = c.rel_q;
    }
}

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
    c.fixture = host->CreateFixture(&fd);
    if (c.body != kNoSlot) mark_mass(c.body);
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
void PhysicsBodies::move_proxy(Col& c, b2Vec2 displacement) {
    const b2AABB box = aabb_of(c.ws);
    if (c.fat.Contains(box)) {
        // The least the tree allows a box to outgrow the shape by: its margin, and four
        // margins more, on each side.
        const b2Vec2 r(5.0f * b2_aabbExtension, 5.0f * b2_aabbExtension);
        b2AABB roomy;
        roomy.lowerBound = box.lowerBound - r;
        roomy.upperBound = box.upperBound + r;
        if (roomy.Contains(c.fat)) return;
    }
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
