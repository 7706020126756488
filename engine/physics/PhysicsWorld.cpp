/*
 * Drives the physics step and forwards the components' calls to the body and collider records. A
 * step flushes pending changes, reads the objects' poses, parts the crowds, lets Box2D solve,
 * writes the poses back, then finds contacts and delivers the reports last. The passes share one
 * PhysicsBodies, so each sees what the one before it left there. The current world and the group
 * tables are static and serve every world, while the layer matrix belongs to one world.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ParallelChunks.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/ContactFinder.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/CrowdSeparation.h"
#include "engine/physics/FreeMembers.h"
#include "engine/physics/LayerTable.h"
#include "engine/physics/PhysicsBodies.h"
#include "engine/physics/PhysicsPoseSync.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/ReportDelivery.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

PhysicsWorld* PhysicsWorld::current_ = nullptr;
std::array<PhysicsWorld::GroupHandler, 256> PhysicsWorld::group_handlers_{};
std::array<TagMask, 256> PhysicsWorld::group_ignores_{};

// The constructor asks the layer table for layers 0 to kLayerCount - 1, so the two counts have to
// agree.
static_assert(kLayerCount == LayerTable::kCount);

namespace {
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
}  // namespace

// Members are built in the order declared and destroyed in reverse. The bodies stay first because
// the passes are constructed from them and work on them.
struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld* s)
        : bodies(s), poses(bodies), crowd(bodies), free(bodies), finder(bodies), reports(bodies), queries(bodies) {}
    PhysicsBodies bodies;
    PhysicsPoseSync poses;
    CrowdSeparation crowd;
    FreeMembers free;
    ContactTracker triggers, solids;
    ContactFinder finder;
    ReportDelivery reports;
    PhysicsQueries queries;
    StepCounts counts;
};

PhysicsWorld::PhysicsWorld() : PhysicsWorld(LayerTable::get()) {}

PhysicsWorld::PhysicsWorld(const LayerTable& layers) : impl_(std::make_unique<Impl>(this)) {
    PhysicsBodies& b = impl_->bodies;
    for (int l = 0; l < kLayerCount; ++l) {
        b.matrix[l] = layers.touches(l);
        b.quiet[l] = layers.quiet(l);
    }
    b.crowds = layers.crowds();
    // A later world starts empty: live components are taken in just by the world that becomes
    // current.
    if (current_) return;
    current_ = this;
    // Bodies and colliders already live join the new world.
    Engine* e = Engine::current();
    if (!e) return;
    // Bodies go in before colliders, in a loop of their own over the scenes, so a collider added
    // below finds its body registered already. The link test passes over components that some
    // world holds.
    for (Scene* s : e->scenes().loaded_scenes())
        for (Rigidbody2D* rb : s->find_objects_of_type<Rigidbody2D>())
            if (rb->is_active_and_enabled() && !rb->link_.world) add_body(*rb);
    for (Scene* s : e->scenes().loaded_scenes())
        for (Collider2D* c : s->find_objects_of_type<Collider2D>())
            if (c->is_active_and_enabled() && !c->link_.world) add_collider(*c);
}

// The components are unlinked while the records still exist, so that none keeps a link to a dead
// world. Another world still alive does not become current in its place.
PhysicsWorld::~PhysicsWorld() {
    impl_->bodies.unlink_all();
    if (current_ == this) current_ = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return current_; }

PhysicsWorld& PhysicsWorld::get() {
    if (!current_) throw std::logic_error("no PhysicsWorld");
    return *current_;
}

void PhysicsWorld::simulate(float dt) {
    Impl& w = *impl_;
    // A report handler can call back into this method. A nested step would change the reports
    // while they are being delivered, so it is dropped with a warning.
    if (w.reports.delivering()) {
        log_warning("PhysicsWorld.simulate called from a contact report; ignored");
        return;
    }
    // Written as a negation so that a NaN dt is turned away along with zero and negative ones.
    if (!(dt > 0)) return;
    PhysicsBodies& b = w.bodies;
    b.flush();
    {
        // From the poses read to the poses written, the runs are close together: the
        // threads that join the first stay for the rest.
        ParallelChunks::Hold hold;
        w.poses.before(dt);
        // The push-apart pass works on the poses just read and has to finish before Box2D steps.
        if (b.crowds) w.crowd.run(b.crowds, dt);
        // begin and end bracket the Box2D step for the crowd members stepped outside its islands;
        // end comes before the poses are written back, so their results are included.
        w.free.begin(b.crowds, dt);
        b.world.Step(dt, kVelocityIterations, kPositionIterations);
        b.clear_forces();
        w.free.end();
        w.poses.after();
    }
    auto alive = [&](uint32_t slot, uint32_t gen) { return b.alive(slot, gen); };
    // Contacts are looked for after the poses are written back, so they describe where the step
    // left things. The last argument of add tells solid reports (true) from trigger reports
    // (false).
    w.solids.begin();
    w.finder.solids(w.solids, w.crowd.near_props());
    w.solids.finish(alive, [&](ContactTracker::Change c, const ContactTracker::Pair& p) { w.reports.add(c, p, true); });
    w.triggers.begin();
    w.finder.triggers(w.triggers);
    w.triggers.finish(alive,
                      [&](ContactTracker::Change c, const ContactTracker::Pair& p) { w.reports.add(c, p, false); });
    // A grouped trigger its cover holds stops meeting its group as if turned off.
    auto meets = [&](uint32_t slot, uint32_t gen) { return b.alive(slot, gen) && !b.cols[slot].covered; };
    for (const ContactFinder::Meeting& m : w.finder.meetings()) {
        const ContactTracker::Pair& p = m.pair;
        // A meeting that began is passed on as it is. One that ended is passed on just when both
        // colliders are still alive and uncovered, so a collider that was removed sends no end.
        if (m.began || (meets(p.a(), p.ga) && meets(p.b(), p.gb))) w.reports.add_meeting(p, m.began);
    }
    // Counted before delivery, so a handler that asks for last_step gets this step's numbers.
    // Grouped pairs are tracked apart and added in: 5 tracked trigger pairs and 2 grouped ones
    // give 7.
    w.counts = {w.triggers.pairs().size() + w.finder.grouped_touching(), w.solids.pairs().size(), w.reports.count(),
                w.free.count(), w.free.parked()};
    w.reports.deliver();
}

void PhysicsWorld::set_group_handler(uint8_t group, GroupHandler h) {
    // Group 0 means no group, so its entry stays null.
    if (group) group_handlers_[group] = h;
}

void PhysicsWorld::set_group_ignores(uint8_t group, TagMask tags) {
    // The shared bit stands for several tags at once; left in, it would part the group from
    // objects nobody named.
    if (group) group_ignores_[group] = tags & ~kSharedTagBit;
}

const PhysicsWorld::StepCounts& PhysicsWorld::last_step() const { return impl_->counts; }

Vec2 PhysicsWorld::gravity() const {
    b2Vec2 g = impl_->bodies.world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::set_gravity(Vec2 g) {
    if (!refuse("gravity", finite(g))) impl_->bodies.world.SetGravity({g.x, g.y});
}

bool PhysicsWorld::continuous() const { return impl_->bodies.world.GetContinuousPhysics(); }

void PhysicsWorld::set_continuous(bool on) { impl_->bodies.world.SetContinuousPhysics(on); }

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        log_warning("set_layers_collide: layer out of range (" + std::to_string(a) + ", " + std::to_string(b) + ")");
        return;
    }
    auto& m = impl_->bodies.matrix;
    // Both rows are written to keep the matrix symmetric, since is_touching reads one direction.
    // Layers 2 and 5 set bit 5 of row 2 and bit 2 of row 5.
    if (collide) {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    } else {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    }
    impl_->bodies.refilter();
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (impl_->bodies.matrix[a] >> b) & 1u;
}

uint32_t PhysicsWorld::layer_mask(std::initializer_list<std::string_view> names) {
    uint32_t m = 0;
    // Layers 1 and 3 give 2 | 8 = 10. An empty list gives 0, which matches no layer.
    for (std::string_view n : names) m |= 1u << layer_from_name(std::string(n));
    return m;
}

std::vector<Collider2D*> PhysicsWorld::overlap_circle(Vec2 center, float radius, uint32_t mask) {
    // A NaN radius would come through max unchanged, so it is refused here; a negative one becomes
    // 0 and tests a single point.
    if (!finite(center) || std::isnan(radius)) return {};
    WorldShape s;
    s.kind = ColliderShape::Circle;
    s.c = {center.x, center.y};
    s.h = {std::max(radius, 0.0f), std::max(radius, 0.0f)};
    return impl_->queries.overlap(s, mask);
}

std::vector<Collider2D*> PhysicsWorld::overlap_box(Vec2 center, Vec2 size, float angle_deg, uint32_t mask) {
    if (!finite(center) || !finite(size) || !std::isfinite(angle_deg)) return {};
    WorldShape s;
    s.kind = ColliderShape::Box;
    s.c = {center.x, center.y};
    // The shape holds half extents: a size of 4 by 2 becomes 2 by 1. A negative side counts as 0.
    s.h = {std::max(size.x, 0.0f) * 0.5f, std::max(size.y, 0.0f) * 0.5f};
    s.q.Set(angle_deg * kDeg2Rad);
    return impl_->queries.overlap(s, mask);
}

RaycastHit2D PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t mask) {
    return impl_->queries.raycast(origin, direction, distance, mask);
}

bool PhysicsWorld::is_touching(const Collider2D& a, const Collider2D& b) { return impl_->queries.is_touching(a, b); }

size_t PhysicsWorld::body_count() const { return impl_->bodies.body_count; }
size_t PhysicsWorld::collider_count() const { return impl_->bodies.col_count; }

// ---- For the components ------------------------------------------------------------

void PhysicsWorld::add_body(Rigidbody2D& rb) { impl_->bodies.add_body(rb); }
void PhysicsWorld::remove_body(Rigidbody2D& rb) { impl_->bodies.remove_body(rb); }
void PhysicsWorld::body_settings_changed(Rigidbody2D& rb) { impl_->bodies.body_settings_changed(rb); }
void PhysicsWorld::body_simulated_changed(Rigidbody2D& rb) { impl_->bodies.body_simulated_changed(rb); }
void PhysicsWorld::add_collider(Collider2D& c) { impl_->bodies.add_collider(c); }
void PhysicsWorld::remove_collider(Collider2D& c) { impl_->bodies.remove_collider(c); }
void PhysicsWorld::collider_trigger_changed(Collider2D& c) { impl_->bodies.collider_changed(c); }
void PhysicsWorld::collider_shape_changed(Collider2D& c) { impl_->bodies.collider_changed(c); }

Vec2 PhysicsWorld::body_velocity(const Rigidbody2D& rb) const {
    const PhysicsBodies::Body& b = *impl_->bodies.body_of(rb);
    b2Vec2 v = b.moving ? b.saved_velocity : b.b->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsWorld::set_body_velocity(Rigidbody2D& rb, Vec2 v) {
    if (refuse("velocity", finite(v))) return;
    PhysicsBodies::Body& b = *impl_->bodies.body_of(rb);
    b.b->SetLinearVelocity({v.x, v.y});
    // While a move is pending, body_velocity reads the saved value instead of Box2D's, so both are
    // set and the new velocity reads back at once.
    if (b.moving) b.saved_velocity = {v.x, v.y};
}

void PhysicsWorld::body_apply(Rigidbody2D& rb, Vec2 v, bool impulse) {
    if (refuse(impulse ? "impulse" : "force", finite(v))) return;
    impl_->bodies.flush();  // the body's mass must be current
    PhysicsBodies::Body& body = *impl_->bodies.body_of(rb);
    b2Body* b = body.b;
    if (impulse) {
        b->ApplyLinearImpulseToCenter({v.x, v.y}, true);
    } else {
        // An impulse changes the velocity at once, while a force goes through the bodies by slot.
        impl_->bodies.apply_force(rb.link_.slot, {v.x, v.y});
    }
}

// Records the target and moves nothing yet: body_position still gives the old place, and a second
// call before the step replaces the first target.
void PhysicsWorld::body_move(Rigidbody2D& rb, Vec2 target) {
    PhysicsBodies::Body& b = *impl_->bodies.body_of(rb);
    b.moving = true;
    b.move_target = {target.x, target.y};
}

Vec2 PhysicsWorld::body_position(const Rigidbody2D& rb) const {
    b2Vec2 p = impl_->bodies.body_of(rb)->b->GetPosition();
    return {p.x, p.y};
}

Rigidbody2D* PhysicsWorld::attached_body(const Collider2D& c) {
    // A collider held by another world, or by none, has no slot here to look up.
    if (c.link_.world != this) return nullptr;
    impl_->bodies.flush();
    return impl_->bodies.body_comp(c);
}

}  // namespace eng
