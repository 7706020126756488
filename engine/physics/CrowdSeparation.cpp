#include "engine/physics/CrowdSeparation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ParallelChunks.h"
#include "engine/core/Prefetch.h"
#include "engine/physics/Box2DPrivate.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {

constexpr float kSettled = 1e-4f;  // world units: a round moving less is the last

}  // namespace

bool CrowdSeparation::before(const Member& a, const Member& b) {
    return a.cy != b.cy ? a.cy < b.cy : a.cx < b.cx;
}

void CrowdSeparation::run(uint32_t crowd_layers, float dt) {
    dt_ = dt;
    gather(crowd_layers);
    near_props_.clear();
    if (crowd_ == 0 || gathered_count_ < 2) {
        kept_.clear();
        kept_start_.clear();
        last_at_.clear();
        return;
    }
    build_grid();
    find_pairs();
    warm_start();
    moves_.resize(movers_.size());
    for (size_t k = 0; k < movers_.size(); ++k) moves_[k] = movers_[k].inv_mass > 0;
    lanes_.build(pairs_, moves_, skin_);
    // Rounds over them, so that a push travels through a packed crowd, until a round
    // changes next to nothing.
    CrowdRoundSettings settings;
    settings.skin = skin_;
    settings.dt = dt_;
    settings.settled = kSettled;
    lanes_.rounds(movers_.data(), sizeof(Mover), settings, kCrowdRounds);
    lanes_.taken_into(pairs_);
    keep_speeds();
    apply();
}

// The colliders go in chunks, each gathering its own members, put together in order.
void CrowdSeparation::gather(uint32_t crowd_layers) {
    const uint32_t nc = static_cast<uint32_t>(w_.cols.size());
    const uint32_t chunks = (nc + kChunkCols - 1) / kChunkCols;
    if (gathered_.size() < chunks) gathered_.resize(chunks);
    ParallelChunks::run(chunks, [&](uint32_t k) { gather_cols(k, crowd_layers, gathered_[k]); },
                        nc >= kSideBySideCols ? chunks : 1);
    gathered_chunks_ = chunks;
    gathered_count_ = 0;
    rmax_ = 0;
    crowd_ = 0;
    for (uint32_t k = 0; k < chunks; ++k) {
        const Gathered& g = gathered_[k];
        gathered_count_ += g.members.size();
        rmax_ = std::max(rmax_, g.rmax);
        crowd_ += g.crowd;
    }
}

void CrowdSeparation::gather_cols(uint32_t k, uint32_t crowd_layers, Gathered& out) const {
    out.members.clear();
    out.rmax = 0;
    out.crowd = 0;
    const uint32_t end = std::min(static_cast<uint32_t>(w_.cols.size()), (k + 1) * kChunkCols);
    for (uint32_t ci = k * kChunkCols; ci < end; ++ci) {
        const PhysicsBodies::Col& c = w_.cols[ci];
        if (!c.fixture || c.skip) continue;
        const bool member = (crowd_layers >> c.layer) & 1u;
        // A solid kinematic circle the crowd runs into (the hero): the crowd stops at
        // it here, instead of being pushed into it and shoved back out by Box2D. A prop
        // Box2D leaves to this pass altogether.
        const bool prop = !member && (w_.matrix[c.layer] & crowd_layers) && w_.crowd_obstacle(c);
        const bool obstacle = prop || (!member && (w_.matrix[c.layer] & crowd_layers) && c.body != kNoSlot &&
                                       c.ws.kind == ColliderShape::Circle &&
                                       w_.bodies[c.body].comp->body_type() == BodyType::Kinematic);
        if (!member && !obstacle) continue;
        const bool box = prop && c.fixture->GetType() == b2Shape::e_polygon;
        Member m{c.body, ci, c.gen, c.rel_c, box ? c.ext.Length() : std::max(c.ext.x, c.ext.y), c.layer};
        m.obstacle = obstacle;
        m.prop = prop;
        m.box = box;
        if (c.body != kNoSlot) {
            // What the movers are made of, read here where the body is met anyway.
            const PhysicsBodies::Body& body = w_.bodies[c.body];
            m.c = b2Mul(body.b->GetTransform(), c.rel_c);
            m.v = body.b->GetLinearVelocity();
            m.dynamic = body.comp->body_type() == BodyType::Dynamic;
            if (m.dynamic) m.inv_mass = 1.0f / body.comp->mass();
        }
        if (member) {
            out.rmax = std::max(out.rmax, m.r);
            ++out.crowd;
        }
        out.members.push_back(m);
    }
}

