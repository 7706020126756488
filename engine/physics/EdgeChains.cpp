/*
 * Keeps each edge collider's scaled outline and builds its Box2D fixtures from it: set_points must
 * fill the outline before make_fixtures reads it, and the fixtures made stay listed so that later
 * filter changes and removal reach every segment.
 */
#include "engine/physics/EdgeChains.h"

namespace eng {

const std::vector<b2Vec2>& EdgeChains::set_points(uint32_t ci, const std::vector<Vec2>& points, b2Vec2 scale,
                                                  float min_gap) {
    std::vector<b2Vec2>& pts = chains_[ci].pts;
    pts.clear();
    for (Vec2 p : points) {
        const b2Vec2 q(p.x * scale.x, p.y * scale.y);
        // The gap is measured from the last point kept: with min_gap 0.1, points at x 0, 0.06 and
        // 0.12 leave 0 and 0.12.
        if (pts.empty() || b2DistanceSquared(q, pts.back()) > min_gap * min_gap) pts.push_back(q);
    }
    return pts;
}

b2Fixture* EdgeChains::make_fixtures(uint32_t ci, b2Body& host, b2Vec2 center, float angle, b2FixtureDef& fd) {
    Chain& chain = chains_[ci];
    const b2Rot q(angle);
    b2EdgeShape edge;
    // CreateFixture clones the shape, so one local edge serves all segments; fd.shape is not valid
    // after return.
    fd.shape = &edge;
    for (size_t i = 1; i < chain.pts.size(); ++i) {
        const b2Vec2 a = center + b2Mul(q, chain.pts[i - 1]), b = center + b2Mul(q, chain.pts[i]);
        if (b2DistanceSquared(a, b) <= b2_linearSlop * b2_linearSlop) continue;
        edge.SetTwoSided(a, b);
        chain.fixtures.push_back(host.CreateFixture(&fd));
    }
    return chain.fixtures.empty() ? nullptr : chain.fixtures.front();
}

void EdgeChains::set_filter(uint32_t ci, const b2Filter& f) {
    for (b2Fixture* k : chains_[ci].fixtures) k->SetFilterData(f);
}

void EdgeChains::drop_fixtures(uint32_t ci, b2Body* host) {
    std::vector<b2Fixture*>& fixtures = chains_[ci].fixtures;
    if (host)
        for (b2Fixture* f : fixtures) host->DestroyFixture(f);
    fixtures.clear();
}

}  // namespace eng
