#include "engine/physics/FreeMembers.h"

#include <cstddef>
#include <type_traits>

namespace eng {

namespace {

// A fixture's broad-phase proxy. Box2D keeps them private, but hands out the first
// member of each (its box) through GetAABB: the proxy is found from it.
static_assert(std::is_standard_layout_v<b2FixtureProxy> && offsetof(b2FixtureProxy, aabb) == 0);
b2FixtureProxy& proxy_of(b2Fixture& f, int32 child) {
    return *reinterpret_cast<b2FixtureProxy*>(const_cast<b2AABB*>(&f.GetAABB(child)));
}

b2ContactManager& contacts_of(b2World& world) { return const_cast<b2ContactManager&>(world.GetContactManager()); }

constexpr float kFarOff = 1.0e5f;

bool same(const b2AABB& a, const b2AABB& b) {
    return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound;
}

// Whether the tree, keeping `box` for a proxy, shrinks it when the proxy is moved to
// `aabb` without motion, as b2Body::SetTransform moves it: a box far larger than the
// proxy's is made again.
bool shrinks(const b2AABB& box, const b2AABB& aabb) {
    if (!box.Contains(aabb)) return false;
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB huge;
    huge.lowerBound = aabb.lowerBound - r;
    huge.upperBound = aabb.upperBound + r;
    huge.lowerBound = huge.lowerBound - 4.0f * r;
    huge.upperBound = huge.upperBound + 4.0f * r;
    return !huge.Contains(box);
}

}  // namespace

bool FreeMembers::steps_here(uint32_t bi, uint32_t crowd_layers) const {
    const PhysicsBodies::Body& b = w_.bodies[bi];
    if (!b.comp || b.moving || b.forced) return false;
    const b2Body* x = b.b;
    if (x->GetType() != b2_dynamicBody || !x->IsAwake() || !x->IsEnabled() || x->GetContactList() ||
        x->GetJointList() || x->GetAngularVelocity() != 0.0f || x->GetLocalCenter() != b2Vec2(0.0f, 0.0f) ||
        !x->GetFixtureList())
        return false;
    // Every solid of the body is a crowd member's.
    for (uint32_t ci : b.cols) {
        const PhysicsBodies::Col& c = w_.cols[ci];
        if (c.ws.kind == ColliderShape::Edge || (c.fixture && !((crowd_layers >> c.layer) & 1u))) return false;
    }
    return true;
}

bool FreeMembers::shrunk_at(b2Body& x, b2Vec2 c) const {
    const b2BroadPhase& broad = w_.world.GetContactManager().m_broadPhase;
    const b2Transform to(c, x.GetTransform().q);
    for (b2Fixture* k = x.GetFixtureList(); k; k = k->GetNext())
        for (int32 i = 0; i < k->GetShape()->GetChildCount(); ++i) {
            const b2FixtureProxy& p = proxy_of(*k, i);
            b2AABB a2;
            k->GetShape()->ComputeAABB(&a2, to, p.childIndex);
            if (shrinks(broad.GetFatAABB(p.proxyId), a2)) return true;
        }
    return false;
}

void FreeMembers::begin(uint32_t crowd_layers, float dt) {
    free_.clear();
    count_ = 0;
    if (!crowd_layers) {
        for (PhysicsBodies::Body& body : w_.bodies) body.forced = false;
        return;
    }
    // The pairs of the boxes moved since the last step, as the step would find them
    // first: a member with a new one is not free.
    contacts_of(w_.world).FindNewContacts();
    const float h = dt;
    const b2Vec2 gravity = w_.world.GetGravity();
    const bool may_sleep = w_.world.GetAllowSleeping();
    const bool continuous = w_.world.GetContinuousPhysics();
    const uint32_t nb = static_cast<uint32_t>(w_.bodies.size());
    for (uint32_t bi = 0; bi < nb; ++bi) {
        PhysicsBodies::Body& body = w_.bodies[bi];
        const bool stepped_here = steps_here(bi, crowd_layers);
        body.forced = false;  // Box2D clears the forces at the end of its step
        if (!stepped_here) continue;
        b2Body* x = body.b;
        // As Box2D's island steps a lone body: velocity, then position.
        b2Vec2 v = x->GetLinearVelocity();
        const float mass = x->GetMass();
        const float inv_mass = mass > 0.0f ? 1.0f / mass : 0.0f;
        v += h * inv_mass * (x->GetGravityScale() * mass * gravity);
        v *= 1.0f / (1.0f + h * x->GetLinearDamping());
        const b2Vec2 translation = h * v;
        if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
            const float ratio = b2_maxTranslation / translation.Length();
            v *= ratio;
        }
        // A slow body counts toward Box2D's sleep timer, which only Box2D keeps: it
        // stays Box2D's, whose timer has been at zero while the body was fast.
        if (may_sleep && x->IsSleepingAllowed() && b2Dot(v, v) <= b2_linearSleepTolerance * b2_linearSleepTolerance)
            continue;
        // With continuous collision on, a step longer than the broad-phase margin could
        // reach a solid in the step and be met by Box2D's time of impact.
        if (continuous && h * h * b2Dot(v, v) >= b2_aabbExtension * b2_aabbExtension) continue;
        b2Vec2 c = x->GetWorldCenter();
        c += h * v;
        // Putting the body at its new pose must leave its broad-phase boxes as Box2D's
        // step leaves them (see end()): one that the pose alone would shrink stays Box2D's.
        if (shrunk_at(*x, c)) continue;
        free_.push_back({bi, v, c});
        x->SetAwake(false);
    }
    count_ = free_.size();
}

