#pragma once
// Base of the 2D colliders. A collider belongs to the body on its object or on its
// nearest ancestor; without one it is static. Its layer is its object's layer.
// Offset, size and radius are scaled by the object's scale.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

enum class ColliderShape { Circle, Box, Edge };

class Collider2D : public Component {
public:
    ~Collider2D() override;

    ColliderShape shape() const { return shape_; }
    Vec2 offset() const { return offset_; }
    void set_offset(Vec2 o) { offset_ = o; }
    bool is_trigger() const { return is_trigger_; }
    void set_is_trigger(bool t);
    // A trigger's group (0: none) and the component it stands for there. Within its
    // own layer a grouped trigger meets only the triggers of its group, found by a
    // sweep over the group instead of the layer's trees, and those meetings make no
    // reports: the group's handler gets them in bulk (PhysicsWorld::set_group_handler).
    // A large sensing circle on a crowd so costs a pair for each near member of its
    // group, not one for every member of the crowd. With other layers it meets what any
    // trigger meets. A solid collider's group is ignored; a copy starts without one.
    uint8_t group() const { return group_.id; }
    Component* group_member() const { return group_.member.get(); }
    void set_group(uint8_t g, Component* member);
    // A grouped trigger's cover: a trigger circle of its group on the same body (a
    // sensing circle round a contact area). While the cover is live and its shape holds
    // this one's, this one meets none of its group, since whatever it would meet there the
    // cover meets too, and no later; its meetings of the group end unreported, as when it
    // is turned off. With other layers it meets as before. nullptr: none.
    Collider2D* group_cover() const { return group_.cover.get(); }
    void set_group_cover(Collider2D* cover) { group_.cover = cover; }

    // The body this collider belongs to; nullptr when static or not live.
    Rigidbody2D* attached_rigidbody() const;
    // See PhysicsWorld::is_touching.
    bool is_touching(const Collider2D& other) const;
    // Registered with a physics world (live).
    bool in_physics() const { return link_.world != nullptr; }

    void on_enable() override;
    void on_disable() override;

protected:
    explicit Collider2D(ColliderShape s) : shape_(s) {}
    Collider2D(const Collider2D&) = default;
    // The live shape must be built again (edge points).
    void shape_changed();

    ColliderShape shape_;
    Vec2 offset_{};
    bool is_trigger_ = false;
    float radius_ = 0.5f;    // circles
    Vec2 size_{1.0f, 1.0f};  // boxes

private:
    friend class PhysicsWorld;
    friend class PhysicsBodies;
    struct Group {
        uint8_t id = 0;
        Ref<Component> member;
        Ref<Collider2D> cover;
        Group() = default;
        Group(const Group&) {}
        Group& operator=(const Group&) { return *this; }
    };
    Group group_;
    PhysicsLink link_;
};

}  // namespace eng
