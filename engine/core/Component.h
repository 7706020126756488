#pragma once
// Behaviour attached to a GameObject. Hooks run in a fixed order:
//   awake (once, when the object is first active in a loaded scene)
//   on_enable (each time the component becomes live: enabled and active in hierarchy)
//   start (once, before its first fixed_update or update)
//   fixed_update, update, late_update (while live)
//   on_disable (each time it stops being live), on_destroy (once, when destroyed)
// Trigger, collision and visibility reports arrive while live.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace eng {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component() = default;
    // Copies carry field values only; the copy is unattached and has run no hook.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual const char* type_name() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;

    GameObject& game_object() const { return *owner_; }
    GameObject* owner() const { return owner_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool e);
    // Enabled, on an object active in hierarchy in a loaded scene, not being destroyed.
    bool is_active_and_enabled() const;

    // Starts a routine owned by this component's object; it runs at once up to its
    // first wait, then resumes once per frame. It stops when the object is deactivated
    // or destroyed.
    RoutineId start_routine(Routine r);
    void stop_routine(RoutineId id);
    void stop_all_routines();

    // Hooks.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void fixed_update() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider2D&) {}
    virtual void on_trigger_stay(Collider2D&) {}
    virtual void on_trigger_exit(Collider2D&) {}
    virtual void on_collision_enter(const Collision2D&) {}
    virtual void on_collision_stay(const Collision2D&) {}
    virtual void on_collision_exit(const Collision2D&) {}
    virtual void on_became_visible() {}
    virtual void on_became_invisible() {}

    // State used by the engine.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed_pending() const { return destroy_pending_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // on_enable delivered and on_disable not yet
    bool destroy_pending_ = false;
    bool registered_ = false;
    size_t engine_slot_ = 0;
};

// CRTP base giving a component its type name and copy-based clone.
// A component type declares `static constexpr const char* TypeName = "..."`.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
public:
    using Base::Base;
    const char* type_name() const override { return Derived::TypeName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace eng
