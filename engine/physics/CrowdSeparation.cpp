#include "engine/physics/CrowdSeparation.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody2D.h"

namespace eng {

namespace {

constexpr int kRounds = 16;
constexpr float kSettled = 1e-4f;  // world units: a round moving less is the last

uint32_t bucket_of(int32_t x, int32_t y, uint32_t mask) {
    const uint32_t h = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    return (h ^ (h >> 15)) & mask;
}

}  // namespace

void CrowdSeparation::run(uint32_t crowd_layers, float dt) {
    inv_dt_ = 1.0f / dt;
    dt_ = dt;
    gather(crowd_layers);
    if (members_.size() < 2) {
        kept_.clear();
        kept_start_.clear();
        return;
    }
    build_grid();
    // The pairs near enough to meet, each once, in a fixed order.
    pairs_.clear();
    uint32_t seen[9];
    const float near = 2.0f * rmax_ + skin_;
    for (uint32_t i = 0; i < members_.size(); ++i) {
        int n = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                // Two neighbouring cells may share a bucket: visit it once.
                const uint32_t b = bucket_of(cell_x_[i] + dx, cell_y_[i] + dy, mask_);
                if (std::find(seen, seen + n, b) != seen + n) continue;
                seen[n++] = b;
                for (uint32_t k = bucket_start_[b]; k < bucket_start_[b + 1]; ++k) {
                    const uint32_t j = by_bucket_[k];
                    if (j <= i || members_[i].body == members_[j].body) continue;
                    if ((members_[j].c - members_[i].c).LengthSquared() < near * near)
                        pairs_.push_back({i, j, kept_speed(members_[i], members_[j])});
                }
            }
    }
    for (Pair& p : pairs_)
        if (p.taken > 0) warm_start(p);
    // Rounds over them, so that a push travels through a packed crowd, until a round
    // changes next to nothing.
    for (int round = 0; round < kRounds; ++round) {
        bool moved = false;
        for (Pair& p : pairs_) moved = separate(p) || moved;
        if (!moved) break;
    }
    keep_speeds();
    for (uint32_t bi : bodies_) {
        Motion& m = motion_[bi];
        if (!m.changed) continue;
        b2Body* b = w_.bodies[bi].b;
        b->SetTransform(b->GetPosition() + m.shift, b->GetAngle());
        b->SetLinearVelocity(m.v);
        b->SetAwake(true);
    }
}

void CrowdSeparation::gather(uint32_t crowd_layers) {
    members_.clear();
    bodies_.clear();
    ++pass_;
    if (motion_.size() < w_.bodies.size()) motion_.resize(w_.bodies.size());
    for (uint32_t ci = 0; ci < w_.cols.size(); ++ci) {
        const PhysicsBodies::Col& c = w_.cols[ci];
        if (!c.fixture || c.skip || !((crowd_layers >> c.layer) & 1u)) continue;
        Member m{c.body, ci, c.gen, c.rel_c, std::max(c.ext.x, c.ext.y), c.layer};
        if (c.body != kNoSlot) {
            const PhysicsBodies::Body& body = w_.bodies[c.body];
            m.c = b2Mul(body.b->GetTransform(), c.rel_c);
            Motion& mo = motion_[c.body];
            if (mo.pass != pass_) {
                mo = Motion{};
                mo.pass = pass_;
                mo.v = body.b->GetLinearVelocity();
                if (body.comp->body_type() == BodyType::Dynamic) mo.inv_mass = 1.0f / body.comp->mass();
                bodies_.push_back(c.body);
            }
        }
        members_.push_back(m);
    }
}

