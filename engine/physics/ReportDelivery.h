#pragma once
// The reports of one step, collected while the passes run and delivered afterwards
// to the components of each side's collider object and of its body's object.
// Handlers may deactivate or destroy anything: each side is found again by slot and
// generation, or by handle once something was unregistered. Engine-internal.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

class ReportDelivery {
public:
    enum class Kind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit };

    explicit ReportDelivery(PhysicsBodies& w) : w_(w) {}

    // A tracker's change as a trigger report (solid: a collision report), kept only
    // when a component on either side handles that kind of report.
    void add(ContactTracker::Change change, const ContactTracker::Pair& p, bool solid);
    // A grouped pair that began or ended touching, for its group's handler.
    void add_meeting(const ContactTracker::Pair& p, bool began);
    // Reports kept since the last delivery began.
    size_t count() const { return reports_.size(); }
    // Every collected report, in order, then every meeting; then none.
    void deliver();
    bool delivering() const { return delivering_; }

private:
    // One side of a report: the collider's slot and generation, which find it without
    // a handle lookup while it stays registered, and its handle for when it does not.
    struct Side {
        uint32_t slot, gen;
        ObjectId id;
    };
    struct Report {
        Kind kind;
        Side a, b;
        Vec2 rel_velocity;  // b's velocity minus a's
    };
    // A side's collider while it still reports, its object and its slot (kNoSlot when
    // it was found by handle, having been registered again since).
    struct Live {
        Collider2D* k = nullptr;
        GameObject* obj = nullptr;
        uint32_t slot = kNoSlot;
        explicit operator bool() const { return k != nullptr; }
        bool reporting() const;
    };

    struct Meeting {
        uint32_t a, ga, b, gb;
        bool began;
    };

    static Hook hook_of(Kind k);
    // A meeting's side: the member of a grouped collider still registered as it was.
    Component* member_of(uint32_t slot, uint32_t gen) const;
    void deliver_meetings();
    // Whether a component on the collider's object or its body's object reads reports
    // of h from an object tagged `other`.
    bool listened(const PhysicsBodies::Col& c, Hook h, TagMask other) const;
    Live resolve(const Side& h) const;
    Rigidbody2D* body_of(const Live& l) const;
    void deliver_to(const Ref<GameObject>* body_object, const Side& self_side, const Side& other_side, Kind kind,
                    Vec2 rel, Live s, Live o, uint64_t at);
    void deliver_side(const Side& self_side, const Side& other_side, Kind kind, Vec2 rel, Live s, Live o,
                      uint64_t at);

    PhysicsBodies& w_;
    std::vector<Report> reports_;
    std::vector<Meeting> meetings_;
    bool delivering_ = false;
};

}  // namespace eng
