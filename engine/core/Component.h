#pragma once
// Behaviour attached to a GameObject. Hooks run in a fixed order:
//   awake (once, when the object is first active in a loaded scene)
//   on_enable (each time the component becomes live: enabled and active in hierarchy)
//   start (once, before its first fixed_update or update)
//   fixed_update, update, late_update (while live)
//   on_disable (each time it stops being live), on_destroy (once, when destroyed)
// Trigger, collision and visibility reports arrive while live.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Tags.h"

namespace eng {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

// The hooks a component type may override, as bits of a mask.
enum class Hook : uint32_t {
    FixedUpdate = 1u << 0,
    Update = 1u << 1,
    LateUpdate = 1u << 2,
    TriggerEnter = 1u << 3,
    TriggerStay = 1u << 4,
    TriggerExit = 1u << 5,
    CollisionEnter = 1u << 6,
    CollisionStay = 1u << 7,
    CollisionExit = 1u << 8,
    BecameVisible = 1u << 9,
    BecameInvisible = 1u << 10,
};
using HookMask = uint32_t;
constexpr HookMask kAllHooks = (1u << 11) - 1;
constexpr HookMask hook_bit(Hook h) { return static_cast<HookMask>(h); }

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

    // The hooks this component's type overrides; fixed when it attaches.
    // A type not made with ComponentOf counts as handling every hook.
    virtual HookMask declared_hooks() const { return kAllHooks; }
    HookMask hook_mask() const { return hook_mask_; }
    bool handles(Hook h) const { return (hook_mask_ & hook_bit(h)) != 0; }
    // The tags of the other side's object whose trigger or collision reports of hook h
    // this component reads: the others are not delivered to it. Fixed when it
    // attaches; a type overriding a report hook says its own.
    virtual TagMask report_tags(Hook) const { return kAllTags; }

    // State used by the engine.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool destroyed_pending() const { return destroy_pending_; }
    // Rises with each registration in a loaded scene: the order hooks are called in.
    uint64_t registration_order() const { return order_; }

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
    bool listed_ = false;     // in the engine's hook lists
    uint64_t order_ = 0;      // registration order: the order hooks are called in
    HookMask hook_mask_ = kAllHooks;
};

namespace detail {
// True when T's member `fn` is declared below Component (its pointer type names
// another class than Component).
template <class MemberPtr, class BasePtr>
constexpr bool declared_below(MemberPtr, BasePtr) {
    return !std::is_same_v<MemberPtr, BasePtr>;
}
}  // namespace detail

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
    HookMask declared_hooks() const override {
        using detail::declared_below;
        using D = Derived;
        using C = Component;
        HookMask m = 0;
        auto add = [&m](bool overridden, Hook h) { m |= overridden ? hook_bit(h) : 0u; };
        add(declared_below(&D::fixed_update, &C::fixed_update), Hook::FixedUpdate);
        add(declared_below(&D::update, &C::update), Hook::Update);
        add(declared_below(&D::late_update, &C::late_update), Hook::LateUpdate);
        add(declared_below(&D::on_trigger_enter, &C::on_trigger_enter), Hook::TriggerEnter);
        add(declared_below(&D::on_trigger_stay, &C::on_trigger_stay), Hook::TriggerStay);
        add(declared_below(&D::on_trigger_exit, &C::on_trigger_exit), Hook::TriggerExit);
        add(declared_below(&D::on_collision_enter, &C::on_collision_enter), Hook::CollisionEnter);
        add(declared_below(&D::on_collision_stay, &C::on_collision_stay), Hook::CollisionStay);
        add(declared_below(&D::on_collision_exit, &C::on_collision_exit), Hook::CollisionExit);
        add(declared_below(&D::on_became_visible, &C::on_became_visible), Hook::BecameVisible);
        add(declared_below(&D::on_became_invisible, &C::on_became_invisible), Hook::BecameInvisible);
        return m;
    }
};

}  // namespace eng