void CrowdSeparation::build_grid() {
    // Pairs closer than their radii plus a skin of one radius take part, so that
    // members closing on each other stop at contact instead of a step later.
    skin_ = rmax_;
    cell_ = std::max(2.0f * rmax_ + skin_, 1e-3f);
    const size_t n = gathered_count_;
    const uint32_t chunks = gathered_chunks_;
    ParallelChunks::run(chunks, [&](uint32_t k) {
        Gathered& g = gathered_[k];
        g.xlo = g.ylo = INT32_MAX;
        g.xhi = g.yhi = INT32_MIN;
        for (Member& m : g.members) {
            m.cx = static_cast<int32_t>(std::floor(m.c.x / cell_));
            m.cy = static_cast<int32_t>(std::floor(m.c.y / cell_));
            g.xlo = std::min(g.xlo, m.cx);
            g.xhi = std::max(g.xhi, m.cx);
            g.ylo = std::min(g.ylo, m.cy);
            g.yhi = std::max(g.yhi, m.cy);
        }
    }, w_.cols.size() >= kSideBySideCols ? chunks : 1);
    int32_t xlo = INT32_MAX, xhi = INT32_MIN, ylo = INT32_MAX, yhi = INT32_MIN;
    for (uint32_t k = 0; k < chunks; ++k) {
        const Gathered& g = gathered_[k];
        xlo = std::min(xlo, g.xlo);
        xhi = std::max(xhi, g.xhi);
        ylo = std::min(ylo, g.ylo);
        yhi = std::max(yhi, g.yhi);
    }
    // Members cell by cell, row after row (slot order within a cell), so that
    // neighbours sit near each other in memory and each row reads left to right.
    sorted_.resize(n);
    const uint64_t cols = static_cast<uint64_t>(static_cast<int64_t>(xhi) - xlo) + 1;
    const uint64_t rows = static_cast<uint64_t>(static_cast<int64_t>(yhi) - ylo) + 1;
    const uint64_t dense = 4 * n + 1024;
    grid_ = {cols <= dense && rows <= dense && cols * rows <= dense, xlo, xhi, ylo, yhi, cols};
    if (grid_.dense) {
        auto cell = [&](const Member& m) {
            return static_cast<uint64_t>(static_cast<int64_t>(m.cy) - ylo) * cols +
                   static_cast<uint64_t>(static_cast<int64_t>(m.cx) - xlo);
        };
        cell_start_.assign(cols * rows + 1, 0);
        for (uint32_t k = 0; k < chunks; ++k)
            for (const Member& m : gathered_[k].members) ++cell_start_[cell(m) + 1];
        for (size_t c = 0; c + 1 < cell_start_.size(); ++c) cell_start_[c + 1] += cell_start_[c];
        for (uint32_t k = 0; k < chunks; ++k)
            for (const Member& m : gathered_[k].members) sorted_[cell_start_[cell(m)]++] = m;
    } else {
        sorted_.clear();
        for (uint32_t k = 0; k < chunks; ++k)
            sorted_.insert(sorted_.end(), gathered_[k].members.begin(), gathered_[k].members.end());
        std::stable_sort(sorted_.begin(), sorted_.end(), before);
    }
    members_.swap(sorted_);
    // A mover per body, in member order; mover 0 is the ground.
    ++pass_;
    if (seen_.size() < w_.bodies.size()) seen_.resize(w_.bodies.size());
    movers_.assign(1, Mover{});
    start_v_.assign(1, b2Vec2(0.0f, 0.0f));
    mover_body_.assign(1, kNoSlot);
    for (Member& m : members_) {
        if (m.body == kNoSlot) continue;
        Seen& s = seen_[m.body];
        if (s.pass != pass_) {
            const bool last = s.pass + 1 == pass_;
            s.pass = pass_;
            s.mover = static_cast<uint32_t>(movers_.size());
            Mover mo;
            mo.v = m.v;
            if (m.dynamic) {
                mo.inv_mass = m.inv_mass;
                // The share of last step's own velocity it still has: a member that
                // stops pressing takes its part of the pressure with it.
                const float l2 = s.input.LengthSquared();
                if (last && l2 > 0) mo.keep = std::clamp(b2Dot(mo.v, s.input) / l2, 0.0f, 1.0f);
            }
            s.input = mo.v;
            movers_.push_back(mo);
            start_v_.push_back(mo.v);
            mover_body_.push_back(m.body);
        }
        m.mover = s.mover;
    }
}

