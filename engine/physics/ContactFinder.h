#pragma once
// Finds the step's contacts: trigger pairs by our own overlap pass over the layer
// trees (every pair of body types but two static ones, only layers that touch), and
// solid pairs from the contacts Box2D keeps touching, and those of crowd members and
// props (which Box2D leaves to the crowd pass) from our own test, touching as Box2D
// has it. Quiet layer pairs are left
// out. Grouped triggers meet their own layer's triggers of their group in a sweep
// of their own, and the rest of their own layer not at all; nowhere do they meet the
// objects whose tags their group ignores. A group's sweep is kept for the steps after
// it: each member with room round it (a circle, a disc round its circle; else a box
// round its box), and the pairs whose rooms overlap; while every member stays within
// its room, its pairs are among those and those of the few members that joined since,
// and only they are tested. Each kept pair knows whether
// it touched in the last step, so a group's meetings come out as the pairs that began
// and ended, without the pairs that stay. Engine-internal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Tags.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/CrowdSeparation.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

class ContactFinder {
public:
    explicit ContactFinder(PhysicsBodies& w) : w_(w) {}
    // A pair of a group that began or ended touching this step; an end is reported only
    // while both still meet their group (the caller's to judge, after the step's pass).
    struct Meeting {
        ContactTracker::Pair pair;
        bool began;
    };
    // Every trigger pair overlapping now, into `out` (after out.begin()), but the pairs
    // of a group in its own layer, whose changes are meetings().
    void triggers(ContactTracker& out);
    // The group pairs that began or ended in the last triggers(), in key order. A pair
    // whose collider was replaced in its slot may end (the old one's, gone, so never
    // reported) and begin under one key.
    const std::vector<Meeting>& meetings() const { return meetings_; }
    // The group pairs touching after the last triggers().
    size_t grouped_touching() const { return touching_; }
    // Every solid pair touching now, into `out` (after out.begin()): Box2D's, and
    // those of the crowd pass's pairs of props and members that touch.
    void solids(ContactTracker& out, const std::vector<NearProp>& near_props);

private:
    struct PairQuery;
    void test_pair(uint32_t i, uint32_t j);
    // Whether test_pair would add the pair.
    bool touches(uint32_t i, uint32_t j) const;
    void cross(const PhysicsBodies::Tree& x, const PhysicsBodies::Tree& y, TagMask y_ignores = 0);
    void within(const PhysicsBodies::Tree& x);
    void grouped(const PhysicsBodies::Tree& x);
    // Whether a side's group ignores the other's tag (PhysicsWorld::set_group_ignores).
    static bool ignored(const PhysicsBodies::Col& a, const PhysicsBodies::Col& b);
    // A grouped trigger whose live group cover holds it (see Collider2D::set_group_cover).
    bool covered(const PhysicsBodies::Col& c) const;

    PhysicsBodies& w_;
    ContactTracker* out_ = nullptr;
    // A grouped trigger in the step: its slot and generation, and what a pair is
    // judged by without its record: its body, tag, box, group, and its centre and
    // radius when a circle.
    struct Cell {
        uint32_t slot, gen, body;
        TagMask tag;
        b2Vec2 c;
        float radius;
        b2AABB box;
        uint8_t group;
        bool is_static, circle;
    };
    std::vector<Cell> cells_;
    // How far a grouped trigger may move or grow from where the sweep found it before
    // its group is swept again.
    static constexpr float kRoom = 0.5f;
    // How far inside its disc a circle is held, so that rounding never lets two circles
    // whose discs were apart touch.
    static constexpr float kSlop = 0.01f;
    // The most members that join a group's kept ones in a step, each meeting them all.
    static constexpr size_t kJoinsAlone = 16;
    // A grouped tree's last sweep, and the members that joined since: each member's
    // room (its box then, grown by kRoom), and the pairs of members whose rooms
    // overlap, in key order.
    struct Kept {
        // A circle's room is the disc round its centre then, wider by kRoom (its box is
        // the disc's); another shape's is its box then, grown by kRoom.
        struct Member {
            uint32_t slot, body;
            uint8_t group;
            b2AABB room;
            b2Vec2 c0;    // a circle's centre then
            float reach;  // the disc's radius; 0: not a circle
        };
        // A member as it stands in the step.
        struct Now {
            b2AABB box;
            uint32_t gen;
            uint64_t seen;  // the step it was last found within its room
        };
        // What the pass over the kept pairs reads of a member, packed: its centre and
        // radius (a circle's), its generation, and its state in this step.
        struct Hot {
            float x, y, r;
            uint32_t gen;
            uint8_t state;
        };
        static constexpr uint8_t kHere = 1;      // found within its room this step
        static constexpr uint8_t kCircle = 2;
        static constexpr uint8_t kStatic = 4;
        static constexpr uint8_t kUsable = 8;    // here and its own tag not ignored
        // A member found in its room this step; its own tag ignored by its group or not.
        static Hot hot_of(const Cell& c);
        std::vector<Member> members;
        std::vector<Now> now;      // by member
        std::vector<Hot> hot;      // by member, as now
        std::vector<uint32_t> at;  // by collider slot: its member + 1; 0: none
        // By key; the lower slot's member and the other's in place of generations, the
        // first with kTouched while the pair touched in the last step.
        std::vector<ContactTracker::Pair> candidates;
        uint64_t step = 0;
        bool visited = false;  // in this step's triggers()
    };
    static constexpr uint32_t kTouched = 1u << 31;
    // The kept pairs judged as they stand: the ones whose touching changed become
    // meetings. With `none`, no pair touches (the group was not swept this step).
    void judge(Kept& k, bool none);
    [[gnu::noinline]] bool boxes_touch(const Kept& k, const ContactTracker::Pair& p, unsigned both) const;
    // Before a sweep, the pairs touching, named by generations; after it, the swept
    // pairs of the same colliders carry on touching, and the rest end.
    void carry_touching(Kept& k);
    void restore_touching(Kept& k);
    // The step's meetings of every group in key order, the pairs that stayed left out.
    void order_meetings();
    // The members are this step's cells, swept anew.
    void sweep_rooms(Kept& k);
    // The kept candidates in key order.
    void sort_candidates(Kept& k);
    // A cell that is no member yet joins, meeting every member found in the step.
    void join(Kept& k, const Cell& c);
    uint32_t add_member(Kept& k, const Cell& c);
    std::vector<Kept> kept_;  // by tree
    // Whether a member is still within its room: a circle within its disc, by kSlop.
    static bool within_room(const Kept::Member& m, const Cell& c);
    // Whether two members' rooms overlap: their boxes, and two circles' discs.
    static bool rooms_meet(const Kept::Member& a, const Kept::Member& b);
    static bool discs_meet(const Kept::Member& a, const Kept::Member& b);
    // A member's room in the sweep, with what a pair is judged by before its boxes.
    struct Room {
        int32_t row;
        uint32_t m, slot, body;
        uint8_t group;
        b2AABB box;
    };
    std::vector<Room> rooms_;
    std::vector<uint32_t> joins_;  // cells
    std::vector<ContactTracker::Pair> tmp_, touched_;
    std::vector<Meeting> meetings_;
    size_t touching_ = 0;
    std::vector<uint32_t> by_slot_, rank_, count_;  // by member of a kept sweep
};

}  // namespace eng
