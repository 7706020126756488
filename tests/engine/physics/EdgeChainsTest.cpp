// An edge collider's chain in Box2D: its points scaled, repeats dropped, one fixture a
// segment long enough for Box2D, filters and removal over every segment.
#include "engine/physics/EdgeChains.h"

#include <gtest/gtest.h>

namespace {

using namespace eng;

int fixtures_on(b2Body& b) {
    int n = 0;
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

TEST(EdgeChains, SegmentsTooShortOrRepeatedAreLeftOutAndTheRestComeAndGoTogether) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        b2Vec2 scale;
        size_t points_kept;
        int segments;
    };
    const Case cases[] = {
        {"a closed square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {2, 2}, 5, 4},
        {"a point repeated", {{0, 0}, {0, 0}, {1, 0}, {1, 0.0001f}}, {1, 1}, 2, 1},
        {"scaled to a line", {{0, 0}, {0, 1}, {1, 1}}, {1, 0}, 2, 1},
        {"a point alone", {{3, 3}}, {1, 1}, 1, 0},
        {"a segment shorter than Box2D's slop", {{0, 0}, {0.001f, 0}}, {1, 1}, 2, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        b2World world(b2Vec2(0, 0));
        b2BodyDef d;
        b2Body& host = *world.CreateBody(&d);
        EdgeChains chains;
        const std::vector<b2Vec2>& pts = chains.set_points(7, k.points, k.scale, 0.0005f);
        EXPECT_EQ(pts.size(), k.points_kept);
        b2FixtureDef fd;
        b2Fixture* first = chains.make_fixtures(7, host, b2Vec2(1, 2), 0.5f, fd);
        EXPECT_EQ(fixtures_on(host), k.segments);
        EXPECT_EQ(first == nullptr, k.segments == 0);
        b2Filter f;
        f.groupIndex = 5;
        chains.set_filter(7, f);
        for (b2Fixture* x = host.GetFixtureList(); x; x = x->GetNext()) EXPECT_EQ(x->GetFilterData().groupIndex, 5);
        // The points stay where they were: a world shape may point at them.
        EXPECT_EQ(&chains.set_points(7, k.points, k.scale, 0.0005f), &pts);
        chains.drop_fixtures(7, &host);
        EXPECT_EQ(fixtures_on(host), 0);
        chains.drop_fixtures(7, nullptr);  // nothing left, no host: nothing to do
        chains.forget(7);
    }
}

}  // namespace
