/*
 * Turns the contact changes of a step into handler calls once the passes are over. Changes wait as
 * reports and are delivered from deliver(), which resolves both colliders and runs each report
 * once per side, first to the collider's object and then to its body's object if that is another
 * one. Resolved sides travel with the epoch they were found at; when the world's epoch has moved
 * on, they are looked up again before use. Group meetings go out after the reports.
 */
#include "engine/physics/ReportDelivery.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace eng {

// Asked apart from the epoch, so a side resolved earlier stops counting as soon as its object is
// marked for destruction.
bool ReportDelivery::Live::reporting() const { return k && !obj->destroy_pending(); }

Hook ReportDelivery::hook_of(Kind k) {
    switch (k) {
    case Kind::TriggerEnter: return Hook::TriggerEnter;
    case Kind::TriggerStay: return Hook::TriggerStay;
    case Kind::TriggerExit: return Hook::TriggerExit;
    case Kind::CollisionEnter: return Hook::CollisionEnter;
    case Kind::CollisionStay: return Hook::CollisionStay;
    default: return Hook::CollisionExit;
    }
}

// The body's object is asked only when it is not the collider's own, which has already answered.
bool ReportDelivery::listened(const PhysicsBodies::Col& c, Hook h, TagMask other) const {
    if (c.obj->reads(h, other)) return true;
    if (c.body == kNoSlot) return false;
    const GameObject* body_object = w_.bodies[c.body].comp->owner();
    return body_object != c.obj && body_object->reads(h, other);
}

void ReportDelivery::add(ContactTracker::Change change, const ContactTracker::Pair& p, bool solid) {
    const PhysicsBodies::Col& a = w_.cols[p.a()];
    const PhysicsBodies::Col& b = w_.cols[p.b()];
    // Relies on the changes being numbered enter, stay, exit from 0, in step with Kind: a change
    // of 1 gives TriggerStay, and with solid 1 + 3 = 4, CollisionStay.
    const auto kind = static_cast<Kind>(static_cast<int>(change) + (solid ? 3 : 0));
    const Hook hook = hook_of(kind);
    if (!listened(a, hook, b.obj->tag_bit()) && !listened(b, hook, a.obj->tag_bit())) return;
    Vec2 rel{};
    // Taken now, because handlers may have altered the velocities by the time of delivery.
    // Triggers keep zero.
    if (solid) rel = w_.velocity_of(b) - w_.velocity_of(a);
    reports_.push_back({kind, {p.a(), a.gen, a.id}, {p.b(), b.gen, b.id}, rel});
}

ReportDelivery::Live ReportDelivery::resolve(const Side& h) const {
    if (h.slot < w_.cols.size()) {
        const PhysicsBodies::Col& c = w_.cols[h.slot];
        // The generation tells this collider from a later one in the same slot. A match whose
        // object is being destroyed ends the search, without trying the handle.
        if (c.gen == h.gen && c.comp) {
            if (c.obj->destroy_pending()) return {};
            return {c.comp, c.obj, h.slot};
        }
    }
    auto* k = static_cast<Collider2D*>(Object::lookup(h.id));
    if (!w_.reporting(k)) return {};
    return {k, k->owner(), kNoSlot};
}

Rigidbody2D* ReportDelivery::body_of(const Live& l) const {
    // Without a slot there is no table entry to read, so the world is asked for the body instead.
    if (l.slot == kNoSlot) return w_.body_comp(*l.k);
    const PhysicsBodies::Col& c = w_.cols[l.slot];
    return c.body == kNoSlot ? nullptr : w_.bodies[c.body].comp;
}

// To the components of the receiving collider's object, or of `body_object`; s and o
// are the sides as resolved while the epoch was `at`.
void ReportDelivery::deliver_to(const Ref<GameObject>* body_object, const Side& self_side, const Side& other_side,
                                Kind kind, Vec2 rel, Live s, Live o, uint64_t at) {
    const Hook hook = hook_of(kind);
    GameObject* g = nullptr;
    // Whether the receiver still takes the report. Only a handler changes what this reads,
    // so it is asked first and after each handler; the sides and the receiver are found
    // again only once something was unregistered.
    auto receiving = [&](bool first) {
        if (first || at != w_.epoch) {
            if (at != w_.epoch) {
                at = w_.epoch;
                s = resolve(self_side);
                o = resolve(other_side);
            }
            if (!s || !o) return false;
            g = body_object ? body_object->get() : s.obj;
            if (!g || !g->reads(hook, o.obj->tag_bit())) return false;
        }
        return !g->destroy_pending() && s.reporting() && o.reporting();
    };
    if (!receiving(true)) return;
    // Indexed, with the list read afresh on each pass, because a handler may add or remove
    // components and receiving() may change g.
    for (size_t i = 0; i < g->components().size(); ++i) {
        Component* c = g->components()[i].get();
        // The object's reads() only says that the report is wanted there; this picks the
        // components that want it.
        if (!c->handles(hook) || !(c->report_tags(hook) & o.obj->tag_bit()) || !c->is_active_and_enabled()) continue;
        // Depends on the three trigger kinds coming first in Kind.
        if (kind <= Kind::TriggerExit) {
            safe_call(c->type_name(), [&] {
                if (kind == Kind::TriggerEnter) c->on_trigger_enter(*o.k);
                else if (kind == Kind::TriggerStay) c->on_trigger_stay(*o.k);
                else c->on_trigger_exit(*o.k);
            });
        } else {
            Collision2D col;
            // Named from the receiver's point of view: collider and rigidbody belong to the other
            // side, the other_ fields to the receiver itself.
            col.collider = o.k;
            col.other_collider = s.k;
            col.rigidbody = body_of(o);
            col.other_rigidbody = body_of(s);
            col.relative_velocity = rel;
            safe_call(c->type_name(), [&] {
                if (kind == Kind::CollisionEnter) c->on_collision_enter(col);
                else if (kind == Kind::CollisionStay) c->on_collision_stay(col);
                else c->on_collision_exit(col);
            });
        }
        if (!receiving(false)) return;
    }
}

