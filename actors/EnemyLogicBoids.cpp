/*
 * Steers an enemy by its flock, built on the base enemy step. Set-up sorts the object's colliders
 * and joins its triggers to one physics group, whose handler fills and trims the mate lists as
 * contacts begin and end. Each displacement call then walks that list, drops the mates that are
 * gone and turns the rest into one unit heading before handing over to the base class. Fear works
 * on the same blend by changing its weights, so whatever starts it must be matched by the call
 * that puts them back.
 */
#include "actors/EnemyLogicBoids.h"

#include <algorithm>
#include <cmath>

#include "actors/EnemySteering.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace vexlo {

using eng::GameObject;
using eng::Vec2;

VEXLO_REGISTER_COMPONENT(EnemyLogicBoids);

// The shared template registers the base fields against this class. The saved weights, full radius
// and mate list are running state and are not listed.
void EnemyLogicBoids::describe(eng::Fields<EnemyLogicBoids>& f) {
    describe_fields(f);
    f.add("ORIGINAL_HEADING_WEIGHT", &EnemyLogicBoids::ORIGINAL_HEADING_WEIGHT)
        .add("SEPARATION_WEIGHT", &EnemyLogicBoids::SEPARATION_WEIGHT)
        .add("ALIGNMENT_WEIGHT", &EnemyLogicBoids::ALIGNMENT_WEIGHT)
        .add("COHESION_WEIGHT", &EnemyLogicBoids::COHESION_WEIGHT)
        .add("TARGET_WEIGHT", &EnemyLogicBoids::TARGET_WEIGHT)
        .add("notaSviluppatori", &EnemyLogicBoids::notaSviluppatori);
}

void EnemyLogicBoids::Initialize() {
    // A repeat run while the flock is crowded would record the shrunken radius, 1, as the full
    // one.
    if (initialized()) return;
    EnemyLogic::Initialize();
    trigger_collider_ = game_object().get_component<eng::BoxCollider2D>();
    // A box, if present, is the contact area and a trigger circle is then the flock circle.
    // Without a box, the first trigger circle becomes the contact area and the next one the flock
    // circle, so component order matters.
    for (eng::CircleCollider2D* c : game_object().get_components<eng::CircleCollider2D>()) {
        if (!c->is_trigger()) {
            physics_collider_ = c;
        } else if (!trigger_collider_.get()) {
            trigger_collider_ = c;
        } else {
            flock_collider_ = c;
            flock_collider_radius = c->radius();
        }
    }
    // The handler and the ignore mask belong to the group, not to one enemy, so each flocker's
    // set-up repeats them with the same values.
    eng::PhysicsWorld::set_group_handler(kFlockGroup, &EnemyLogicBoids::meet);
    // Breakables read no trigger reports, and a flocker reads none of theirs: its flock
    // circle would only cost a pair for each breakable it covers.
    static const eng::TagMask breakables = eng::tag_bit("Destructable");
    eng::PhysicsWorld::set_group_ignores(kFlockGroup, breakables);
    for (eng::Collider2D* c : {trigger_collider_.get(), static_cast<eng::Collider2D*>(flock_collider_.get())})
        if (c) c->set_group(kFlockGroup, this);
    // The flock circle round the contact area finds every mate the area would, and first.
    if (eng::Collider2D* c = trigger_collider_.get()) c->set_group_cover(flock_collider_.get());
    if (TARGET_WEIGHT == 0.0f && control_direction.magnitude() < 0.0001f) EnemySteering::update_control_to_target(*this);
    if (!flock_collider_.get()) eng::log_error("Flocking enemy " + game_object().name() + " has no flock collider");
}

// ---- Flock ---------------------------------------------------------------------------

bool EnemyLogicBoids::has_mate(const EnemyLogicBoids* mate) const {
    for (auto& m : _local_flockmates)
        if (m.get() == mate) return true;
    return false;
}

// A live flocker's handle names it: its mates are matched by handle, without lookups.
bool EnemyLogicBoids::lists_mate(eng::ObjectId id) const {
    for (auto& m : _local_flockmates)
        if (m.id() == id) return true;
    return false;
}

