/*
 * Answers overlap, ray and touch questions from the shared PhysicsBodies records, changing nothing
 * there beyond flushing what is pending. Overlap and ray walk the trees of the masked layers for
 * candidates, take a collider slot from each proxy, then test the exact shape in that slot's
 * record. Touch needs no tree: it goes from the two components straight to their records and
 * checks the filters before the shapes. The flush comes before trees or shapes are read, so
 * colliders enabled since the last step count.
 */
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"

namespace eng {

namespace {
constexpr float kMaxRayLength = 1.0e5f;
}

// A tree compares its stored boxes, which Box2D keeps larger than the shapes, so fn gets
// candidates and has to do the exact test itself.
template <class F>
void PhysicsQueries::query(const b2AABB& box, uint32_t mask, F&& fn) {
    struct Cb {
        const b2DynamicTree* tree;
        F* fn;
        bool QueryCallback(int32 proxy) {
            (*fn)(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
            return true;
        }
    };
    for (int l = 0; l < kLayerCount; ++l) {
        if (!((mask >> l) & 1u)) continue;
        for (int k = 0; k < PhysicsBodies::kTreeKinds; ++k) {
            const PhysicsBodies::Tree& t = w_.trees[PhysicsBodies::tree_of(l, k)];
            if (t.members.empty()) continue;
            Cb cb{&t.t, &fn};
            t.t.Query(&cb, box);
        }
    }
}

// In the order of the colliders' slots in the world: what the trees hold is the same,
// however they are shaped, and so is the answer.
std::vector<Collider2D*> PhysicsQueries::overlap(const WorldShape& shape, uint32_t mask) {
    w_.flush();
    found_.clear();
    query(aabb_of(shape), mask, [&](uint32_t j) {
        const PhysicsBodies::Col& c = w_.cols[j];
        if (!c.skip && eng::overlap(shape, c.ws)) found_.push_back({j, c.comp});
    });
    std::sort(found_.begin(), found_.end(),
              [](const std::pair<uint32_t, Collider2D*>& a, const std::pair<uint32_t, Collider2D*>& b) {
                  return a.first < b.first;
              });
    std::vector<Collider2D*> out;
    out.reserve(found_.size());
    for (const auto& f : found_) out.push_back(f.second);
    return out;
}

RaycastHit2D PhysicsQueries::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    w_.flush();
    RaycastHit2D hit;
    const Vec2 dir = direction.normalized();
    // An infinite distance becomes 100000, which keeps the ray's length finite. A NaN distance
    // comes through min unchanged and fails the len > 0 test below.
    const float len = std::min(distance, kMaxRayLength);
    if (!finite(origin) || !finite(dir) || dir == Vec2{} || !(len > 0)) return hit;
    b2RayCastInput in;
    in.p1 = {origin.x, origin.y};
    in.p2 = {origin.x + dir.x * len, origin.y + dir.y * len};
    in.maxFraction = 1.0f;
    const b2Vec2 d = in.p2 - in.p1;
    struct Cb {
        PhysicsBodies* w;
        const b2DynamicTree* tree;
        b2Vec2 d;
        uint32_t best = kNoSlot;
        float best_t = 1.0f;
        b2Vec2 normal{0.0f, 0.0f};
        float RayCastCallback(const b2RayCastInput& input, int32 proxy) {
            auto j = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy)));
            const PhysicsBodies::Col& c = w->cols[j];
            float t;
            b2Vec2 n;
            // Returning the fraction unchanged lets the walk go on at the same length. Returning
            // t, as a hit does, clips the ray so that farther boxes drop out; a t of 0 ends the
            // walk of this tree.
            if (c.skip || !ray_shape(c.ws, input.p1, d, input.maxFraction, t, n)) return input.maxFraction;
            if (best == kNoSlot || t < best_t) {
                best = j;
                best_t = t;
                normal = n;
            }
            return t;
        }
    } cb{&w_, nullptr, d};
    for (int l = 0; l < kLayerCount; ++l) {
        if (!((mask >> l) & 1u)) continue;
        for (int k = 0; k < PhysicsBodies::kTreeKinds; ++k) {
            const PhysicsBodies::Tree& t = w_.trees[PhysicsBodies::tree_of(l, k)];
            if (t.members.empty()) continue;
            cb.tree = &t.t;
            // The nearest hit so far carries over between trees: after one at 0.25, the next tree
            // searches just the first quarter of the ray.
            in.maxFraction = cb.best == kNoSlot ? 1.0f : cb.best_t;
            t.t.RayCast(&cb, in);
        }
    }
    if (cb.best == kNoSlot) return hit;
    hit.collider = w_.cols[cb.best].comp;
    hit.fraction = cb.best_t;
    hit.distance = cb.best_t * len;
    hit.point = {in.p1.x + d.x * cb.best_t, in.p1.y + d.y * cb.best_t};
    hit.normal = {cb.normal.x, cb.normal.y};
    return hit;
}

bool PhysicsQueries::is_touching(const Collider2D& a, const Collider2D& b) {
    const uint32_t sa = w_.slot_of(a), sb = w_.slot_of(b);
    if (sa == kNoSlot || sb == kNoSlot || &a == &b) return false;
    w_.flush();
    const PhysicsBodies::Col& ca = w_.cols[sa];
    const PhysicsBodies::Col& cb = w_.cols[sb];
    if (ca.proxy < 0 || cb.proxy < 0 || ca.skip || cb.skip) return false;
    if (!((w_.matrix[ca.layer] >> cb.layer) & 1u)) return false;
    // Two colliders without a body both hold kNoSlot, and that match must not count as sharing a
    // body.
    if (ca.body == cb.body && ca.body != kNoSlot) return false;
    if (ca.is_static && cb.is_static) return false;
    // Groups part colliders within one layer: groups 0 and 3 there do not touch, while across
    // layers the group numbers are not compared.
    if (ca.layer == cb.layer && ca.group != cb.group) return false;
    if ((PhysicsWorld::group_ignores(ca.group) & cb.obj->tag_bit()) ||
        (PhysicsWorld::group_ignores(cb.group) & ca.obj->tag_bit()))
        return false;
    return eng::overlap(ca.ws, cb.ws);
}

}  // namespace eng
