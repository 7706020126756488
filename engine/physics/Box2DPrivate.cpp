/*
 * Gets at Box2D's private broad-phase and body members through explicit template instantiations,
 * and repeats the arithmetic by which its tree makes or keeps a proxy's box. reach() turns a
 * member pointer's type into the pointer itself, which the accessors apply to the object passed
 * in, so writes land directly in Box2D's own state.
 */
#include "engine/physics/Box2DPrivate.h"

#include <cstddef>
#include <type_traits>

namespace eng {

static_assert(std::is_standard_layout_v<b2FixtureProxy> && offsetof(b2FixtureProxy, aabb) == 0);
b2FixtureProxy& proxy_of(b2Fixture& f, int32 child) {
    return *reinterpret_cast<b2FixtureProxy*>(const_cast<b2AABB*>(&f.GetAABB(child)));
}

b2BroadPhase& broad_phase(b2World& w) { return const_cast<b2ContactManager&>(w.GetContactManager()).m_broadPhase; }

namespace {

// A private member, reached through an explicit instantiation (where access is not
// checked): Named<Private<M>, &C::m> defines member(Private<M>) to return &C::m. The
// tag is the member pointer's type, so each type names one member (a second of the
// same type fails to compile).
// (GCC warns that the friend is not a template: here it is meant not to be.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-template-friend"
#endif
template <class M>
struct Private {
    // Only declared here: the matching Named instantiation supplies the body, and the call in
    // reach() finds it by argument-dependent lookup.
    friend M member(Private);
};
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
template <class Tag, auto M>
struct Named {
    friend decltype(M) member(Tag) { return M; }
};
template struct Named<Private<int32* b2BroadPhase::*>, &b2BroadPhase::m_moveBuffer>;
template struct Named<Private<int32 b2BroadPhase::*>, &b2BroadPhase::m_moveCount>;
template struct Named<Private<b2DynamicTree b2BroadPhase::*>, &b2BroadPhase::m_tree>;
template struct Named<Private<b2Transform b2Body::*>, &b2Body::m_xf>;
template struct Named<Private<b2Sweep b2Body::*>, &b2Body::m_sweep>;
template struct Named<Private<bool b2World::*>, &b2World::m_newContacts>;
// b2Body has other members of type b2Vec2, such as its linear velocity, so the pointer given here
// alone decides which one reach() yields.
template struct Named<Private<b2Vec2 b2Body::*>, &b2Body::m_force>;
template struct Named<Private<float b2Body::*>, &b2Body::m_torque>;

template <class M>
M reach() {
    return member(Private<M>{});
}

}  // namespace

MoveBuffer move_buffer(b2BroadPhase& broad) {
    // The count is a copy and Box2D reallocates the id array as it grows, so the result goes stale
    // once another move is buffered.
    return {broad.*reach<int32* b2BroadPhase::*>(), broad.*reach<int32 b2BroadPhase::*>(),
            broad.*reach<b2DynamicTree b2BroadPhase::*>()};
}

void place_unproxied(b2Body& b, b2Vec2 p, float angle) {
    b2Transform& xf = b.*reach<b2Transform b2Body::*>();
    b2Sweep& sweep = b.*reach<b2Sweep b2Body::*>();
    xf.q.Set(angle);
    xf.p = p;
    // Needs the new rotation and position already in xf; c0 and a0 then equal c and a, leaving no
    // motion in the sweep.
    sweep.c = b2Mul(xf, sweep.localCenter);
    sweep.a = angle;
    sweep.c0 = sweep.c;
    sweep.a0 = angle;
}

void clear_force(b2Body& b) {
    (b.*reach<b2Vec2 b2Body::*>()).SetZero();
    b.*reach<float b2Body::*>() = 0.0f;
}

void mark_new_contacts(b2World& w) { w.*reach<bool b2World::*>() = true; }

// As b2DynamicTree::MoveProxy makes it.
b2AABB tree_box(const b2AABB& aabb, b2Vec2 displacement) {
    const b2Vec2 r(b2_aabbExtension, b2_aabbExtension);
    b2AABB fat;
    fat.lowerBound = aabb.lowerBound - r;
    fat.upperBound = aabb.upperBound + r;
    // Only the side the motion heads for is stretched: with Box2D's default extension 0.1 and
    // multiplier 4, x from 0 to 1 moved by 0.5 gives -0.1 to 3.1.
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
    // With extension 0.1, a resting box from 0 to 1 allows a kept box within -0.5 to 1.5; one
    // reaching 3.1 after earlier motion is refused.
    b2AABB huge;
    huge.lowerBound = fat.lowerBound - 4.0f * r;
    huge.upperBound = fat.upperBound + 4.0f * r;
    return huge.Contains(kept);
}

bool same_box(const b2AABB& a, const b2AABB& b) { return a.lowerBound == b.lowerBound && a.upperBound == b.upperBound; }

void remake_proxy(b2BroadPhase& broad, int32 proxy, const b2AABB& aabb, b2Vec2 displacement) {
    // MoveProxy leaves a box that still suits untouched; after the detour the held box cannot
    // contain aabb, so the second move has to build a new one.
    constexpr float kFarOff = 1.0e5f;
    b2AABB far = aabb;
    far.lowerBound.x += kFarOff;
    far.upperBound.x += kFarOff;
    broad.MoveProxy(proxy, far, b2Vec2(0.0f, 0.0f));
    broad.MoveProxy(proxy, aabb, displacement);
}

}  // namespace eng
