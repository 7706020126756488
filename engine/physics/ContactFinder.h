#pragma once
// Finds the step's contacts: trigger pairs by our own overlap pass over the layer
// trees (every pair of body types but two static ones, only layers that touch), and
// solid pairs from the contacts Box2D keeps touching. Quiet layer pairs are left
// out. Engine-internal.
#include <cstdint>

#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

class ContactFinder {
public:
    explicit ContactFinder(PhysicsBodies& w) : w_(w) {}
    // Every trigger pair overlapping now, into `out` (after out.begin()).
    void triggers(ContactTracker& out);
    // Every solid pair touching now, into `out` (after out.begin()).
    void solids(ContactTracker& out);

private:
    struct PairQuery;
    void test_pair(uint32_t i, uint32_t j);
    void cross(const PhysicsBodies::Tree& x, const PhysicsBodies::Tree& y);
    void within(const PhysicsBodies::Tree& x);

    PhysicsBodies& w_;
    ContactTracker* out_ = nullptr;
};

}  // namespace eng
