#include "engine/physics/ContactFinder.h"

#include <algorithm>
#include <array>
#include <cmath>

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
    if ((a.group | b.group) && ignored(a, b)) return;
    out_->add(i, a.gen, j, b.gen);
}

bool ContactFinder::ignored(const Col& a, const Col& b) {
    return (PhysicsWorld::group_ignores(a.group) & b.obj->tag_bit()) ||
           (PhysicsWorld::group_ignores(b.group) & a.obj->tag_bit());
}

// Pairs between the members of x and those of y, querying the larger tree. A member
// of x whose tag every member of y ignores (y_ignores) asks nothing of y's tree.
void ContactFinder::cross(const Tree& x, const Tree& y, TagMask y_ignores) {
    if (x.members.empty() || y.members.empty()) return;
    const Tree& q = x.members.size() <= y.members.size() ? x : y;
    const Tree& other = &q == &x ? y : x;
    const TagMask skip = &q == &x ? y_ignores : 0;
    PairQuery cb{this, &other.t, 0, false};
    for (uint32_t i : q.members) {
        const Col& c = w_.cols[i];
        if (skip && (c.obj->tag_bit() & skip)) continue;
        cb.self = i;
        other.t.Query(&cb, aabb_of(c.ws));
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

// Whether the shape of circle k holds that of s (a circle or a box).
static bool holds(const WorldShape& k, const WorldShape& s) {
    if (k.kind != ColliderShape::Circle || s.kind == ColliderShape::Edge) return false;
    const float reach = s.kind == ColliderShape::Circle ? s.h.x : s.h.Length();
    return (s.c - k.c).Length() + reach <= k.h.x;
}

bool ContactFinder::covered(const Col& c) const {
    const Collider2D* cover = c.comp->group_cover();
    const uint32_t slot = cover ? w_.slot_of(*cover) : kNoSlot;
    if (slot == kNoSlot) return false;
    const Col& k = w_.cols[slot];
    return &k != &c && k.proxy >= 0 && !k.skip && k.tree == c.tree && k.group == c.group && k.body == c.body &&
           holds(k.ws, c.ws);
}

// The pairs of one group among x's members, over rows of the height of the tallest
// box: boxes meet only within a row or between neighbouring rows. Each row is swept
// left to right by the boxes' left sides: a member meets the later members of its row
// that start before it ends, and those of the next row that overlap it across, so
// each pair is tested once.
void ContactFinder::grouped(const Tree& x) {
    if (x.members.size() < 2) return;
    cells_.clear();
    float row = 0.0f, wide = 0.0f;
    for (uint32_t i : x.members) {
        Col& c = w_.cols[i];
        c.covered = covered(c);
        if (c.covered || c.skip) continue;
        const b2AABB b = aabb_of(c.ws);
        row = std::max(row, b.upperBound.y - b.lowerBound.y);
        wide = std::max(wide, b.upperBound.x - b.lowerBound.x);
        const bool circle = c.ws.kind == ColliderShape::Circle;
        cells_.push_back({0, i, c.gen, c.body, c.obj->tag_bit(), c.ws.c, circle ? c.ws.h.x : 0.0f, b, c.group,
                          c.is_static, circle});
    }
    if (cells_.size() < 2) return;
    row = std::max(row, 1e-3f);
    for (Cell& c : cells_)  // far beyond any level: clamped, which only fills one row more
        c.row = static_cast<int32_t>(std::clamp(std::floor(c.box.GetCenter().y / row), -1.0e9f, 1.0e9f));
    std::sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.box.lowerBound.x != b.box.lowerBound.x) return a.box.lowerBound.x < b.box.lowerBound.x;
        return a.slot < b.slot;
    });
    ContactTracker* out = out_;
    out_ = grouped_;
    auto meet = [&](const Cell& a, const Cell& b) {
        if (a.group != b.group || (a.body == b.body && a.body != kNoSlot)) return;
        if (b.box.lowerBound.y > a.box.upperBound.y || a.box.lowerBound.y > b.box.upperBound.y) return;
        if (b.box.upperBound.x < a.box.lowerBound.x) return;
        if (!a.circle || !b.circle) return test_pair(a.slot, b.slot);
        // Two circles, judged by the cells alone as test_pair judges them.
        if (a.is_static && b.is_static) return;
        const float r = a.radius + b.radius;
        if (!(b2DistanceSquared(a.c, b.c) < r * r)) return;
        const TagMask ignores = PhysicsWorld::group_ignores(a.group);
        if ((ignores & a.tag) || (ignores & b.tag)) return;
        out_->add(a.slot, a.gen, b.slot, b.gen);
    };
    const size_t n = cells_.size();
    auto row_end = [&](size_t i) {
        size_t e = i;
        while (e < n && cells_[e].row == cells_[i].row) ++e;
        return e;
    };
    for (size_t rs = 0, re = row_end(0); rs < n; rs = re, re = row_end(re)) {
        const bool next = re < n && cells_[re].row == cells_[rs].row + 1;
        const size_t ne = next ? row_end(re) : re;
        size_t lo = re;
        for (size_t i = rs; i < re; ++i) {
            const Cell& a = cells_[i];
            const float right = a.box.upperBound.x;
            for (size_t j = i + 1; j < re && cells_[j].box.lowerBound.x <= right; ++j) meet(a, cells_[j]);
            // A box of the next row that reaches a's left side starts no further left
            // than the widest box's width.
            while (lo < ne && cells_[lo].box.lowerBound.x < a.box.lowerBound.x - wide) ++lo;
            for (size_t j = lo; j < ne && cells_[j].box.lowerBound.x <= right; ++j) meet(a, cells_[j]);
        }
    }
    out_ = out;
}