void EnemyLogicBoids::add_mate(EnemyLogicBoids* mate) {
    // A pair can begin contact through more than one trigger; a mate listed twice would count
    // double in the sums.
    if (!mate || mate == this || lists_mate(mate->id())) return;
    _local_flockmates.emplace_back(mate);
}

// A live mate goes by its handle; none takes the mates already gone.
void EnemyLogicBoids::OnFlockMateDestroyed(EnemyLogicBoids* mate) {
    if (mate) drop_mate(mate->id());
    else std::erase_if(_local_flockmates, [](const eng::Ref<EnemyLogicBoids>& m) { return !m.get(); });
}

void EnemyLogicBoids::drop_mate(eng::ObjectId id) {
    std::erase_if(_local_flockmates, [id](const eng::Ref<EnemyLogicBoids>& m) { return m.id() == id; });
}

void EnemyLogicBoids::ResetFlock() {
    // Each mate edits its own list, never this one, because add_mate refuses the flocker itself.
    // The list being walked therefore stays unchanged until the clear.
    for (auto& m : _local_flockmates)
        if (EnemyLogicBoids* b = m.get()) b->OnFlockMateDestroyed(this);
    _local_flockmates.clear();
}

Vec2 EnemyLogicBoids::flock_direction(Vec2 target_heading, Vec2 last_heading) {
    // One pass over the mates: those gone or going are dropped, the others summed in order.
    const Vec2 pos = transform().position();
    Vec2 align = last_heading, centre{}, apart{};
    size_t n = 0;
    for (size_t i = 0; i < _local_flockmates.size(); ++i) {
        EnemyLogicBoids* b = _local_flockmates[i].get();
        if (!b || b->game_object().destroy_pending()) continue;
        // Closes gaps in place and keeps the order: with A, a gone mate and C, C moves from slot 2
        // to slot 1 and the list is cut to 2 afterwards.
        if (n != i) _local_flockmates[n] = _local_flockmates[i];
        ++n;
        const Vec2 at = b->transform().position();
        align += b->last_control_direction;
        centre += at;
        const Vec2 to = at - pos;
        const float d = to.magnitude();
        // The push fades with distance, measured against the full radius even while the circle is
        // shrunk. At radius 4, a mate 1 away pushes with 0.75 and one at 4 or beyond not at all. A
        // mate on the same spot gives no direction, which also avoids dividing by zero.
        if (d < flock_collider_radius) {
            const Vec2 u = d <= 0.00001f ? Vec2{} : to / d;
            apart -= u * (1.0f - d / flock_collider_radius);
        }
    }
    _local_flockmates.resize(n);
    // From 5 to 10 mates the radius stays as it is, so a flock hovering near one limit does not
    // switch size at every step.
    if (eng::CircleCollider2D* c = flock_collider_.get()) {
        // Crowded flocks look no further than their neighbours until they thin out.
        if (n >= kCrowdedFlock) c->set_radius(1.0f);
        else if (n <= kThinFlock) c->set_radius(flock_collider_radius);
    }
    Vec2 cohesion{};
    if (n >= 1) {
        align = align / static_cast<float>(n);
        // This offset is not normalised: a centre 3 units away pulls three times as hard as one 1
        // unit away.
        cohesion = centre / static_cast<float>(n) - pos;
        if (cohesion.magnitude() < 0.00001f) cohesion = {};
    } else {
        align = last_heading;
    }
    const Vec2 r = last_heading * ORIGINAL_HEADING_WEIGHT + apart * SEPARATION_WEIGHT + align * ALIGNMENT_WEIGHT +
                   cohesion * COHESION_WEIGHT + target_heading * TARGET_WEIGHT;
    // Only the direction of the blend survives. Terms that cancel out give a zero heading instead
    // of a division by almost nothing.
    const float m = r.magnitude();
    return m < 0.00001f ? Vec2{} : r / m;
}

Vec2 EnemyLogicBoids::calculateFrameDisplacement() {
    // The incoming control_direction is the target heading and is overwritten by the blend. A
    // second call without a fresh target heading would blend the first result again.
    control_direction = flock_direction(control_direction, last_control_direction);
    return EnemyLogic::calculateFrameDisplacement();
}

