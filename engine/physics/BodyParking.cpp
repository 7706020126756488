#include "engine/physics/BodyParking.h"

#include "engine/physics/Box2DPrivate.h"

namespace eng {


void BodyParking::made_from(Col& c, const b2AABB& aabb, b2Vec2 displacement) {
    c.b2_src = aabb;
    c.b2_shift = displacement;
}

// As b2DynamicTree::MoveProxy: the box stays while the tree would keep it, else it is
// made again.
void BodyParking::follow(Col& c, const b2AABB& aabb, b2Vec2 displacement) {
    if (tree_keeps(c.b2_fat, aabb, displacement)) return;
    c.b2_fat = tree_box(aabb, displacement);
    made_from(c, aabb, displacement);
}

bool BodyParking::park(Body& b) const {
    if (b.parked) return true;
    b2BroadPhase& broad = broad_phase(w_.world);
    for (uint32_t ci : b.cols) {
        const Col& c = w_.cols[ci];
        if (!c.fixture) continue;
        if (c.ws.kind == ColliderShape::Edge) return false;
        if (!same_box(tree_box(c.b2_src, c.b2_shift), broad.GetFatAABB(proxy_of(*c.fixture, 0).proxyId))) return false;
    }
    for (uint32_t ci : b.cols)
        if (Col& c = w_.cols[ci]; c.fixture) c.b2_fat = tree_box(c.b2_src, c.b2_shift);
    b.parked = true;
    b.reposed = false;
    b.b->SetEnabled(false);
    return true;
}

void BodyParking::unpark(Body& b) const {
    if (!b.parked) return;
    settle(b);
    b.parked = false;
    b.b->SetEnabled(true);
    // The new proxies take the boxes they would have had: made again from what those
    // were made of.
    b2BroadPhase& broad = broad_phase(w_.world);
    for (uint32_t ci : b.cols)
        if (const Col& c = w_.cols[ci]; c.fixture) remake_proxy(broad, proxy_of(*c.fixture, 0).proxyId, c.b2_src, c.b2_shift);
}

void BodyParking::set_pose(Body& b, b2Vec2 p, float angle, bool later) const {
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
    const b2BroadPhase& broad = w_.world.GetContactManager().m_broadPhase;
    for (uint32_t ci : b.cols) {
        Col& c = w_.cols[ci];
        if (!c.fixture || c.ws.kind == ColliderShape::Edge) continue;
        const b2FixtureProxy& x = proxy_of(*c.fixture, 0);
        if (same_box(tree_box(x.aabb, b2Vec2(0.0f, 0.0f)), broad.GetFatAABB(x.proxyId)))
            made_from(c, x.aabb, b2Vec2(0.0f, 0.0f));
    }
}

void BodyParking::settle(Body& b) const {
    if (!b.reposed) return;
    b.reposed = false;
    // As SetTransform moves a proxy: to the box at the new pose, without motion.
    for (uint32_t ci : b.cols) {
        Col& c = w_.cols[ci];
        if (!c.fixture) continue;
        b2AABB a;
        c.fixture->GetShape()->ComputeAABB(&a, b.b->GetTransform(), 0);
        follow(c, a, b2Vec2(0.0f, 0.0f));
    }
}

bool BodyParking::box2d_box(uint32_t ci, b2AABB& out) const {
    const Col& c = w_.cols[ci];
    if (!c.fixture) return false;
    if (c.body != kNoSlot && w_.bodies[c.body].parked) {
        out = c.b2_fat;
        return true;
    }
    const b2Body* host = c.own ? c.own : c.body != kNoSlot ? w_.bodies[c.body].b : nullptr;
    if (!host || !host->IsEnabled()) return false;
    const b2BroadPhase& broad = w_.world.GetContactManager().m_broadPhase;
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
