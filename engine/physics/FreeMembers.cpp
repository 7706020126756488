#include "engine/physics/FreeMembers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/ParallelChunks.h"
#include "engine/physics/Box2DPrivate.h"

namespace eng {

namespace {

b2ContactManager& contacts_of(b2World& world) { return const_cast<b2ContactManager&>(world.GetContactManager()); }

// How far a broad-phase box can reach past its shape once the tree has moved it: the
// box it keeps is the one it holds now (read beside), and one it makes again has a
// margin (a little more, for rounding), and the travel in the step four times over
// (the tree's look-ahead) beyond the one travelled.
constexpr float kMargins = b2_aabbExtension + b2_linearSlop;
constexpr float kLookAhead = b2_aabbMultiplier + 1.0f;
// Past that reach, a band in which a member stays as it is, parked or not.
constexpr float kParkRoom = 0.5f;

constexpr uint32_t kAhead = 8;

b2AABB grown(b2AABB a, float r) {
    a.lowerBound -= b2Vec2(r, r);
    a.upperBound += b2Vec2(r, r);
    return a;
}

}  // namespace

// The solids near a member's reach: the nearest level found.
struct FreeMembers::NearQuery {
    const FreeMembers* f;
    b2AABB reach, band;
    uint32_t meets = 0;  // the layers of the solids it meets
    uint8_t level = kClear;
    // False once the level is the nearest.
    bool look_at(const Solid& s) {
        if (!((meets >> s.layer) & 1u)) return true;
        if (b2TestOverlap(reach, s.reach)) {
            level = kNear;
            return false;
        }
        if (b2TestOverlap(band, s.reach)) level = kBand;
        return true;
    }
};

// Whether the box meets the reach of a solid on one of the layers.
bool FreeMembers::meets_solid(const b2AABB& box, uint32_t layers) const {
    bool met = false;
    in_cells(box, [&](const Solid& s) {
        met = ((layers >> s.layer) & 1u) && b2TestOverlap(box, s.reach);
        return !met;
    });
    return met;
}

void FreeMembers::drop_lone_moves() const {
    b2BroadPhase& broad = broad_phase(w_.world);
    const MoveBuffer moves = move_buffer(broad);
    for (int32 i = 0; i < moves.count; ++i) {
        const int32 id = moves.ids[i];
        if (id == b2BroadPhase::e_nullProxy) continue;
        // The layer the contact filter reads, the fixture's own.
        const int layer = static_cast<const b2FixtureProxy*>(broad.GetUserData(id))->fixture->GetFilterData().groupIndex;
        if (!((w_.crowds >> layer) & 1u) || meets_solid(broad.GetFatAABB(id), w_.matrix[layer] & ~w_.crowds)) continue;
        moves.ids[i] = b2BroadPhase::e_nullProxy;
        moves.tree.ClearMoved(id);
    }
}

bool FreeMembers::steps_here(uint32_t bi, uint32_t crowd_layers) const {
    const PhysicsBodies::Body& b = w_.bodies[bi];
    if (!b.comp || b.moving || b.forced) return false;
    const b2Body* x = b.b;
    if (x->GetType() != b2_dynamicBody || !x->IsAwake() || !(x->IsEnabled() || b.parked) || x->GetContactList() ||
        x->GetJointList() || x->GetAngularVelocity() != 0.0f || x->GetLocalCenter() != b2Vec2(0.0f, 0.0f) ||
        !x->GetFixtureList())
        return false;
    // Every solid of the body is a crowd member's.
    for (uint32_t ci : b.cols) {
        const PhysicsBodies::Col& c = w_.cols[ci];
        if (c.ws.kind == ColliderShape::Edge || (c.fixture && !((crowd_layers >> c.layer) & 1u))) return false;
    }
    return true;
}

bool FreeMembers::free_velocity(const b2Body& x, float h, b2Vec2& v) const {
    // As Box2D's island steps a lone body.
    v = x.GetLinearVelocity();
    const float mass = x.GetMass();
    const float inv_mass = mass > 0.0f ? 1.0f / mass : 0.0f;
    v += h * inv_mass * (x.GetGravityScale() * mass * w_.world.GetGravity());
    v *= 1.0f / (1.0f + h * x.GetLinearDamping());
    const b2Vec2 translation = h * v;
    if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
        const float ratio = b2_maxTranslation / translation.Length();
        v *= ratio;
    }
    // A slow body counts toward Box2D's sleep timer, which only Box2D keeps: it
    // stays Box2D's, whose timer has been at zero while the body was fast.
    if (w_.world.GetAllowSleeping() && x.IsSleepingAllowed() &&
        b2Dot(v, v) <= b2_linearSleepTolerance * b2_linearSleepTolerance)
        return false;
    // With continuous collision on, a step longer than the broad-phase margin could
    // reach a solid in the step and be met by Box2D's time of impact.
    return !(w_.world.GetContinuousPhysics() && h * h * b2Dot(v, v) >= b2_aabbExtension * b2_aabbExtension);
}

