#pragma once
// A 2D body. Dynamic bodies are moved by the simulation and pushed by solid contacts;
// kinematic bodies move by velocity or move_position; static bodies stay where the
// code puts them. While not live (or before a world exists) the settings are kept
// and applied when the body joins a world.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

enum class BodyType { Dynamic, Kinematic, Static };

class Rigidbody2D : public ComponentOf<Rigidbody2D> {
public:
    static constexpr const char* TypeName = "Rigidbody2D";
    static void describe(Fields<Rigidbody2D>& f);

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D&) = default;
    ~Rigidbody2D() override;

    BodyType body_type() const { return type_; }
    void set_body_type(BodyType t);
    float mass() const { return mass_; }
    void set_mass(float m);  // at least 0.0001
    float linear_drag() const { return linear_drag_; }
    void set_linear_drag(float d);
    float gravity_scale() const { return gravity_scale_; }
    void set_gravity_scale(float s);
    bool freeze_rotation() const { return freeze_rotation_; }
    void set_freeze_rotation(bool f);
    // A body that is not simulated does not move, touch or report.
    bool simulated() const { return simulated_; }
    void set_simulated(bool s);

    Vec2 velocity() const;
    void set_velocity(Vec2 v);
    // A force for the next step, or an instant change of momentum.
    void add_force(Vec2 f);
    void add_impulse(Vec2 i);
    // Moves the body so that it is exactly at target after the next step, pushing
    // dynamic bodies on its way (a dynamic body may be stopped by contacts).
    void move_position(Vec2 target);
    // The body's position as of the last step (the object's, when not live).
    Vec2 position() const;

    void on_enable() override;
    void on_disable() override;

private:
    friend class PhysicsWorld;
    friend class PhysicsBodies;
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1.0f;
    float linear_drag_ = 0.0f;
    float gravity_scale_ = 1.0f;
    bool freeze_rotation_ = false;
    bool simulated_ = true;
    Vec2 velocity_{};
    PhysicsLink link_;
};

}  // namespace eng