void ContactFinder::triggers(ContactTracker& out, ContactTracker& grouped_out) {
    out_ = &out;
    grouped_ = &grouped_out;
    using B = PhysicsBodies;
    // The tags that every grouped trigger of a layer ignores.
    std::array<TagMask, kLayerCount> ignored_by{};
    for (int l = 0; l < kLayerCount; ++l) {
        const Tree& g = w_.trees[B::tree_of(l, B::kGrouped)];
        if (g.members.empty()) continue;
        TagMask all = kAllTags;
        for (uint32_t i : g.members) all &= PhysicsWorld::group_ignores(w_.cols[i].group);
        ignored_by[l] = all;
    }
    for (int la = 0; la < kLayerCount; ++la) {
        const Tree& sa = w_.trees[B::tree_of(la, B::kSolids)];
        const Tree& ta = w_.trees[B::tree_of(la, B::kTriggers)];
        const Tree& ga = w_.trees[B::tree_of(la, B::kGrouped)];
        if (sa.members.empty() && ta.members.empty() && ga.members.empty()) continue;
        const uint32_t row = w_.matrix[la] & ~w_.quiet[la];
        for (int lb = la; lb < kLayerCount; ++lb) {
            if (!((row >> lb) & 1u)) continue;
            const Tree& sb = w_.trees[B::tree_of(lb, B::kSolids)];
            const Tree& tb = w_.trees[B::tree_of(lb, B::kTriggers)];
            const Tree& gb = w_.trees[B::tree_of(lb, B::kGrouped)];
            if (la == lb) {
                within(ta);
                cross(ta, sa);
                grouped(ga);
            } else {
                // Grouped triggers meet other layers as any trigger does, but the tags
                // their groups ignore.
                cross(ta, tb);
                cross(ta, gb, ignored_by[lb]);
                cross(ta, sb);
                cross(ga, tb, 0);
                cross(ga, gb, ignored_by[lb]);
                cross(ga, sb, 0);
                cross(sa, tb);
                cross(sa, gb, ignored_by[lb]);
            }
        }
    }
    out_ = grouped_ = nullptr;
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
