#pragma once
// The Box2D side of edge colliders: each one's points, scaled, in its own frame, and
// the fixtures of its segments (one two-sided edge per segment). By collider slot;
// an entry stays where it is, so a world shape may point at its points.
// Engine-internal (Box2D types).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace eng {

class EdgeChains {
public:
    // The collider's points scaled by `scale`, a point closer than `min_gap` to the one
    // before left out.
    const std::vector<b2Vec2>& set_points(uint32_t ci, const std::vector<Vec2>& points, b2Vec2 scale, float min_gap);
    // One fixture per segment on `host`, the points turned by `angle` round `center`;
    // segments too short for Box2D are left out. The first, or nullptr for none.
    b2Fixture* make_fixtures(uint32_t ci, b2Body& host, b2Vec2 center, float angle, b2FixtureDef& fd);
    void set_filter(uint32_t ci, const b2Filter& f);
    // Destroys the segments' fixtures on `host` (none left to destroy without one).
    void drop_fixtures(uint32_t ci, b2Body* host);
    void forget(uint32_t ci) { chains_.erase(ci); }

private:
    struct Chain {
        std::vector<b2Vec2> pts;
        std::vector<b2Fixture*> fixtures;
    };
    std::unordered_map<uint32_t, Chain> chains_;
};

}  // namespace eng
