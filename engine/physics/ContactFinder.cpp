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

inline bool ContactFinder::touches(uint32_t i, uint32_t j) const {
    const Col& a = w_.cols[i];
    const Col& b = w_.cols[j];
    if (a.skip || b.skip) return false;
    if (a.body == b.body && a.body != kNoSlot) return false;
    if (a.is_static && b.is_static) return false;
    if (!overlap(a.ws, b.ws)) return false;
    return !((a.group | b.group) && ignored(a, b));
}

void ContactFinder::test_pair(uint32_t i, uint32_t j) {
    if (touches(i, j)) out_->add(i, w_.cols[i].gen, j, w_.cols[j].gen);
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

// The pairs of one group among x's members. Each member's box is held to its room
// from the last sweep: while all are, the pairs are among the kept ones and those of
// the members that joined since, in key order. Otherwise the rooms are made again.
void ContactFinder::grouped(const Tree& x) {
    const auto ti = static_cast<size_t>(&x - w_.trees.data());
    if (kept_.size() <= ti) kept_.resize(ti + 1);
    Kept& k = kept_[ti];
    k.visited = true;
    ++k.step;
    for (Kept::Hot& h : k.hot) h.state &= static_cast<uint8_t>(~(Kept::kHere | Kept::kUsable));
    if (x.members.size() < 2) return judge(k, true);
    cells_.clear();
    joins_.clear();
    bool moved = false;
    for (uint32_t i : x.members) {
        Col& c = w_.cols[i];
        c.covered = covered(c);
        if (c.covered || c.skip) continue;
        const b2AABB b = aabb_of(c.ws);
        const bool circle = c.ws.kind == ColliderShape::Circle;
        const Cell cell{i, c.gen, c.body, c.obj->tag_bit(), c.ws.c, circle ? c.ws.h.x : 0.0f, b, c.group,
                        c.is_static, circle};
        cells_.push_back(cell);
        if (moved) continue;
        // A member missing from the last step (covered) missed the members that joined
        // then: it joins again.
        const uint32_t m = i < k.at.size() ? k.at[i] : 0;
        const Kept::Member* km = m ? &k.members[m - 1] : nullptr;
        if (!km || km->body != c.body || km->group != c.group || k.now[m - 1].gen != c.gen ||
            k.now[m - 1].seen + 1 != k.step) {
            joins_.push_back(static_cast<uint32_t>(cells_.size() - 1));
        } else if (!within_room(*km, cell)) {
            moved = true;
        } else {
            k.now[m - 1] = {b, c.gen, k.step};
            k.hot[m - 1] = Kept::hot_of(cell);
        }
    }
    if (cells_.size() < 2) return judge(k, true);
    // A few members join the kept ones, each meeting them all; more than kJoinsAlone
    // (whose meetings would cost more than a sweep in a large group), or a member out
    // of its room, and all are swept anew. Members gone since are kept until they are
    // as many as those found.
    if (moved || joins_.size() > kJoinsAlone || k.members.size() > 2 * cells_.size() + 64) {
        carry_touching(k);
        sweep_rooms(k);
        restore_touching(k);
    } else {
        for (uint32_t j : joins_) join(k, cells_[j]);
    }
    judge(k, false);
}

// Whether a kept pair of members not both circles touches now, as test_pair judges it.
bool ContactFinder::boxes_touch(const Kept& k, const ContactTracker::Pair& p, unsigned both) const {
    if (!(both & Kept::kHere)) return false;
    const b2AABB& x = k.now[p.ga & ~kTouched].box;
    const b2AABB& y = k.now[p.gb].box;
    return b2TestOverlap(x, y) && touches(p.a(), p.b());
}

// Each kept pair judged as it stands now; two circles by their packed records alone,
// as test_pair judges them. A pair of a member gone since touches no more.
void ContactFinder::judge(Kept& k, bool none) {
    if (none) {
        for (ContactTracker::Pair& p : k.candidates)
            if (p.ga & kTouched) {
                p.ga &= ~kTouched;
                meetings_.push_back({{p.key, k.hot[p.ga].gen, k.hot[p.gb].gen}, false});
            }
        return;
    }
    const Kept::Hot* hot = k.hot.data();
    for (ContactTracker::Pair& p : k.candidates) {
        const uint32_t ga = p.ga;
        const Kept::Hot& a = hot[ga & ~kTouched];
        const Kept::Hot& b = hot[p.gb];
        const unsigned both = a.state & b.state;
        bool hit;
        if (both & Kept::kCircle) [[likely]] {
            const float dx = a.x - b.x, dy = a.y - b.y, r = a.r + b.r;
            hit = ((both & (Kept::kUsable | Kept::kStatic)) == Kept::kUsable) & (dx * dx + dy * dy < r * r);
        } else {
            hit = boxes_touch(k, p, both);
        }
        if (hit != static_cast<bool>(ga >> 31)) [[unlikely]] {
            p.ga = ga ^ kTouched;
            meetings_.push_back({{p.key, a.gen, b.gen}, hit});
        }
    }
}

void ContactFinder::carry_touching(Kept& k) {
    touched_.clear();
    for (const ContactTracker::Pair& p : k.candidates)
        if (p.ga & kTouched) touched_.push_back({p.key, k.hot[p.ga & ~kTouched].gen, k.hot[p.gb].gen});
}

// The swept pairs, in key order, take on the touching of the same pairs before; the
// pairs touching before that are not among them, or are but of other colliders, end.
void ContactFinder::restore_touching(Kept& k) {
    size_t j = 0;
    for (const ContactTracker::Pair& t : touched_) {
        while (j < k.candidates.size() && k.candidates[j].key < t.key) ++j;
        ContactTracker::Pair* p = j < k.candidates.size() && k.candidates[j].key == t.key ? &k.candidates[j] : nullptr;
        if (p && k.hot[p->ga].gen == t.ga && k.hot[p->gb].gen == t.gb) p->ga |= kTouched;
        else meetings_.push_back({t, false});
    }
}

uint32_t ContactFinder::add_member(Kept& k, const Cell& c) {
    b2AABB room = c.box;
    room.lowerBound -= b2Vec2(kRoom, kRoom);
    room.upperBound += b2Vec2(kRoom, kRoom);
    const auto m = static_cast<uint32_t>(k.members.size());
    if (k.at.size() <= c.slot) k.at.resize(c.slot + 1, 0);
    k.at[c.slot] = m + 1;
    k.members.push_back({c.slot, c.body, c.group, room, c.c, c.circle ? c.radius + kRoom : 0.0f});
    k.now.push_back({c.box, c.gen, k.step});
    k.hot.push_back(Kept::hot_of(c));
    return m;
}

ContactFinder::Kept::Hot ContactFinder::Kept::hot_of(const Cell& c) {
    const bool ignored = (PhysicsWorld::group_ignores(c.group) & c.tag) != 0;
    const auto state = static_cast<uint8_t>(kHere | (c.circle ? kCircle : 0) | (c.is_static ? kStatic : 0) |
                                            (ignored ? 0 : kUsable));
    return {c.c.x, c.c.y, c.radius, c.gen, state};
}

bool ContactFinder::within_room(const Kept::Member& m, const Cell& c) {
    if (!(m.reach > 0.0f)) return m.room.Contains(c.box);
    return c.circle && b2Distance(c.c, m.c0) + c.radius <= m.reach - kSlop;
}

// Two circles held within their discs, whose discs were apart, are apart by more than
// their radii.
bool ContactFinder::discs_meet(const Kept::Member& a, const Kept::Member& b) {
    if (!(a.reach > 0.0f) || !(b.reach > 0.0f)) return true;
    const float r = a.reach + b.reach;
    return b2DistanceSquared(a.c0, b.c0) < r * r;
}

bool ContactFinder::rooms_meet(const Kept::Member& a, const Kept::Member& b) {
    return b2TestOverlap(a.room, b.room) && discs_meet(a, b);
}

static ContactTracker::Pair candidate(uint32_t sa, uint32_t ma, uint32_t sb, uint32_t mb) {
    if (sa < sb) return {(uint64_t(sa) << 32) | sb, ma, mb};
    return {(uint64_t(sb) << 32) | sa, mb, ma};
}

void ContactFinder::join(Kept& k, const Cell& c) {
    const uint32_t j = add_member(k, c);
    const Kept::Member& mj = k.members[j];
    tmp_.clear();
    for (uint32_t m = 0; m < j; ++m) {
        const Kept::Member& o = k.members[m];
        if (k.now[m].seen != k.step || o.group != mj.group || (o.body == mj.body && o.body != kNoSlot)) continue;
        if (rooms_meet(o, mj)) tmp_.push_back(candidate(o.slot, m, mj.slot, j));
    }
    std::sort(tmp_.begin(), tmp_.end(),
              [](const ContactTracker::Pair& x, const ContactTracker::Pair& y) { return x.key < y.key; });
    const auto mid = static_cast<std::ptrdiff_t>(k.candidates.size());
    k.candidates.insert(k.candidates.end(), tmp_.begin(), tmp_.end());
    std::inplace_merge(k.candidates.begin(), k.candidates.begin() + mid, k.candidates.end(),
                       [](const ContactTracker::Pair& x, const ContactTracker::Pair& y) { return x.key < y.key; });
}

// The rooms go in rows of the height of the tallest: rooms meet only within a row or
// between neighbouring rows. Each row is swept left to right by the rooms' left sides:
// a room meets the later rooms of its row that start before it ends, and those of the
// next row that overlap it across, so each pair is found once.
void ContactFinder::sweep_rooms(Kept& k) {
    for (const Kept::Member& m : k.members) k.at[m.slot] = 0;
    k.members.clear();
    k.now.clear();
    k.hot.clear();
    k.candidates.clear();
    rooms_.clear();
    float row = 0.0f, wide = 0.0f;
    for (const Cell& c : cells_) {
        const uint32_t m = add_member(k, c);
        const b2AABB& room = k.members[m].room;
        row = std::max(row, room.upperBound.y - room.lowerBound.y);
        wide = std::max(wide, room.upperBound.x - room.lowerBound.x);
        rooms_.push_back({0, m, c.slot, c.body, c.group, room});
    }
    for (Room& r : rooms_)  // far beyond any level: clamped, which only fills one row more
        r.row = static_cast<int32_t>(std::clamp(std::floor(r.box.GetCenter().y / row), -1.0e9f, 1.0e9f));
    std::sort(rooms_.begin(), rooms_.end(), [](const Room& a, const Room& b) {
        if (a.row != b.row) return a.row < b.row;
        if (a.box.lowerBound.x != b.box.lowerBound.x) return a.box.lowerBound.x < b.box.lowerBound.x;
        return a.m < b.m;
    });
    auto meet = [&](const Room& a, const Room& b) {
        if (b.box.lowerBound.y > a.box.upperBound.y || a.box.lowerBound.y > b.box.upperBound.y) return;
        if (b.box.upperBound.x < a.box.lowerBound.x) return;
        if (a.group != b.group || (a.body == b.body && a.body != kNoSlot)) return;
        if (!discs_meet(k.members[a.m], k.members[b.m])) return;
        k.candidates.push_back(candidate(a.slot, a.m, b.slot, b.m));
    };
    const size_t n = rooms_.size();
    auto row_end = [&](size_t i) {
        size_t e = i;
        while (e < n && rooms_[e].row == rooms_[i].row) ++e;
        return e;
    };
    for (size_t rs = 0, re = row_end(0); rs < n; rs = re, re = row_end(re)) {
        const bool next = re < n && rooms_[re].row == rooms_[rs].row + 1;
        const size_t ne = next ? row_end(re) : re;
        size_t lo = re;
        for (size_t i = rs; i < re; ++i) {
            const Room& a = rooms_[i];
            const float right = a.box.upperBound.x;
            for (size_t j = i + 1; j < re && rooms_[j].box.lowerBound.x <= right; ++j) meet(a, rooms_[j]);
            // A room of the next row that reaches a's left side starts no further left
            // than the widest room's width.
            while (lo < ne && rooms_[lo].box.lowerBound.x < a.box.lowerBound.x - wide) ++lo;
            for (size_t j = lo; j < ne && rooms_[j].box.lowerBound.x <= right; ++j) meet(a, rooms_[j]);
        }
    }
    sort_candidates(k);
}

// The members' ranks by slot stand for their slots: two counting passes over the ranks,
// the higher slot's then the lower's, put the candidates in key order.
void ContactFinder::sort_candidates(Kept& k) {
    const auto n = static_cast<uint32_t>(k.members.size());
    by_slot_.resize(n);
    for (uint32_t m = 0; m < n; ++m) by_slot_[m] = m;
    std::sort(by_slot_.begin(), by_slot_.end(),
              [&k](uint32_t a, uint32_t b) { return k.members[a].slot < k.members[b].slot; });
    rank_.resize(n);
    for (uint32_t r = 0; r < n; ++r) rank_[by_slot_[r]] = r;
    tmp_.resize(k.candidates.size());
    auto pass = [&](const std::vector<ContactTracker::Pair>& from, std::vector<ContactTracker::Pair>& to, bool lower) {
        count_.assign(n + 1, 0);
        for (const ContactTracker::Pair& p : from) ++count_[rank_[lower ? p.ga : p.gb] + 1];
        for (uint32_t r = 1; r <= n; ++r) count_[r] += count_[r - 1];
        for (const ContactTracker::Pair& p : from) to[count_[rank_[lower ? p.ga : p.gb]]++] = p;
    };
    pass(k.candidates, tmp_, false);
    pass(tmp_, k.candidates, true);
}

void ContactFinder::triggers(ContactTracker& out) {
    out_ = &out;
    meetings_.clear();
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
    // A group not swept this step (its layer empty, or meeting itself no more) touches
    // nowhere.
    for (Kept& k : kept_) {
        if (!k.visited) judge(k, true);
        k.visited = false;
    }
    order_meetings();
    out_ = nullptr;
}

// The groups' meetings by key, as the groups come one after another. A pair that ends
// and begins again with the same colliders (a member joining anew with its pairs, its
// body or group changed back) stays; one whose collider changed ends unreported.
void ContactFinder::order_meetings() {
    for (const Meeting& m : meetings_) touching_ += m.began ? 1 : size_t(-1);
    auto by_key = [](const Meeting& x, const Meeting& y) { return x.pair.key < y.pair.key; };
    if (!std::is_sorted(meetings_.begin(), meetings_.end(), by_key))
        std::stable_sort(meetings_.begin(), meetings_.end(), by_key);
    size_t n = 0;
    for (size_t i = 0; i < meetings_.size(); ++i) {
        const Meeting& m = meetings_[i];
        if (i + 1 < meetings_.size()) {
            const Meeting& o = meetings_[i + 1];
            if (o.pair.key == m.pair.key && o.began != m.began && o.pair.ga == m.pair.ga && o.pair.gb == m.pair.gb) {
                ++i;
                continue;
            }
        }
        meetings_[n++] = m;
    }
    meetings_.resize(n);
}



// A prop and a member near it touch as Box2D has it: a circle within the radii, a box
// within its skin (its polygon radius), for which the boxes are grown by theirs. A
// member that was not near enough to be met by the pass goes unmet, and so unreported,
// until the next pass meets it.
void ContactFinder::solids(ContactTracker& out, const std::vector<NearProp>& near_props) {
    for (const PhysicsBodies::Touching::Entry& e : w_.touching.list) {
        const Col& a = w_.cols[e.a];
        const Col& b = w_.cols[e.b];
        if (a.skip || b.skip || ((w_.quiet[a.layer] >> b.layer) & 1u)) continue;
        out.add(e.a, a.gen, e.b, b.gen);
    }
    auto grown = [](WorldShape s) {
        if (s.kind == ColliderShape::Box) s.h += b2Vec2(b2_polygonRadius, b2_polygonRadius);
        return s;
    };
    for (const NearProp& p : near_props) {
        if (!w_.alive(p.prop, p.prop_gen) || !w_.alive(p.member, p.member_gen)) continue;
        const Col& a = w_.cols[p.prop];
        const Col& m = w_.cols[p.member];
        if (((w_.quiet[a.layer] >> m.layer) & 1u) || !overlap(grown(a.ws), grown(m.ws))) continue;
        out.add(p.prop, a.gen, p.member, m.gen);
    }
}

}  // namespace eng