void FreeMembers::end() {
    if (free_.empty()) return;
    b2BroadPhase& broad = contacts_of(w_.world).m_broadPhase;
    for (const Free& f : free_) {
        b2Body* x = w_.bodies[f.body].b;
        const b2Transform from = x->GetTransform();
        const b2Transform to(f.c, from.q);
        sweeps_.clear();
        for (b2Fixture* k = x->GetFixtureList(); k; k = k->GetNext())
            for (int32 i = 0; i < k->GetShape()->GetChildCount(); ++i) {
                b2FixtureProxy& p = proxy_of(*k, i);
                Sweep s{&p, {}, {}, false};
                k->GetShape()->ComputeAABB(&s.from, from, p.childIndex);
                k->GetShape()->ComputeAABB(&s.to, to, p.childIndex);
                s.left = !broad.GetFatAABB(p.proxyId).Contains(s.to);
                sweeps_.push_back(s);
            }
        // The pose first: it makes a box again around a proxy that left it, and leaves
        // every other box as it is (begin() saw that none would shrink).
        x->SetTransform(f.c, x->GetAngle());
        // Then the proxies swept from the old pose to the new, as Box2D synchronises a
        // body it stepped. A box Box2D would make again round the sweep, made here round
        // the new pose only and holding the sweep, is made again here too (by way of a
        // box far off, so that the tree cannot keep it).
        for (const Sweep& s : sweeps_) {
            b2FixtureProxy& p = *s.proxy;
            p.aabb.Combine(s.from, s.to);
            const b2Vec2 shift = s.to.GetCenter() - s.from.GetCenter();
            const b2AABB kept = broad.GetFatAABB(p.proxyId);
            broad.MoveProxy(p.proxyId, p.aabb, shift);
            if (s.left && same(kept, broad.GetFatAABB(p.proxyId))) {
                b2AABB far = p.aabb;
                far.lowerBound.x += kFarOff;
                far.upperBound.x += kFarOff;
                broad.MoveProxy(p.proxyId, far, b2Vec2(0.0f, 0.0f));
                broad.MoveProxy(p.proxyId, p.aabb, shift);
            }
        }
        // Fast through the step (slow ones stay Box2D's): awake, with its sleep timer
        // at zero, as Box2D leaves it.
        x->SetAwake(true);
        x->SetLinearVelocity(f.v);
    }
    // The new pairs of the moved boxes, as Box2D finds them at the end of its step. A
    // pair it found there for a member's box before the move that overlaps no more
    // would not have been made: it goes (Box2D's next step would drop it).
    b2ContactManager& contacts = contacts_of(w_.world);
    contacts.FindNewContacts();
    for (const Free& f : free_)
        for (b2ContactEdge* e = w_.bodies[f.body].b->GetContactList(); e;) {
            b2Contact* k = e->contact;
            e = e->next;
            const int32 a = proxy_of(*k->GetFixtureA(), k->GetChildIndexA()).proxyId;
            const int32 b = proxy_of(*k->GetFixtureB(), k->GetChildIndexB()).proxyId;
            if (!broad.TestOverlap(a, b)) contacts.Destroy(k);
        }
    free_.clear();
}

}  // namespace eng
