#include "engine/physics/ContactFinder.h"

namespace eng {

using Tree = PhysicsBodies::Tree;
using Col = PhysicsBodies::Col;

struct ContactFinder::PairQuery {
    ContactFinder* f;
    const b2DynamicTree* tree;
    uint32_t self;
    bool only_higher;  // within one tree: each pair once
    bool QueryCallback(int32 proxy) {
        auto j = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy)));
        if (j == self || (only_higher && j < self)) return true;
        f->test_pair(self, j);
        return true;
    }
};

void ContactFinder::test_pair(uint32_t i, uint32_t j) {
    const Col& a = w_.cols[i];
    const Col& b = w_.cols[j];
    if (a.skip || b.skip) return;
    if (a.body == b.body && a.body != kNoSlot) return;
    if (a.is_static && b.is_static) return;
    if (!overlap(a.ws, b.ws)) return;
    out_->add(i, a.gen, j, b.gen);
}

// Pairs between the members of x and those of y, querying the larger tree.
void ContactFinder::cross(const Tree& x, const Tree& y) {
    if (x.members.empty() || y.members.empty()) return;
    const Tree& q = x.members.size() <= y.members.size() ? x : y;
    const Tree& other = &q == &x ? y : x;
    PairQuery cb{this, &other.t, 0, false};
    for (uint32_t i : q.members) {
        cb.self = i;
        other.t.Query(&cb, aabb_of(w_.cols[i].ws));
    }
}

void ContactFinder::within(const Tree& x) {
    if (x.members.size() < 2) return;
    PairQuery cb{this, &x.t, 0, true};
    for (uint32_t i : x.members) {
        cb.self = i;
        x.t.Query(&cb, aabb_of(w_.cols[i].ws));
    }
}

void ContactFinder::triggers(ContactTracker& out) {
    out_ = &out;
    for (int la = 0; la < kLayerCount; ++la) {
        const Tree& sa = w_.trees[la * 2];
        const Tree& ta = w_.trees[la * 2 + 1];
        if (sa.members.empty() && ta.members.empty()) continue;
        const uint32_t row = w_.matrix[la] & ~w_.quiet[la];
        for (int lb = la; lb < kLayerCount; ++lb) {
            if (!((row >> lb) & 1u)) continue;
            const Tree& sb = w_.trees[lb * 2];
            const Tree& tb = w_.trees[lb * 2 + 1];
            if (la == lb) {
                within(ta);
                cross(ta, sa);
            } else {
                cross(ta, tb);
                cross(ta, sb);
                cross(sa, tb);
            }
        }
    }
    out_ = nullptr;
}

void ContactFinder::solids(ContactTracker& out) {
    for (const PhysicsBodies::Touching::Entry& e : w_.touching.list) {
        const Col& a = w_.cols[e.a];
        const Col& b = w_.cols[e.b];
        if (a.skip || b.skip || ((w_.quiet[a.layer] >> b.layer) & 1u)) continue;
        out.add(e.a, a.gen, e.b, b.gen);
    }
}

}  // namespace eng