// s and o as resolved while the epoch was `at`: while it holds, they still name the
// same colliders (whether they still report is asked again before each handler).
void ReportDelivery::deliver_side(const Side& self_side, const Side& other_side, Kind kind, Vec2 rel, Live s,
                                  Live o, uint64_t at) {
    // For the second side of a report, the first side's handlers have already run and may have
    // moved the epoch.
    if (at != w_.epoch) {
        at = w_.epoch;
        s = resolve(self_side);
        o = resolve(other_side);
    }
    if (!s.reporting() || !o.reporting()) return;
    // A side that reads none of it (a prop pushed by an enemy) is done here.
    const Hook hook = hook_of(kind);
    const TagMask other = o.obj->tag_bit();
    Rigidbody2D* rb = body_of(s);
    // Stays null when the body sits on the collider's own object, so its components are not called
    // twice.
    GameObject* body = rb && rb->owner() != s.obj ? rb->owner() : nullptr;
    if (!s.obj->reads(hook, other) && !(body && body->reads(hook, other))) return;
    Ref<GameObject> body_object;
    // Taken before the first delivery, whose handlers may destroy the body's object and leave the
    // plain pointer dangling.
    if (body) body_object = Ref<GameObject>(body);
    deliver_to(nullptr, self_side, other_side, kind, rel, s, o, at);
    if (body_object.id().valid()) deliver_to(&body_object, self_side, other_side, kind, rel, s, o, at);
}

void ReportDelivery::add_meeting(const ContactTracker::Pair& p, bool began) {
    // Side a's group alone decides whether the pair is kept.
    if (PhysicsWorld::group_handler(w_.cols[p.a()].group)) meetings_.push_back({p.a(), p.ga, p.b(), p.gb, began});
}

// Unlike resolve(), there is no second search by handle: a collider registered again since then
// loses its meeting.
Component* ReportDelivery::member_of(uint32_t slot, uint32_t gen) const {
    if (!w_.alive(slot, gen)) return nullptr;
    const PhysicsBodies::Col& c = w_.cols[slot];
    if (c.obj->destroy_pending()) return nullptr;
    Component* m = c.comp->group_member();
    return m && !m->destroyed_pending() ? m : nullptr;
}

void ReportDelivery::deliver_meetings() {
    for (size_t i = 0; i < meetings_.size(); ++i) {
        // A copy, as growth of the vector during a handler would invalidate a reference into it.
        const Meeting m = meetings_[i];
        Component* a = member_of(m.a, m.ga);
        Component* b = member_of(m.b, m.gb);
        // Two colliders of one member do not meet each other.
        if (!a || !b || a == b) continue;
        PhysicsWorld::GroupHandler h = PhysicsWorld::group_handler(w_.cols[m.a].group);
        if (h) safe_call("collider group", [&] { h(*a, *b, m.began); });
    }
    meetings_.clear();
}

void ReportDelivery::deliver() {
    delivering_ = true;
    for (size_t r = 0; r < reports_.size(); ++r) {
        const Report rep = reports_[r];
        // Read before resolving, so that a and b are known to belong to this epoch.
        const uint64_t at = w_.epoch;
        const Live a = resolve(rep.a), b = resolve(rep.b);
        if (!a || !b) continue;
        deliver_side(rep.a, rep.b, rep.kind, rep.rel_velocity, a, b, at);
        // Each side gets the other's velocity minus its own: with a at (1, 0) and b at (3, 0), a
        // is told (2, 0) and b (-2, 0).
        deliver_side(rep.b, rep.a, rep.kind, -rep.rel_velocity, b, a, at);
    }
    reports_.clear();
    deliver_meetings();
    delivering_ = false;
}

}  // namespace eng
