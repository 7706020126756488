#pragma once
// What Box2D keeps private about its broad phase and its bodies, reached where the
// engine needs it: the free members and the parking work out the broad phase's boxes
// alike, and place parked bodies side by side. Tied to Box2D 2.4's members: another
// version fails to compile rather than misbehave. Engine-internal.
#include <cstddef>
#include <type_traits>

#include <box2d/box2d.h>

namespace eng {

// A fixture's broad-phase proxy. Box2D keeps them private, but hands out the first
// member of each (its box) through GetAABB: the proxy is found from it.
b2FixtureProxy& proxy_of(b2Fixture& f, int32 child);

// A tree's node, found from its box, which comes first in it and is what the tree hands
// out (GetFatAABB).
inline const b2TreeNode& tree_node(const b2DynamicTree& t, int32 id) {
    static_assert(std::is_standard_layout_v<b2TreeNode> && offsetof(b2TreeNode, aabb) == 0);
    return *reinterpret_cast<const b2TreeNode*>(&t.GetFatAABB(id));
}

b2BroadPhase& broad_phase(b2World& w);
// The proxies whose moves the broad phase's next pair search starts from: a move may
// be taken out (its entry set to e_nullProxy, its proxy's moved mark cleared, as the
// search leaves it) when every pair it could find is one the contact filter refuses.
struct MoveBuffer {
    int32* ids;
    int32 count;
    b2DynamicTree& tree;
};
MoveBuffer move_buffer(b2BroadPhase& broad);
// What b2Body::SetTransform does to a body that has no proxies (a disabled one), but
// for the world's mark that new contacts are to be looked for: it writes the body's
// own records alone, so that bodies apart may be placed side by side. The mark, which
// SetTransform sets, is then set once (mark_new_contacts).
void place_unproxied(b2Body& b, b2Vec2 p, float angle);
// The force on the body set to none, as b2World::ClearForces leaves every body's.
void clear_force(b2Body& b);
void mark_new_contacts(b2World& w);
// The box the tree makes for a proxy moved to aabb by displacement.
b2AABB tree_box(const b2AABB& aabb, b2Vec2 displacement);
// Whether the tree, holding `kept` for a proxy moved to aabb by displacement, keeps it:
// it holds the new box and is not far too large for it.
bool tree_keeps(const b2AABB& kept, const b2AABB& aabb, b2Vec2 displacement);
bool same_box(const b2AABB& a, const b2AABB& b);
// The proxy's box made again from aabb and displacement, even where the tree would keep
// its own (by way of a box far off, which it cannot keep).
void remake_proxy(b2BroadPhase& broad, int32 proxy, const b2AABB& aabb, b2Vec2 displacement);

}  // namespace eng
