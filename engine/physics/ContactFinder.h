#pragma once
// Finds the step's contacts: trigger pairs by our own overlap pass over the layer
// trees (every pair of body types but two static ones, only layers that touch), and
// solid pairs from the contacts Box2D keeps touching. Quiet layer pairs are left
// out. Grouped triggers meet their own layer's triggers of their group in a sweep
// of their own, and the rest of their own layer not at all. Engine-internal.
#include <cstdint>
#include <vector>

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
    void cross(const PhysicsBodies::Tree& x, const PhysicsBodies::Tree& y);
    void within(const PhysicsBodies::Tree& x);
    void grouped(const PhysicsBodies::Tree& x);
    // A grouped trigger whose live group cover holds it (see Collider2D::set_group_cover).
    bool covered(const PhysicsBodies::Col& c) const;

    PhysicsBodies& w_;
    ContactTracker* out_ = nullptr;
    ContactTracker* grouped_ = nullptr;
    // A grouped trigger in the sweep: its row, its slot, and what a pair is first
    // judged by: its group, body and box.
    struct Cell {
        int32_t row;
        uint32_t slot, body;
        uint8_t group;
        b2AABB box;
    };
    std::vector<Cell> cells_;
};

}  // namespace eng