// The pairs near enough to meet that can move, each once, in a fixed order. Members
// are sorted by row and column of cells: a member meets the later members of its row
// up to the next column and the members of the next row within a column of it. Rows go
// in chunks of about kChunkMembers members, each chunk listing its own pairs, put
// together in chunk order.
void CrowdSeparation::find_pairs() {
    const uint32_t n = static_cast<uint32_t>(members_.size());
    const uint32_t chunks = (n + kChunkMembers - 1) / kChunkMembers;
    if (found_.size() < chunks) found_.resize(chunks);
    const uint32_t widest = n >= kSideBySideMembers ? chunks : 1;
    ParallelChunks::run(chunks, [&](uint32_t k) { find_row_pairs(k, found_[k]); }, widest);
    Found& out = obstacles_;
    out.pairs.clear();
    out.keys.clear();
    out.warms.clear();
    // An obstacle may be larger than a cell: the cells its reach covers.
    for (const Member& a : members_) {
        if (!a.obstacle) continue;
        const float reach = a.r + rmax_ + skin_;
        const int32_t x0 = static_cast<int32_t>(std::floor((a.c.x - reach) / cell_));
        const int32_t x1 = static_cast<int32_t>(std::floor((a.c.x + reach) / cell_));
        const int32_t y0 = static_cast<int32_t>(std::floor((a.c.y - reach) / cell_));
        const int32_t y1 = static_cast<int32_t>(std::floor((a.c.y + reach) / cell_));
        for (int32_t y = y0; y <= y1; ++y) {
            uint32_t from = 0, to = 0;
            row_span(y, x0, x1, from, to);
            for (uint32_t j = from; j < to; ++j) {
                const Member& o = members_[j];
                if (o.obstacle || o.body == a.body) continue;
                const size_t had = out.pairs.size();
                if (a.box) {
                    add_box_pair(a, o, out);
                } else {
                    const float near_o = a.r + o.r + skin_;
                    if ((o.c - a.c).LengthSquared() < near_o * near_o) add_pair(a, o, out);
                }
                if (a.prop && out.pairs.size() > had) near_props_.push_back({a.col, a.gen, o.col, o.gen});
            }
        }
    }
    // The chunks' pairs in chunk order, then the obstacles': each chunk copies its own.
    pair_from_.resize(size_t{chunks} + 2);
    pair_from_[0] = 0;
    for (uint32_t k = 0; k < chunks; ++k)
        pair_from_[k + 1] = pair_from_[k] + static_cast<uint32_t>(found_[k].pairs.size());
    pair_from_[chunks + 1] = pair_from_[chunks] + static_cast<uint32_t>(out.pairs.size());
    pairs_.resize(pair_from_[chunks + 1]);
    keys_.resize(pair_from_[chunks + 1]);
    auto copy = [&](const Found& f, uint32_t at) {
        std::copy(f.pairs.begin(), f.pairs.end(), pairs_.begin() + at);
        std::copy(f.keys.begin(), f.keys.end(), keys_.begin() + at);
    };
    ParallelChunks::run(chunks, [&](uint32_t k) { copy(found_[k], pair_from_[k]); }, widest);
    copy(out, pair_from_[chunks]);
}

void CrowdSeparation::row_span(int32_t y, int32_t x0, int32_t x1, uint32_t& from, uint32_t& to) const {
    const auto n = static_cast<uint32_t>(members_.size());
    if (!grid_.dense) {
        Member first{};
        first.cx = x0;
        first.cy = y;
        from = to = static_cast<uint32_t>(std::lower_bound(members_.begin(), members_.end(), first, before) -
                                          members_.begin());
        while (to < n && members_[to].cy == y && members_[to].cx <= x1) ++to;
        return;
    }
    from = to = 0;
    const int32_t lo = std::max(x0, grid_.xlo), hi = std::min(x1, grid_.xhi);
    if (y < grid_.ylo || y > grid_.yhi || lo > hi) return;
    const uint64_t row = static_cast<uint64_t>(static_cast<int64_t>(y) - grid_.ylo) * grid_.cols;
    const uint64_t a = row + static_cast<uint64_t>(static_cast<int64_t>(lo) - grid_.xlo);
    const uint64_t b = row + static_cast<uint64_t>(static_cast<int64_t>(hi) - grid_.xlo);
    from = a == 0 ? 0 : cell_start_[a - 1];
    to = cell_start_[b];
}