void FreeMembers::gather_solids(uint32_t crowd_layers, float dt) {
    next_.clear();
    using B = PhysicsBodies;
    for (int l = 0; l < kLayerCount; ++l) {
        const bool crowd_tree = (crowd_layers >> l) & 1u;
        for (uint32_t ci : w_.trees[B::tree_of(l, B::kSolids)].members) {
            const B::Col& c = w_.cols[ci];
            // A member whose layer just changed is in its old tree until after the step.
            if (crowd_tree && !c.retree) continue;
            if (!c.fixture || ((crowd_layers >> c.layer) & 1u) || !(w_.matrix[c.layer] & crowd_layers)) continue;
            if (w_.crowd_obstacle(c)) continue;  // met in the crowd pass, not in Box2D
            // Where its broad-phase box may be by the end of the step: a static solid's
            // stays the box it has now; a moving one's may also be made again round its
            // shape's box grown by the margins and its travel (a dynamic body's
            // contacts may speed it up to Box2D's cap in the step).
            b2AABB fat{};
            const bool boxed = parking_.box2d_box(ci, fat);
            bool still = true;
            float travel = 0.0f;
            if (c.body != kNoSlot) {
                const b2Body& x = *w_.bodies[c.body].b;
                still = x.GetType() == b2_staticBody;
                if (x.GetType() == b2_dynamicBody) travel = b2_maxTranslation;
                else if (x.GetType() == b2_kinematicBody) travel = dt * x.GetLinearVelocity().Length();
            }
            Solid s{fat, c.layer};
            if (!still || !boxed) {
                s.reach = grown(aabb_of(w_.current_shape(c)), b2_polygonRadius + kMargins + kLookAhead * travel);
                if (boxed) s.reach.Combine(fat);
            }
            next_.push_back(s);
        }
    }
    solids_.swap(next_);
    grid_solids();
}

// A grid over the solids' reaches, of square cells at least kCell wide and at most
// kCells along a side; each cell lists the solids whose reach covers it.
void FreeMembers::grid_solids() {
    Grid& g = grid_;
    g.starts.clear();
    g.ids.clear();
    if (solids_.empty()) return;
    b2AABB all = solids_.front().reach;
    for (const Solid& s : solids_) all.Combine(s.reach);
    g.bounds = all;
    const b2Vec2 size = all.upperBound - all.lowerBound;
    g.origin = all.lowerBound;
    g.cell = std::max({kCell, size.x / kCells, size.y / kCells});
    g.cols = std::min(kCells, static_cast<int32_t>(size.x / g.cell) + 1);
    g.rows = std::min(kCells, static_cast<int32_t>(size.y / g.cell) + 1);
    g.starts.assign(static_cast<size_t>(g.cols) * static_cast<size_t>(g.rows) + 1, 0);
    // Counted, then placed, solid by solid in order.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t k = 0; k < solids_.size(); ++k) {
            int32_t x0, y0, x1, y1;
            g.cells_of(solids_[k].reach, x0, y0, x1, y1);
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    const size_t c = static_cast<size_t>(y) * static_cast<size_t>(g.cols) + static_cast<size_t>(x);
                    if (pass == 0) ++g.starts[c + 1];
                    else g.ids[g.fill[c]++] = k;
                }
        }
        if (pass == 0) {
            for (size_t c = 1; c < g.starts.size(); ++c) g.starts[c] += g.starts[c - 1];
            g.ids.resize(g.starts.back());
            g.fill.assign(g.starts.begin(), g.starts.end() - 1);
        }
    }
}

