/*
 * Chooses enemies in two stages: gather candidates with their distance and slot, then pick one by
 * a fixed rule. Candidates come from query, or from every when query returns false. Both fill the
 * same list, so the choice does not depend on which one ran. The list's own order carries no
 * meaning; distance and slot decide.
 */
#include "actors/EnemyTargeting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "actors/EnemyLogic.h"
#include "actors/EnemyLogicBoids.h"
#include "control/LevelSettings.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {

using eng::Vec2;

namespace {

// Small enough that a query in the thick of a crowd meets few enemies.
constexpr float kFirstRadius = 2.0f;
constexpr float kPad = 0.01f;  // a collider exactly on the edge still overlaps

// An enemy whose object is waiting to be destroyed no longer counts, even if it is still alive.
bool live(const EnemyLogic* e) { return e && e->is_alive() && !e->owner()->destroy_pending(); }

}  // namespace

bool EnemyTargeting::query(Vec2 from, float radius, std::vector<Candidate>& out) {
    out.clear();
    eng::PhysicsWorld* world = eng::PhysicsWorld::current();
    LevelSettings* level = LevelSettings::Instance.get();
    // The negated comparison also turns away a NaN radius. The list is already empty when this
    // fails, so a caller sees no stale candidates.
    if (!world || !level || !(radius <= kWidestQuery)) return false;
    if (radius < 0.0f) return true;  // nothing lies closer than 0
    const auto& set = level->registry.all_enemies;
    for (eng::Collider2D* c : world->overlap_circle(from, radius + kPad, level->registry.collider_layers())) {
        EnemyLogic* e = EnemyLogicBoids::holding(*c);
        if (!e) e = c->game_object().get_component_in_parent<EnemyLogic>();
        if (!live(e)) continue;
        // Enemies the level's set does not hold are dropped; without a slot a tie could not be
        // settled.
        const std::optional<size_t> slot = set.slot_of(e);
        if (!slot) continue;
        const float d = Vec2::distance(e->transform().position(), from);
        // A large collider can reach into the circle while its enemy stands outside; the enemy's
        // position decides.
        if (d > radius) continue;
        out.push_back({e, *slot, d});
    }
    return true;
}

void EnemyTargeting::every(Vec2 from, std::vector<Candidate>& out) {
    out.clear();
    if (!LevelSettings::Instance) return;
    const auto& set = LevelSettings::Instance->registry.all_enemies;
    for (size_t i = 0; i < set.slots(); ++i)
        if (EnemyLogic* e = set.slot(i).get(); live(e))
            out.push_back({e, i, Vec2::distance(e->transform().position(), from)});
}

// The lower bound is strict, so passing the distance of an earlier result moves on to farther
// enemies. Equal distances go to the lower slot, which also makes repeated entries of one enemy
// harmless.
const EnemyTargeting::Candidate* EnemyTargeting::nearest_of(const std::vector<Candidate>& c, float d0,
                                                            float within) {
    const Candidate* best = nullptr;
    for (const Candidate& k : c)
        if (k.distance > d0 && k.distance <= within &&
            (!best || k.distance < best->distance || (k.distance == best->distance && k.slot < best->slot)))
            best = &k;
    return best;
}

// Doubles the radius until a candidate appears: from d0 = 5 it tries 7, 14, 28 and so on up to
// 896, then walks the whole set. A failed query goes straight to that walk.
EnemyLogic* EnemyTargeting::nearest_beyond(Vec2 from, float d0) {
    std::vector<Candidate> c;
    // Every enemy within the radius is a candidate, so the nearest inside it is the nearest of all.
    for (float r = std::max(d0, 0.0f) + kFirstRadius; r <= kWidestQuery; r *= 2.0f) {
        if (!query(from, r, c)) break;
        if (const Candidate* k = nearest_of(c, d0, r)) return k->enemy;
    }
    every(from, c);
    const Candidate* k = nearest_of(c, d0, std::numeric_limits<float>::infinity());
    return k ? k->enemy : nullptr;
}

// The lowest slot in the band wins, not the nearest enemy. If the band is empty, the nearest enemy
// at any distance above 0 is returned, so the result may lie outside the band.
EnemyLogic* EnemyTargeting::first_within(Vec2 from, float min_distance, float max_distance) {
    std::vector<Candidate> c;
    if (!query(from, max_distance, c)) every(from, c);
    const Candidate* first = nullptr;
    for (const Candidate& k : c)
        if (k.distance >= min_distance && k.distance <= max_distance && (!first || k.slot < first->slot)) first = &k;
    return first ? first->enemy : nearest_beyond(from, 0.0f);
}

}  // namespace vexlo