// The rows that start among chunk k's members.
void CrowdSeparation::find_row_pairs(uint32_t k, Found& out) const {
    out.pairs.clear();
    out.keys.clear();
    out.warms.clear();
    // Each pair by its own radii, with a skin of the larger one: the cells hold the
    // largest member's reach, but a few large members must not draw every small pair of
    // the crowd into the rounds.
    auto meet = [&](const Member& a, const Member& o) {
        if (a.obstacle || o.obstacle || a.body == o.body) return;
        const float near = a.r + o.r + std::max(a.r, o.r);
        if ((o.c - a.c).LengthSquared() < near * near) add_pair(a, o, out);
    };
    const uint32_t n = static_cast<uint32_t>(members_.size());
    auto row_start = [&](uint32_t i) {
        while (i > 0 && i < n && members_[i].cy == members_[i - 1].cy) ++i;
        return std::min(i, n);
    };
    auto row_end = [&](uint32_t i) {
        uint32_t e = i;
        while (e < n && members_[e].cy == members_[i].cy) ++e;
        return e;
    };
    const uint32_t first = row_start(k * kChunkMembers);
    const uint32_t last = row_start(std::min(n, (k + 1) * kChunkMembers));
    for (uint32_t rs = first, re = row_end(first); rs < last; rs = re, re = row_end(re)) {
        const int32_t y = members_[rs].cy;
        const bool next = re < n && members_[re].cy == y + 1;
        const uint32_t ne = next ? row_end(re) : re;
        uint32_t lo = re;
        for (uint32_t i = rs; i < re; ++i) {
            const Member& a = members_[i];
            for (uint32_t j = i + 1; j < re && members_[j].cx <= a.cx + 1; ++j) meet(a, members_[j]);
            while (lo < ne && members_[lo].cx < a.cx - 1) ++lo;
            for (uint32_t j = lo; j < ne && members_[j].cx <= a.cx + 1; ++j) meet(a, members_[j]);
        }
    }
}

void CrowdSeparation::add_pair(const Member& a, const Member& b, Found& out) const {
    // At an obstacle a member stops within Box2D's slop, so that their contact holds.
    add_pair(a, b, b.c - a.c, a.r + b.r - (a.obstacle || b.obstacle ? b2_linearSlop : 0.0f), out);
}

// A box meets a member at its side nearest the member's centre (the corner, past one):
// as a circle far behind that side, reaching it, so that the member slides along a
// side as along a wall. The box's skin is Box2D's polygon radius.
void CrowdSeparation::add_box_pair(const Member& box, const Member& o, Found& out) const {
    constexpr float kBehind = 16.0f;
    // Farther from the centre than the half diagonal and the reach (with room for
    // rounding): no side can be near.
    const float far = box.r + o.r + b2_polygonRadius + skin_ + 1e-3f;
    if ((o.c - box.c).LengthSquared() > far * far) return;
    const PhysicsBodies::Col& c = w_.cols[box.col];
    const b2Rot q = b2Mul(w_.bodies[c.body].b->GetTransform().q, c.rel_q);
    const b2Vec2 local = b2MulT(q, o.c - box.c);
    const b2Vec2 h = c.ext;
    const b2Vec2 in(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y));
    b2Vec2 n = local - in;
    float gap = n.Length();
    if (gap > b2_epsilon) {
        n *= 1.0f / gap;
    } else {
        // Inside, or on a side: out by the nearest side.
        const float dx = h.x - std::abs(local.x), dy = h.y - std::abs(local.y);
        n = dx <= dy ? b2Vec2(local.x < 0.0f ? -1.0f : 1.0f, 0.0f) : b2Vec2(0.0f, local.y < 0.0f ? -1.0f : 1.0f);
        gap = -std::min(dx, dy);
    }
    if (gap >= o.r + b2_polygonRadius + skin_) return;
    n = b2Mul(q, n);
    add_pair(box, o, (kBehind + gap) * n, kBehind + b2_polygonRadius + o.r - b2_linearSlop, out);
}

