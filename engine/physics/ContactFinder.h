#pragma once
// Finds the step's contacts: trigger pairs by our own overlap pass over the layer
// trees (every pair of body types but two static ones, only layers that touch), and
// solid pairs from the contacts Box2D keeps touching. Quiet layer pairs are left
// out. Grouped triggers meet their own layer's triggers of their group in a sweep
// of their own, and the rest of their own layer not at all; nowhere do they meet the
// objects whose tags their group ignores. Engine-internal.
#include <cstdint>
#include <vector>

#include "engine/core/Tags.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

class ContactFinder {
public:
    explicit ContactFinder(PhysicsBodies& w) : w_(w) {}
    // Every trigger pair overlapping now, into `out`, but the pairs of a group in its
    // own layer, into `grouped` (after begin() of each).
    void triggers(ContactTracker& out, ContactTracker& grouped);
    // Every solid pair touching now, into `out` (after out.begin()).
    void solids(ContactTracker& out);

private:
    struct PairQuery;
    void test_pair(uint32_t i, uint32_t j);
    void cross(const PhysicsBodies::Tree& x, const PhysicsBodies::Tree& y, TagMask y_ignores = 0);
    void within(const PhysicsBodies::Tree& x);
    void grouped(const PhysicsBodies::Tree& x);
    // Whether a side's group ignores the other's tag (PhysicsWorld::set_group_ignores).
    static bool ignored(const PhysicsBodies::Col& a, const PhysicsBodies::Col& b);
    // A grouped trigger whose live group cover holds it (see Collider2D::set_group_cover).
    bool covered(const PhysicsBodies::Col& c) const;

    PhysicsBodies& w_;
    ContactTracker* out_ = nullptr;
    ContactTracker* grouped_ = nullptr;
    // A grouped trigger in the sweep: its row, its slot and generation, and what a
    // pair is judged by without its record: its body, tag, box, group, and its centre
    // and radius when a circle.
    struct Cell {
        int32_t row;
        uint32_t slot, gen, body;
        TagMask tag;
        b2Vec2 c;
        float radius;
        b2AABB box;
        uint8_t group;
        bool is_static, circle;
    };
    std::vector<Cell> cells_;
};

}  // namespace eng