void EnemyLogicBoids::EnableColliders(bool enable) {
    // Only the flock circle is switched; the contact area and the solid circle keep their state.
    if (eng::CircleCollider2D* c = flock_collider_.get()) c->set_enabled(enable);
    CollidersDisabled = !enable;
}

void EnemyLogicBoids::EnableAllColliders(bool enable) {
    if (eng::CircleCollider2D* c = flock_collider_.get()) c->set_enabled(enable);
    if (eng::CircleCollider2D* c = physics_collider_.get()) c->set_enabled(enable);
    CollidersDisabled = !enable;
}

void EnemyLogicBoids::SetupCommonDirection(EnemySpawnEvent::CommonDirection c) {
    // The target pull is dropped for good: ending fear restores only the size of the weight, and
    // that is now 0.
    if (c != EnemySpawnEvent::CommonDirection::None) TARGET_WEIGHT = 0.0f;
    EnemyLogic::SetupCommonDirection(c);
}

void EnemyLogicBoids::setFollowCreator(GameObject* target) {
    target_object = target;
    // Keeps the current spacing: a flocker at (5, 3) following a target at (2, 3) stores (3, 0).
    if (target) target_offset = transform().position() - target->transform().position();
}

void EnemyLogicBoids::start_fear(float duration) {
    if (!(duration > 0.0f)) return;
    // A further hit during fear finds the weight already negative and leaves it, since negating
    // again would turn flight into pursuit.
    if (TARGET_WEIGHT > 0.0f) {
        if (eng::CircleCollider2D* c = flock_collider_.get()) c->set_enabled(false);
        TARGET_WEIGHT = -TARGET_WEIGHT;
    }
    // Saved on the first hit only; a second would store the zeros set here and lose the real
    // weights. Later hits just restart the timer.
    if (!fearActive) {
        savedCohesionWeight = COHESION_WEIGHT;
        savedSeparationWeight = SEPARATION_WEIGHT;
        COHESION_WEIGHT = 0.0f;
        SEPARATION_WEIGHT = 0.0f;
    }
    changeColor(eng::Color{0, 1, 0, 1});
    fearActive = true;
    timerSetOriginaDir = duration;
}

void EnemyLogicBoids::end_flock_fear() {
    // Expects an earlier start_fear: the saved weights begin at 0, so calling this alone would
    // wipe both.
    COHESION_WEIGHT = savedCohesionWeight;
    SEPARATION_WEIGHT = savedSeparationWeight;
    if (eng::CircleCollider2D* c = flock_collider_.get()) c->set_enabled(true);
    TARGET_WEIGHT = std::fabs(TARGET_WEIGHT);
}

// ---- Hooks ---------------------------------------------------------------------------

void EnemyLogicBoids::on_destroy() {
    ResetFlock();
    EnemyLogic::on_destroy();
}

eng::TagMask EnemyLogicBoids::report_tags(eng::Hook h) const {
    return h == eng::Hook::TriggerEnter ? eng::TagMask{0} : EnemyLogic::report_tags(h);
}

void EnemyLogicBoids::meet(eng::Component& a, eng::Component& b, bool began) {
    if (GameLogic::run.Paused) return;
    auto& x = static_cast<EnemyLogicBoids&>(a);
    auto& y = static_cast<EnemyLogicBoids&>(b);
    // Each side is tested separately, so an inactive flocker gains no mate but can still be listed
    // by an active one. When a contact ends, ordinary pairs stay mates however far they drift;
    // only an active boss in the pair parts them, on both sides.
    if (began) {
        if (x.is_active_and_enabled()) x.add_mate(&y);
        if (y.is_active_and_enabled()) y.add_mate(&x);
    } else if ((x.isBoss && x.is_active_and_enabled()) || (y.isBoss && y.is_active_and_enabled())) {
        x.drop_mate(y.id());
        y.drop_mate(x.id());
    }
}

EnemyLogicBoids* EnemyLogicBoids::holding(const eng::Collider2D& c) {
    // The group test must come before the cast, because the member is held as a plain component
    // and only this group guarantees its type.
    eng::Component* m = c.group() == kFlockGroup ? c.group_member() : nullptr;
    return m && !m->destroyed_pending() && &m->game_object() == &c.game_object() ? static_cast<EnemyLogicBoids*>(m)
                                                                                : nullptr;
}

}  // namespace vexlo