void CrowdSeparation::add_pair(const Member& a, const Member& b, b2Vec2 d0, float reach, Found& out) const {
    if (!((w_.matrix[a.layer] >> b.layer) & 1u)) return;
    const float ia = movers_[a.mover].inv_mass, ib = movers_[b.mover].inv_mass;
    if (ia + ib <= 0) return;
    const float keep = std::min(movers_[a.mover].keep, movers_[b.mover].keep);
    const Pair& p = out.pairs.emplace_back(
        Pair{a.mover, b.mover, d0, reach, ia / (ia + ib), ib / (ia + ib), keep * kept_speed(a, b)});
    out.keys.push_back({a.col, b.col, a.gen, b.gen, static_cast<uint32_t>(&a - members_.data())});
    if (!(p.taken > 0)) return;
    // The speed the pair had taken away by the end of the last step, taken away again
    // along the line between them now (no member has moved yet in this pass).
    const b2Vec2 d = p.d0 + movers_[p.b].shift - movers_[p.a].shift;
    const float dist = d.Length();
    const b2Vec2 n = dist > 1e-6f ? b2Vec2(d.x / dist, d.y / dist) : b2Vec2(1.0f, 0.0f);
    out.warms.push_back({p.a, p.b, (p.taken * p.wa) * n, (p.taken * p.wb) * n});
}

// Members keep their order from step to step: a pair is most often found again from
// the member that found it before, whose list is read in about the order written.
float CrowdSeparation::kept_speed(const Member& a, const Member& b) const {
    auto listed = [&](const Member& first, const Member& other) -> const Kept* {
        if (first.col >= last_at_.size()) return nullptr;
        const uint32_t at = last_at_[first.col];
        if (size_t{at} + 1 >= kept_start_.size()) return nullptr;  // not a member then
        for (uint32_t k = kept_start_[at]; k < kept_start_[at + 1]; ++k)
            if (kept_[k].col == other.col) return &kept_[k];
        return nullptr;
    };
    if (const Kept* e = listed(a, b)) return e->gen_first == a.gen && e->gen_other == b.gen ? e->taken : 0.0f;
    if (const Kept* e = listed(b, a)) return e->gen_first == b.gen && e->gen_other == a.gen ? e->taken : 0.0f;
    return 0.0f;
}

// The pairs' warm starts, in pair order: chunk by chunk, then the obstacles'.
void CrowdSeparation::warm_start() {
    auto give = [&](const Found& f) {
        for (const Warm& w : f.warms) {
            movers_[w.a].v -= w.va;
            movers_[w.b].v += w.vb;
        }
    };
    const uint32_t chunks = static_cast<uint32_t>(pair_from_.size()) - 2;
    for (uint32_t k = 0; k < chunks; ++k) give(found_[k]);
    give(obstacles_);
}

// This step's pair speeds, by the place of the member that found the pair, for the
// next step to start from. A chunk's pairs were found from members of its own rows
// (an obstacle's, last, from the obstacle, which no chunk's pair is): each chunk counts
// and lists its own, around a count of them all in order.
void CrowdSeparation::keep_speeds() {
    const uint32_t n = static_cast<uint32_t>(members_.size());
    const uint32_t chunks = static_cast<uint32_t>(pair_from_.size()) - 2;
    kept_start_.assign(size_t{n} + 1, 0);
    last_at_.assign(w_.cols.size(), UINT32_MAX);
    auto count = [&](uint32_t from, uint32_t to) {
        for (uint32_t k = from; k < to; ++k)
            if (pairs_[k].taken > 0) ++kept_start_[keys_[k].at + 1];
    };
    auto list = [&](uint32_t from, uint32_t to) {
        for (uint32_t k = from; k < to; ++k) {
            if (!(pairs_[k].taken > 0)) continue;
            const Key& key = keys_[k];
            kept_[kept_fill_[key.at]++] = {key.other, key.gen_first, key.gen_other, pairs_[k].taken};
        }
    };
    auto stage_chunks = [&](uint32_t stage) -> uint32_t {
        if (stage == 1) {
            count(pair_from_[chunks], pair_from_[chunks + 1]);
            for (size_t c = 1; c < kept_start_.size(); ++c) kept_start_[c] += kept_start_[c - 1];
            kept_.resize(kept_start_.back());
            kept_fill_.assign(kept_start_.begin(), kept_start_.end() - 1);
            list(pair_from_[chunks], pair_from_[chunks + 1]);
        }
        return chunks;
    };
    ParallelChunks::run_stages(2, stage_chunks, [&](uint32_t stage, uint32_t k) {
        if (stage == 0) {
            count(pair_from_[k], pair_from_[k + 1]);
            return;
        }
        list(pair_from_[k], pair_from_[k + 1]);
        const uint32_t last = std::min(n, (k + 1) * kChunkMembers);
        for (uint32_t i = k * kChunkMembers; i < last; ++i) last_at_[members_[i].col] = i;
    }, n >= kSideBySideMembers ? chunks : 1);
}