// The cells a box covers, clamped to the grid (a box beyond it covers its edge cells,
// whose solids it then fails to meet).
void FreeMembers::Grid::cells_of(const b2AABB& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const {
    auto at = [&](float v, float o, int32_t n) {
        const float c = std::floor((v - o) / cell);
        return !(c >= 0.0f) ? 0 : c >= static_cast<float>(n) ? n - 1 : static_cast<int32_t>(c);
    };
    x0 = at(box.lowerBound.x, origin.x, cols);
    x1 = at(box.upperBound.x, origin.x, cols);
    y0 = at(box.lowerBound.y, origin.y, rows);
    y1 = at(box.upperBound.y, origin.y, rows);
}

uint8_t FreeMembers::nearness(const PhysicsBodies::Body& b, b2Vec2 v, float h) const {
    if (solids_.empty()) return kClear;
    NearQuery q{this, {}, {}};
    for (uint32_t ci : b.cols)
        if (const PhysicsBodies::Col& c = w_.cols[ci]; c.fixture) q.meets |= w_.matrix[c.layer];
    const float grow = kMargins + kLookAhead * h * v.Length();
    for (uint32_t ci : b.cols) {
        const PhysicsBodies::Col& c = w_.cols[ci];
        if (!c.fixture) continue;
        b2AABB tight;
        c.fixture->GetShape()->ComputeAABB(&tight, b.b->GetTransform(), 0);
        q.reach = grown(tight, grow);
        if (b2AABB fat; parking_.box2d_box(ci, fat)) q.reach.Combine(fat);
        q.band = grown(q.reach, kParkRoom);
        in_cells(q.band, [&](const Solid& s) { return q.look_at(s); });
        if (q.level == kNear) break;
    }
    return q.level;
}

FreeMembers::Look FreeMembers::look(uint32_t bi, uint32_t crowd_layers, float h) const {
    Look l;
    const PhysicsBodies::Body& body = w_.bodies[bi];
    if (!steps_here(bi, crowd_layers)) return l;
    const b2Body* x = body.b;
    if (!free_velocity(*x, h, l.v)) return l;
    l.c = x->GetWorldCenter();
    l.c += h * l.v;
    if (body.parked) {
        l.state = Look::kParkable;
        return l;
    }
    l.state = nearness(body, l.v, h) != kClear ? Look::kAlone : Look::kParkable;
    return l;
}

void FreeMembers::begin(uint32_t crowd_layers, float dt) {
    free_.clear();
    count_ = parked_ = 0;
    const uint32_t nb = static_cast<uint32_t>(w_.bodies.size());
    if (!crowd_layers) {
        for (PhysicsBodies::Body& body : w_.bodies) {
            body.forced = false;
            parking_.unpark(body);
        }
        return;
    }
    const float h = dt;
    // A parked member that may not stay so gets its proxies back before the pairs are
    // found, so that Box2D meets it in this step as if it had never been parked.
    gather_solids(crowd_layers, dt);
    // Each parked member is judged from its own records alone (its boxes first follow the
    // pose the crowd pass gave it), in chunks of bodies side by side; then, in order,
    // those that may not stay parked are unparked (unparking one changes no other's
    // judgement). One that stays is free, and what look() would find of it is known here.
    const uint32_t chunks = (nb + kChunkBodies - 1) / kChunkBodies;
    const uint32_t widest = nb >= kSideBySideBodies ? chunks : 1;
    leaves_.resize(nb);
    looks_.resize(nb);
    ParallelChunks::run(chunks, [&](uint32_t k) {
        const uint32_t end = std::min(nb, (k + 1) * kChunkBodies);
        for (uint32_t bi = k * kChunkBodies; bi < end; ++bi) {
            PhysicsBodies::Body& body = w_.bodies[bi];
            leaves_[bi] = false;
            if (!body.parked) continue;
            parking_.settle(body);  // after the crowd pass
            b2Vec2 v;
            leaves_[bi] = true;
            if (!steps_here(bi, crowd_layers) || !free_velocity(*body.b, h, v)) continue;
            if (nearness(body, v, h) == kNear) continue;
            leaves_[bi] = false;
            looks_[bi] = {Look::kParkable, v, body.b->GetWorldCenter() + h * v};
        }
    }, widest);
    for (uint32_t bi = 0; bi < nb; ++bi)
        if (leaves_[bi]) parking_.unpark(w_.bodies[bi]);
    // The pairs of the boxes moved since the last step, as the step would find them
    // first: a member with a new one is not free.
    drop_lone_moves();
    contacts_of(w_.world).FindNewContacts();
    // Each body is judged from its own records alone, in chunks of bodies side by side
    // (those still parked were judged above, and nothing of theirs has changed since);
    // then, in order, the free ones are taken out (parking one changes no other's).
    ParallelChunks::run(chunks, [&](uint32_t k) {
        const uint32_t end = std::min(nb, (k + 1) * kChunkBodies);
        for (uint32_t bi = k * kChunkBodies; bi < end; ++bi)
            if (!w_.bodies[bi].parked) looks_[bi] = look(bi, crowd_layers, h);
    }, widest);
    for (uint32_t bi = 0; bi < nb; ++bi) {
        if (bi + kAhead < nb && looks_[bi + kAhead].state != Look::kBoxed) prefetch(w_.bodies[bi + kAhead].b, sizeof(b2Body));
        PhysicsBodies::Body& body = w_.bodies[bi];
        body.forced = false;  // Box2D clears the forces at the end of its step
        const Look& l = looks_[bi];
        if (l.state == Look::kBoxed) continue;
        if (!body.parked && (l.state == Look::kAlone || !parking_.park(body))) body.b->SetAwake(false);
        parked_ += body.parked;
        free_.push_back({bi, l.v, l.c});
    }
    count_ = free_.size();
}

void FreeMembers::end() {
    if (free_.empty()) return;
    // A parked member has no proxies: its boxes follow as Box2D's step would move them,
    // and it is put in place, each member from its own records, in chunks of members
    // side by side.
    const uint32_t nf = static_cast<uint32_t>(free_.size());
    const uint32_t chunks = (nf + kChunkBodies - 1) / kChunkBodies;
    ParallelChunks::run(chunks, [&](uint32_t k) {
        const uint32_t last = std::min(nf, (k + 1) * kChunkBodies);
        for (uint32_t i = k * kChunkBodies; i < last; ++i) {
            if (i + kAhead < last) prefetch(w_.bodies[free_[i + kAhead].body].b, sizeof(b2Body));
            const Free& f = free_[i];
            const PhysicsBodies::Body& body = w_.bodies[f.body];
            if (!body.parked) continue;
            b2Body* x = body.b;
            const b2Transform from = x->GetTransform();
            const b2Transform to(f.c, from.q);
            for (uint32_t ci : body.cols) {
                PhysicsBodies::Col& c = w_.cols[ci];
                if (!c.fixture) continue;
                b2AABB a, b;
                c.fixture->GetShape()->ComputeAABB(&a, from, 0);
                c.fixture->GetShape()->ComputeAABB(&b, to, 0);
                b2AABB swept;
                swept.Combine(a, b);
                BodyParking::follow(c, swept, b.GetCenter() - a.GetCenter());
            }
            place_unproxied(*x, f.c, x->GetAngle());
            x->SetLinearVelocity(f.v);
        }
    }, nf >= kSideBySideBodies ? chunks : 1);
    mark_new_contacts(w_.world);
    b2BroadPhase& broad = broad_phase(w_.world);
    for (uint32_t i = 0; i < nf; ++i) {
        // The records lie anywhere: a member's record is asked for a few places ahead,
        // then its Box2D body.
        if (i + 2 * kAhead < nf) prefetch(&w_.bodies[free_[i + 2 * kAhead].body]);
        if (i + kAhead < nf) prefetch(w_.bodies[free_[i + kAhead].body].b, sizeof(b2Body));
        const Free& f = free_[i];
        PhysicsBodies::Body& body = w_.bodies[f.body];
        if (body.parked) continue;
        b2Body* x = body.b;
        const b2Transform from = x->GetTransform();
        const b2Transform to(f.c, from.q);
        // The pose, then its proxies swept from the old pose to the new, as Box2D
        // synchronises a body it stepped (the world's mark for new contacts is set once).
        place_unproxied(*x, f.c, x->GetAngle());
        for (b2Fixture* k = x->GetFixtureList(); k; k = k->GetNext())
            for (int32 i = 0; i < k->GetShape()->GetChildCount(); ++i) {
                b2FixtureProxy& p = proxy_of(*k, i);
                b2AABB a, b;
                k->GetShape()->ComputeAABB(&a, from, p.childIndex);
                k->GetShape()->ComputeAABB(&b, to, p.childIndex);
                p.aabb.Combine(a, b);
                const b2Vec2 shift = b.GetCenter() - a.GetCenter();
                const b2AABB before = broad.GetFatAABB(p.proxyId);
                broad.MoveProxy(p.proxyId, p.aabb, shift);
                // A box made again here is made from the sweep: what parking it needs.
                if (!same_box(before, broad.GetFatAABB(p.proxyId)))
                    BodyParking::made_from(w_.cols[k->GetUserData().pointer], p.aabb, shift);
            }
        // Fast through the step (slow ones stay Box2D's): awake, with its sleep timer
        // at zero, as Box2D leaves it.
        x->SetAwake(true);
        x->SetLinearVelocity(f.v);
    }
    // The new pairs of the moved boxes, as Box2D finds them at the end of its step. A
    // pair it found there for a member's box before the move that overlaps no more
    // would not have been made: it goes (Box2D's next step would drop it).
    b2ContactManager& contacts = contacts_of(w_.world);
    drop_lone_moves();
    contacts.FindNewContacts();
    for (const Free& f : free_)
        for (b2ContactEdge* e = w_.bodies[f.body].b->GetContactList(); e;) {
            b2Contact* k = e->contact;
            e = e->next;
            const int32 a = proxy_of(*k->GetFixtureA(), k->GetChildIndexA()).proxyId;
            const int32 b = proxy_of(*k->GetFixtureB(), k->GetChildIndexB()).proxyId;
            if (!broad.TestOverlap(a, b)) contacts.Destroy(k);
        }
    free_.clear();
}

}  // namespace eng
