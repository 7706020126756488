/*
 * Holds a body's settings and passes them on to the physics world it is linked to. Setters store
 * the value first and then notify the world, so the settings also work with no world linked.
 * Velocity and position are read from the world while linked and from the component or its
 * transform otherwise. Enabling joins the current world; disabling or destruction leaves it.
 */
#include "engine/physics/Rigidbody2D.h"

#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
const char* type_text(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return "Kinematic";
    case BodyType::Static: return "Static";
    default: return "Dynamic";
    }
}

// Accepts a number in enum order (1 is Kinematic) or an exact, case-sensitive name, and throws on
// anything else. Saving writes the name.
BodyType type_from_json(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        int v = j.get<int>();
        if (v >= 0 && v <= 2) return static_cast<BodyType>(v);
        throw std::runtime_error("unknown body type " + std::to_string(v));
    }
    std::string s = j.get<std::string>();
    // Compares with the same text that saving uses, so the two cannot drift apart.
    for (BodyType t : {BodyType::Dynamic, BodyType::Kinematic, BodyType::Static})
        if (s == type_text(t)) return t;
    throw std::runtime_error("unknown body type '" + s + "' (Dynamic, Kinematic or Static)");
}
}  // namespace

void Rigidbody2D::describe(Fields<Rigidbody2D>& f) {
    f.custom(
         "body_type", [](Rigidbody2D& rb, const nlohmann::json& j) { rb.type_ = type_from_json(j); },
         [](const Rigidbody2D& rb) { return nlohmann::json(type_text(rb.type_)); })
        .custom(
            "mass",
            [](Rigidbody2D& rb, const nlohmann::json& j) {
                float m = j.get<float>();
                // Written as a negation so that NaN warns too. A small positive mass such as
                // 0.00005 is raised by set_mass without a warning.
                if (!(m > 0)) log_warning("Rigidbody2D.mass " + std::to_string(m) + " is not positive; using 0.0001");
                rb.set_mass(m);
            },
            [](const Rigidbody2D& rb) { return nlohmann::json(rb.mass_); })
        .add("linear_drag", &Rigidbody2D::linear_drag_)
        .add("gravity_scale", &Rigidbody2D::gravity_scale_)
        .add("freeze_rotation", &Rigidbody2D::freeze_rotation_)
        .add("simulated", &Rigidbody2D::simulated_);
}

Rigidbody2D::~Rigidbody2D() {
    // Covers a body destroyed while still linked, which the world would otherwise keep pointing
    // to.
    if (link_.world) link_.world->remove_body(*this);
}

void Rigidbody2D::set_body_type(BodyType t) {
    if (type_ == t) return;
    type_ = t;
    if (link_.world) link_.world->body_settings_changed(*this);
}

void Rigidbody2D::set_mass(float m) {
    // NaN fails the comparison and so also ends as 0.0001.
    mass_ = m > 0.0001f ? m : 0.0001f;
    if (link_.world) link_.world->body_settings_changed(*this);
}

void Rigidbody2D::set_linear_drag(float d) {
    // Negative values and NaN become 0.
    linear_drag_ = d > 0 ? d : 0.0f;
    if (link_.world) link_.world->body_settings_changed(*this);
}

void Rigidbody2D::set_gravity_scale(float s) {
    gravity_scale_ = s;
    if (link_.world) link_.world->body_settings_changed(*this);
}

void Rigidbody2D::set_freeze_rotation(bool f) {
    // An unchanged value returns early and spares the world the notification.
    if (freeze_rotation_ == f) return;
    freeze_rotation_ = f;
    if (link_.world) link_.world->body_settings_changed(*this);
}

void Rigidbody2D::set_simulated(bool s) {
    if (simulated_ == s) return;
    simulated_ = s;
    if (link_.world) link_.world->body_simulated_changed(*this);
}

// While linked, the world's value counts; velocity_ holds only what was last stored in the
// component.
Vec2 Rigidbody2D::velocity() const { return link_.world ? link_.world->body_velocity(*this) : velocity_; }

void Rigidbody2D::set_velocity(Vec2 v) {
    velocity_ = v;
    if (link_.world) link_.world->set_body_velocity(*this, v);
}

void Rigidbody2D::add_force(Vec2 f) {
    // The flag tells a force (false) from an impulse (true). With no world linked either is
    // dropped, not kept for later as the settings are.
    if (link_.world) link_.world->body_apply(*this, f, false);
}

void Rigidbody2D::add_impulse(Vec2 i) {
    if (link_.world) link_.world->body_apply(*this, i, true);
}

void Rigidbody2D::move_position(Vec2 target) {
    if (link_.world) link_.world->body_move(*this, target);
}

Vec2 Rigidbody2D::position() const {
    if (link_.world) return link_.world->body_position(*this);
    // A component without an owner has no transform to ask and reports the origin.
    return owner() ? transform().position() : Vec2{};
}

void Rigidbody2D::on_enable() {
    // With no current world this does nothing, and the setters go on storing values only.
    if (PhysicsWorld* w = PhysicsWorld::current()) w->add_body(*this);
}

void Rigidbody2D::on_disable() {
    if (link_.world) link_.world->remove_body(*this);
}

VEXLO_REGISTER_COMPONENT(Rigidbody2D);

}  // namespace eng