void CrowdSeparation::apply() {
    // Movers come in the order of the grid, not of the bodies in memory: the records a
    // few movers ahead are fetched early, then their Box2D bodies, then the fixtures
    // that a new pose reads.
    constexpr uint32_t kAhead = 8;
    const uint32_t n = static_cast<uint32_t>(movers_.size());
    // First, in chunks of movers side by side, each body's own: a small shift of a body
    // without contacts goes with its velocity through the step, so that Box2D moves its
    // proxies once, in the step, not here and again there; without a shift only the
    // velocity changes. A shift that cannot go that way is left for the second pass.
    posed_.resize(n);
    const uint32_t chunks = (n + kChunkMembers - 1) / kChunkMembers;
    ParallelChunks::run(chunks, [&](uint32_t c) {
        const uint32_t last = std::min(n, (c + 1) * kChunkMembers);
        for (uint32_t k = std::max(c * kChunkMembers, 1u); k < last; ++k) {
            if (k + 3 * kAhead < last) prefetch(&w_.bodies[mover_body_[k + 3 * kAhead]]);
            if (k + 2 * kAhead < last) prefetch(w_.bodies[mover_body_[k + 2 * kAhead]].b, sizeof(b2Body));
            posed_[k] = 0;
            const Mover& m = movers_[k];
            if (m.shift == b2Vec2(0.0f, 0.0f) && m.v == start_v_[k]) continue;
            if (m.shift != b2Vec2(0.0f, 0.0f)) {
                posed_[k] = !w_.carry_shift(mover_body_[k], m.shift, m.v, dt_);
                continue;
            }
            b2Body* b = w_.bodies[mover_body_[k]].b;
            b->SetLinearVelocity(m.v);
            b->SetAwake(true);
        }
    }, movers_.size() >= kSideBySideMembers ? chunks : 1);
    // Then, in order, the shifts that move the body now (and its proxies with it). Each
    // reads its record, its Box2D body, the body's fixture and the fixture's proxy and
    // shape, each found from the one before: those of the moves a few places ahead are
    // asked for one step of that chain at a time.
    posed_list_.clear();
    for (uint32_t k = 1; k < n; ++k)
        if (posed_[k]) posed_list_.push_back(k);
    const uint32_t np = static_cast<uint32_t>(posed_list_.size());
    for (uint32_t i = 0; i < np; ++i) {
        if (i + 4 * kPoseAhead < np) prefetch(&w_.bodies[mover_body_[posed_list_[i + 4 * kPoseAhead]]]);
        if (i + 3 * kPoseAhead < np) prefetch(w_.bodies[mover_body_[posed_list_[i + 3 * kPoseAhead]]].b, sizeof(b2Body));
        if (i + 2 * kPoseAhead < np)
            if (const b2Fixture* f = w_.bodies[mover_body_[posed_list_[i + 2 * kPoseAhead]]].b->GetFixtureList())
                prefetch(f, sizeof(b2Fixture));
        if (i + kPoseAhead < np)
            if (b2Body* x = w_.bodies[mover_body_[posed_list_[i + kPoseAhead]]].b; x->IsEnabled() && x->GetFixtureList()) {
                b2Fixture* f = x->GetFixtureList();  // an enabled body's fixtures have their proxies
                prefetch(&proxy_of(*f, 0), sizeof(b2FixtureProxy));
                prefetch(f->GetShape(), sizeof(b2CircleShape));
            }
        const uint32_t k = posed_list_[i];
        const Mover& m = movers_[k];
        PhysicsBodies::Body& body = w_.bodies[mover_body_[k]];
        b2Body* b = body.b;
        parking_.set_pose(body, b->GetPosition() + m.shift, b->GetAngle(), true);
        b->SetLinearVelocity(m.v);
        b->SetAwake(true);
    }
}

}  // namespace eng
