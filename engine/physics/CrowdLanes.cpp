#include "engine/physics/CrowdLanes.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/core/Float4.h"
#include "engine/core/ParallelChunks.h"

namespace eng {

void CrowdLanes::build(const std::vector<CrowdPair>& pairs, const std::vector<uint8_t>& moves, float skin) {
    busy_.assign(moves.size(), 0);
    group_.resize(pairs.size());
    const uint32_t np = static_cast<uint32_t>(pairs.size());
    uint32_t start[kGroups + 1] = {};
    bool crowded = false;  // the last group took a pair whose members were in every group
    // The pairs go in chunks of kBuildPairs, each counting its pairs of each group, so
    // that each chunk then knows where its pairs go in the lanes.
    const uint32_t nb = (np + kBuildPairs - 1) / kBuildPairs;
    placed_.assign(size_t{nb} * kGroups, 0);
    for (uint32_t k = 0; k < np; ++k) {
        const CrowdPair& p = pairs[k];
        // A member that never moves is only read: any number of pairs may share it.
        const bool ma = moves[p.a], mb = moves[p.b];
        const uint64_t taken = (ma ? busy_[p.a] : 0) | (mb ? busy_[p.b] : 0);
        const uint32_t g = ~taken ? static_cast<uint32_t>(std::countr_one(taken)) : kGroups - 1;
        crowded = crowded || !~taken;
        if (ma) busy_[p.a] |= uint64_t{1} << g;
        if (mb) busy_[p.b] |= uint64_t{1} << g;
        group_[k] = static_cast<uint8_t>(g);
        ++start[g + 1];
        ++placed_[size_t{k / kBuildPairs} * kGroups + g];
    }
    uint32_t count[kGroups];
    for (uint32_t g = 0; g < kGroups; ++g) count[g] = start[g + 1];
    for (uint32_t g = 0; g < kGroups; ++g) start[g + 1] = start[g] + ((start[g + 1] + 3) & ~3u);
    // The groups' chunks, in the order the rounds take them.
    groups_.clear();
    uint32_t chunks = 0;
    widest_ = 0;
    for (uint32_t g = 0; g < kGroups; ++g)
        if (start[g + 1] > start[g]) {
            // Pairs of a last group that took every pair left may share a member: one chunk.
            const uint32_t size = start[g + 1] - start[g];
            const uint32_t per = crowded && g == kGroups - 1          ? size
                                 : size >= kSideBySide * kChunkPairs ? kChunkPairs
                                                                     : kSmallChunkPairs;
            groups_.push_back({start[g], start[g + 1], chunks, per});
            const uint32_t c = (size + per - 1) / per;
            chunks += c;
            widest_ = std::max(widest_, c);
        }
    chunks_ = chunks;
    // Groups of one chunk in a row go as one stage, one after another on one thread: a
    // wait between stages the fewer.
    spans_.clear();
    for (uint32_t g = 0; g < groups_.size(); ++g) {
        const bool one = groups_[g].to - groups_[g].from <= groups_[g].per;
        if (one && !spans_.empty() && spans_.back().one) ++spans_.back().last;
        else spans_.push_back({g, g + 1, one});
    }
    const size_t n = start[kGroups];
    a_.resize(n);
    b_.resize(n);
    dx_.resize(n);
    dy_.resize(n);
    reach_.resize(n);
    wa_.resize(n);
    wb_.resize(n);
    taken_.resize(n);
    pair_.resize(n);
    writes_.resize(n);
    // The fill at the end of each group: two ground members at one spot, nearer than
    // nothing.
    for (uint32_t g = 0; g < kGroups; ++g)
        for (uint32_t at = start[g] + count[g]; at < start[g + 1]; ++at) {
            a_[at] = b_[at] = 0;
            dx_[at] = dy_[at] = 0.0f;
            reach_[at] = -skin;
            wa_[at] = wb_[at] = taken_[at] = 0.0f;
            pair_[at] = kNoPair;
            writes_[at] = 0;
        }
    // Where each chunk's first pair of each group goes; then the chunks side by side, each
    // writing its own places.
    for (uint32_t g = 0; g < kGroups; ++g) {
        uint32_t at = start[g];
        for (uint32_t c = 0; c < nb; ++c) {
            const uint32_t here = placed_[size_t{c} * kGroups + g];
            placed_[size_t{c} * kGroups + g] = at;
            at += here;
        }
    }
    ParallelChunks::run(nb, [&](uint32_t c) {
        uint32_t* at = &placed_[size_t{c} * kGroups];
        const uint32_t last = std::min(np, (c + 1) * kBuildPairs);
        for (uint32_t k = c * kBuildPairs; k < last; ++k) {
            const CrowdPair& p = pairs[k];
            const uint32_t i = at[group_[k]]++;
            a_[i] = p.a;
            b_[i] = p.b;
            writes_[i] = (moves[p.a] ? 1 : 0) | (moves[p.b] ? 2 : 0);
            dx_[i] = p.d0.x;
            dy_[i] = p.d0.y;
            reach_[i] = p.reach;
            wa_[i] = p.wa;
            wb_[i] = p.wb;
            taken_[i] = p.taken;
            pair_[i] = k;
        }
    }, np >= kSideBySideBuild ? nb : 1);
}

int CrowdLanes::rounds(CrowdMoverState* movers, size_t stride, const CrowdRoundSettings& s, int most) {
    const uint32_t ns = static_cast<uint32_t>(spans_.size());
    if (ns == 0 || most <= 0) return 0;
    char* base = reinterpret_cast<char*>(movers);
    moved_.assign(static_cast<size_t>(most) * chunks_, 0);
    int done = 0;
    // Stage by stage: the groups of a round in turn, each cut in chunks that go side by
    // side (a group's pairs share no moving member) when some group is large enough to
    // be worth the waits between groups; a run of groups of one chunk each is one
    // stage. A round starts only if the last moved something.
    auto chunks = [&](uint32_t stage) -> uint32_t {
        const uint32_t round = stage / ns, sp = stage % ns;
        if (sp == 0) {
            if (round > 0) {
                const uint8_t* last = &moved_[(round - 1) * size_t{chunks_}];
                if (std::find(last, last + chunks_, 1) == last + chunks_) return 0;
            }
            done = static_cast<int>(round) + 1;
        }
        const Span& p = spans_[sp];
        const Group& g = groups_[p.first];
        return p.one ? 1 : (g.to - g.from + g.per - 1) / g.per;
    };
    ParallelChunks::run_stages(static_cast<uint32_t>(most) * ns, chunks, [&](uint32_t stage, uint32_t c) {
        const uint32_t round = stage / ns;
        const Span& p = spans_[stage % ns];
        for (uint32_t k = p.first; k < p.last; ++k) {
            const Group& g = groups_[k];
            const uint32_t from = g.from + c * g.per, to = std::min(g.to, from + g.per);
            bool m = false;
            for (uint32_t i = from; i < to; i += 4) m = relax(i, base, stride, s) || m;
            moved_[round * size_t{chunks_} + g.chunk + c] = m;
        }
    }, widest_ >= kSideBySide ? widest_ : 1);
    return done;
}

// In chunks of places side by side: each pair has one place.
void CrowdLanes::taken_into(std::vector<CrowdPair>& pairs) const {
    const uint32_t n = static_cast<uint32_t>(pair_.size());
    const uint32_t chunks = (n + kBuildPairs - 1) / kBuildPairs;
    ParallelChunks::run(chunks, [&](uint32_t c) {
        const uint32_t last = std::min(n, (c + 1) * kBuildPairs);
        for (uint32_t i = c * kBuildPairs; i < last; ++i)
            if (pair_[i] != kNoPair) pairs[pair_[i]].taken = taken_[i];
    }, n >= kSideBySideBuild ? chunks : 1);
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
    // A mover that never moves may be shared by several pairs at once: it is only read.
    // Most often all eight move.
    uint32_t writes;
    std::memcpy(&writes, &writes_[i], sizeof writes);
    if (writes == 0x03030303u) {
        asx.store(ma[0]);
        asy.store(ma[1]);
        avx.store(ma[2]);
        avy.store(ma[3]);
        bsx.store(mb[0]);
        bsy.store(mb[1]);
        bvx.store(mb[2]);
        bvy.store(mb[3]);
    } else {
        const Float4* as[4] = {&asx, &asy, &avx, &avy};
        const Float4* bs[4] = {&bsx, &bsy, &bvx, &bvy};
        for (int k = 0; k < 4; ++k) {
            if (writes_[i + k] & 1) as[k]->store(ma[k]);
            if (writes_[i + k] & 2) bs[k]->store(mb[k]);
        }
    }
    const Float4 settled = Float4::all(s.settled);
    return clear(idle, (depth > settled) | (abs(delta) * Float4::all(s.dt) > settled)).bits() != 0;
}

}  // namespace eng
