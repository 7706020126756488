#include "engine/physics/CrowdLanes.h"

#include <bit>

#include "engine/core/Float4.h"

namespace eng {

void CrowdLanes::build(const std::vector<CrowdPair>& pairs, const std::vector<uint8_t>& moves, float skin) {
    busy_.assign(moves.size(), 0);
    group_.resize(pairs.size());
    uint32_t start[kGroups + 1] = {};
    for (size_t k = 0; k < pairs.size(); ++k) {
        const CrowdPair& p = pairs[k];
        // A member that never moves is only read: any number of pairs may share it.
        const bool ma = moves[p.a], mb = moves[p.b];
        const uint64_t taken = (ma ? busy_[p.a] : 0) | (mb ? busy_[p.b] : 0);
        const uint32_t g = ~taken ? static_cast<uint32_t>(std::countr_one(taken)) : kGroups - 1;
        if (ma) busy_[p.a] |= uint64_t{1} << g;
        if (mb) busy_[p.b] |= uint64_t{1} << g;
        group_[k] = g;
        ++start[g + 1];
    }
    for (uint32_t g = 0; g < kGroups; ++g) start[g + 1] = start[g] + ((start[g + 1] + 3) & ~3u);
    // The fill: two ground members at one spot, nearer than nothing.
    const size_t n = start[kGroups];
    a_.assign(n, 0);
    b_.assign(n, 0);
    dx_.assign(n, 0.0f);
    dy_.assign(n, 0.0f);
    reach_.assign(n, -skin);
    wa_.assign(n, 0.0f);
    wb_.assign(n, 0.0f);
    taken_.assign(n, 0.0f);
    pair_.assign(n, kNoPair);
    for (size_t k = 0; k < pairs.size(); ++k) {
        const CrowdPair& p = pairs[k];
        const uint32_t at = start[group_[k]]++;
        a_[at] = p.a;
        b_[at] = p.b;
        dx_[at] = p.d0.x;
        dy_[at] = p.d0.y;
        reach_[at] = p.reach;
        wa_[at] = p.wa;
        wb_[at] = p.wb;
        taken_[at] = p.taken;
        pair_[at] = static_cast<uint32_t>(k);
    }
}

bool CrowdLanes::round(CrowdMoverState* movers, size_t stride, const CrowdRoundSettings& s) {
    bool moved = false;
    char* base = reinterpret_cast<char*>(movers);
    for (uint32_t i = 0; i < a_.size(); i += 4) moved = relax(i, base, stride, s) || moved;
    return moved;
}

void CrowdLanes::taken_into(std::vector<CrowdPair>& pairs) const {
    for (size_t i = 0; i < pair_.size(); ++i)
        if (pair_[i] != kNoPair) pairs[pair_[i]].taken = taken_[i];
}

// Four pairs of one group, side by side. A pair apart and not held moves nothing.
bool CrowdLanes::relax(uint32_t i, char* movers, size_t stride, const CrowdRoundSettings& s) {
    static_assert(sizeof(CrowdMoverState) == 4 * sizeof(float));
    float* ma[4];
    float* mb[4];
    for (int k = 0; k < 4; ++k) {
        ma[k] = reinterpret_cast<float*>(movers + a_[i + k] * stride);
        mb[k] = reinterpret_cast<float*>(movers + b_[i + k] * stride);
    }
    // Each mover's shift x and y and velocity x and y, as columns.
    Float4 asx = Float4::load(ma[0]), asy = Float4::load(ma[1]), avx = Float4::load(ma[2]), avy = Float4::load(ma[3]);
    Float4 bsx = Float4::load(mb[0]), bsy = Float4::load(mb[1]), bvx = Float4::load(mb[2]), bvy = Float4::load(mb[3]);
    transpose(asx, asy, avx, avy);
    transpose(bsx, bsy, bvx, bvy);
    const Float4 zero = Float4::all(0.0f);
    const Float4 reach = Float4::load(&reach_[i]), taken = Float4::load(&taken_[i]);
    const Float4 dx = Float4::load(&dx_[i]) + bsx - asx;
    const Float4 dy = Float4::load(&dy_[i]) + bsy - asy;
    const Float4 dist2 = dx * dx + dy * dy;
    const Float4 near = reach + Float4::all(s.skin);
    const Float4 idle = (dist2 >= near * near) & (taken <= zero);
    if (idle.bits() == 0xF) return false;
    const Float4 dist = sqrt(dist2);
    // Members on one spot part along x, the first to the left.
    const Float4 apart = dist > Float4::all(1e-6f);
    const Float4 inv = apart & (Float4::all(1.0f) / dist);
    const Float4 nx = pick(apart, dx * inv, Float4::all(1.0f));
    const Float4 ny = apart & (dy * inv);
    const Float4 wa = Float4::load(&wa_[i]), wb = Float4::load(&wb_[i]);
    // Overlapping: apart to contact distance.
    const Float4 depth = reach - dist;
    const Float4 push = clear(idle, max(depth, zero));
    asx = asx - push * wa * nx;
    asy = asy - push * wa * ny;
    bsx = bsx + push * wb * nx;
    bsy = bsy + push * wb * ny;
    // Closing faster than the gap allows in one step: only as fast as it allows.
    const Float4 closing = zero - ((bvx - avx) * nx + (bvy - avy) * ny);
    const Float4 excess = closing - max(zero - depth, zero) * Float4::all(1.0f / s.dt);
    // Over-relaxed where the pair already holds pressure; a fresh contact exactly.
    const Float4 relax = pick(taken > zero, Float4::all(s.over_relax), Float4::all(1.0f));
    const Float4 now = pick(idle, taken, max(taken + relax * excess, zero));
    now.store(&taken_[i]);
    const Float4 delta = now - taken;
    avx = avx - delta * wa * nx;
    avy = avy - delta * wa * ny;
    bvx = bvx + delta * wb * nx;
    bvy = bvy + delta * wb * ny;
    transpose(asx, asy, avx, avy);
    transpose(bsx, bsy, bvx, bvy);
    // A mover that never moves may be shared by several of the four: it is written as
    // it was, whichever write lands last.
    asx.store(ma[0]);
    asy.store(ma[1]);
    avx.store(ma[2]);
    avy.store(ma[3]);
    bsx.store(mb[0]);
    bsy.store(mb[1]);
    bvx.store(mb[2]);
    bvy.store(mb[3]);
    const Float4 settled = Float4::all(s.settled);
    return clear(idle, (depth > settled) | (abs(delta) * Float4::all(s.dt) > settled)).bits() != 0;
}

}  // namespace eng
