/*
 * Ties a collider to the physics world that link_ names: enabling registers it with the current
 * world, disabling or destroying removes it, and changes in between are passed on. While link_
 * names no world, setters only store their values and queries answer nullptr or false.
 */
#include "engine/physics/Collider2D.h"

namespace eng {

Collider2D::~Collider2D() {
    if (link_.world) link_.world->remove_collider(*this);
}

void Collider2D::set_is_trigger(bool t) {
    if (is_trigger_ == t) return;
    is_trigger_ = t;
    if (link_.world) link_.world->collider_trigger_changed(*this);
}

void Collider2D::set_group(uint8_t g, Component* member) {
    // Set before the early return, so the member can change while the group stays the same; group
    // 0 drops it.
    group_.member = g ? member : nullptr;
    if (group_.id == g) return;
    group_.id = g;
    if (link_.world) link_.world->collider_trigger_changed(*this);
}

void Collider2D::shape_changed() {
    if (link_.world) link_.world->collider_shape_changed(*this);
}

Rigidbody2D* Collider2D::attached_rigidbody() const {
    return link_.world ? link_.world->attached_body(*this) : nullptr;
}

bool Collider2D::is_touching(const Collider2D& other) const {
    return link_.world && link_.world->is_touching(*this, other);
}

void Collider2D::on_enable() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->add_collider(*this);
}

void Collider2D::on_disable() {
    if (link_.world) link_.world->remove_collider(*this);
}

}  // namespace eng