void CrowdSeparation::build_grid() {
    float rmax = 0;
    for (const Member& m : members_) rmax = std::max(rmax, m.r);
    // Pairs closer than their radii plus a skin of one radius take part, so that
    // members closing on each other stop at contact instead of a step later.
    skin_ = rmax;
    rmax_ = rmax;
    cell_ = std::max(2.0f * rmax + skin_, 1e-3f);
    uint32_t buckets = 1;
    while (buckets < members_.size() * 2) buckets <<= 1;
    mask_ = buckets - 1;
    const size_t n = members_.size();
    cell_x_.resize(n);
    cell_y_.resize(n);
    bucket_start_.assign(buckets + 1, 0);
    std::vector<uint32_t>& start = bucket_start_;
    for (size_t i = 0; i < n; ++i) {
        cell_x_[i] = static_cast<int32_t>(std::floor(members_[i].c.x / cell_));
        cell_y_[i] = static_cast<int32_t>(std::floor(members_[i].c.y / cell_));
        ++start[bucket_of(cell_x_[i], cell_y_[i], mask_) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    by_bucket_.resize(n);
    // Filled in member order, so each bucket lists its members ascending.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t i = 0; i < n; ++i) by_bucket_[fill[bucket_of(cell_x_[i], cell_y_[i], mask_)]++] = i;
}

b2Vec2 CrowdSeparation::centre(const Member& m) const {
    return m.body == kNoSlot ? m.c : m.c + motion_[m.body].shift;
}

float CrowdSeparation::kept_speed(const Member& a, const Member& b) const {
    const bool a_lo = a.col < b.col;
    const Member& lo = a_lo ? a : b;
    const Member& hi = a_lo ? b : a;
    if (lo.col + 1 >= kept_start_.size()) return 0.0f;
    for (uint32_t k = kept_start_[lo.col]; k < kept_start_[lo.col + 1]; ++k) {
        const Kept& e = kept_[k];
        if (e.col == hi.col) return e.gen_lo == lo.gen && e.gen_hi == hi.gen ? e.taken : 0.0f;
    }
    return 0.0f;
}

// The speed the pair had taken away by the end of the last step, taken away again
// along the line between them now.
void CrowdSeparation::warm_start(Pair& p) {
    const Member& a = members_[p.i];
    const Member& b = members_[p.j];
    Motion* ma = a.body == kNoSlot ? nullptr : &motion_[a.body];
    Motion* mb = b.body == kNoSlot ? nullptr : &motion_[b.body];
    const float ia = ma ? ma->inv_mass : 0.0f, ib = mb ? mb->inv_mass : 0.0f;
    if (ia + ib <= 0 || !((w_.matrix[a.layer] >> b.layer) & 1u)) {
        p.taken = 0;
        return;
    }
    const b2Vec2 d = centre(b) - centre(a);
    const float dist = d.Length();
    const b2Vec2 n = dist > 1e-6f ? b2Vec2(d.x / dist, d.y / dist) : b2Vec2(1.0f, 0.0f);
    if (ma) ma->v -= (p.taken * ia / (ia + ib)) * n;
    if (mb) mb->v += (p.taken * ib / (ia + ib)) * n;
    if (ma && ia > 0) ma->changed = true;
    if (mb && ib > 0) mb->changed = true;
}

// This step's pair speeds, by lower collider slot, for the next step to start from.
void CrowdSeparation::keep_speeds() {
    kept_start_.assign(w_.cols.size() + 1, 0);
    size_t n = 0;
    for (const Pair& p : pairs_)
        if (p.taken > 0) {
            ++kept_start_[std::min(members_[p.i].col, members_[p.j].col) + 1];
            ++n;
        }
    for (size_t c = 1; c < kept_start_.size(); ++c) kept_start_[c] += kept_start_[c - 1];
    kept_.resize(n);
    std::vector<uint32_t>& fill = kept_fill_;
    fill.assign(kept_start_.begin(), kept_start_.end() - 1);
    for (const Pair& p : pairs_) {
        if (!(p.taken > 0)) continue;
        const Member& a = members_[p.i];
        const Member& b = members_[p.j];
        const bool a_lo = a.col < b.col;
        const Member& lo = a_lo ? a : b;
        const Member& hi = a_lo ? b : a;
        kept_[fill[lo.col]++] = {hi.col, lo.gen, hi.gen, p.taken};
    }
}

bool CrowdSeparation::separate(Pair& p) {
    const Member& a = members_[p.i];
    const Member& b = members_[p.j];
    if (!((w_.matrix[a.layer] >> b.layer) & 1u)) return false;
    Motion* ma = a.body == kNoSlot ? nullptr : &motion_[a.body];
    Motion* mb = b.body == kNoSlot ? nullptr : &motion_[b.body];
    const float ia = ma ? ma->inv_mass : 0.0f, ib = mb ? mb->inv_mass : 0.0f;
    if (ia + ib <= 0) return false;
    const b2Vec2 d = centre(b) - centre(a);
    const float reach = a.r + b.r;
    const float dist2 = d.LengthSquared();
    const float near = reach + skin_;
    if (dist2 >= near * near && p.taken <= 0) return false;
    const float dist = std::sqrt(dist2);
    // Members on one spot part along x, the lower slot to the left.
    const b2Vec2 n = dist > 1e-6f ? b2Vec2(d.x / dist, d.y / dist) : b2Vec2(1.0f, 0.0f);
    const float wa = ia / (ia + ib), wb = ib / (ia + ib);
    // Overlapping: apart to contact distance.
    const float depth = reach - dist;
    if (depth > 0) {
        if (ma) ma->shift -= (depth * wa) * n;
        if (mb) mb->shift += (depth * wb) * n;
    }
    // Closing faster than the gap allows in one step: only as fast as it allows. The
    // speed taken away so far may be given back, down to none.
    const b2Vec2 va = ma ? ma->v : b2Vec2(0.0f, 0.0f), vb = mb ? mb->v : b2Vec2(0.0f, 0.0f);
    const float excess = -b2Dot(vb - va, n) - std::max(-depth, 0.0f) * inv_dt_;
    const float taken = std::max(p.taken + excess, 0.0f);
    const float delta = taken - p.taken;
    p.taken = taken;
    if (delta != 0) {
        if (ma) ma->v -= (delta * wa) * n;
        if (mb) mb->v += (delta * wb) * n;
    }
    if (depth <= 0 && delta == 0) return false;
    if (ma && ia > 0) ma->changed = true;
    if (mb && ib > 0) mb->changed = true;
    return depth > kSettled || std::fabs(delta) * dt_ > kSettled;
}

}  // namespace eng
