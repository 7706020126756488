#pragma once
// The push-apart pass for crowd layers. Crowd members skip each other inside Box2D;
// before each step this pass finds the members that overlap, over a uniform grid,
// and moves each pair apart to contact distance in inverse proportion to their
// masses; members about to meet close no faster than their gap allows in the step
// (the speed taken away is shared the same way). Kinematic and static bodies never
// move; a solid kinematic circle of another layer that the crowd touches (the hero)
// takes part as a member that never moves, stopping the crowd within Box2D's slop.
// Each pair starts from the closing speed it had taken away by the end of the last
// step (a crowd pressing on one spot presses about the same again), in the share of
// their own velocities its members still have; later rounds may give it back, never
// turn it into a pull. Members are visited row of cells by row, in slot order within
// a row, and each pair is tested once, so a run repeats exactly. A box counts as the
// circle of its larger half extent. Engine-internal.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/PhysicsBodies.h"

namespace eng {

class CrowdSeparation {
public:
    explicit CrowdSeparation(PhysicsBodies& w) : w_(w) {}
    void run(uint32_t crowd_layers, float dt);

private:
    struct Member {
        uint32_t body;  // kNoSlot: a static collider
        uint32_t col, gen;
        b2Vec2 c;  // centre at the start of the pass
        float r;
        int layer;
        int32_t cx = 0, cy = 0;  // its cell
        uint32_t mover = 0;
        bool obstacle = false;  // not of the crowd: a kinematic circle it stops at
    };
    // What the pass moves: a body's shift so far, its velocity and inverse mass. The
    // first is the ground that static colliders stand on.
    struct Mover {
        b2Vec2 shift{0.0f, 0.0f};
        b2Vec2 v{0.0f, 0.0f};
        float inv_mass = 0;
        float keep = 1;  // how much of last step's pair speeds it starts from
    };
    // Per body slot: its mover in the pass that last met it.
    struct Seen {
        uint32_t mover = 0;
        uint64_t pass = 0;
        b2Vec2 input{0.0f, 0.0f};  // its velocity before that pass
    };
    // Two members near enough to meet: their movers, centre b minus centre a at the
    // start, contact distance, shares of a push, and the closing speed taken away
    // between them so far.
    struct Pair {
        uint32_t a, b;
        b2Vec2 d0;
        float reach, wa, wb, taken;
    };
    // A pair's collider slots and generations, the lower slot first.
    struct Key {
        uint32_t lo, hi, gen_lo, gen_hi;
    };
    // The speed a pair ended the last step with, listed under its lower collider slot.
    struct Kept {
        uint32_t col;  // the other collider slot
        uint32_t gen_lo, gen_hi;
        float taken;
    };
    void gather(uint32_t crowd_layers);
    void build_grid();
    void find_pairs();
    void add_pair(const Member& a, const Member& b);
    float kept_speed(const Member& a, const Member& b) const;
    void warm_start(Pair& p);
    void keep_speeds();
    void apply();
    // Whether it moved the pair by more than a trace.
    bool separate(Pair& p);

    PhysicsBodies& w_;
    std::vector<Member> members_, sorted_;
    std::vector<Mover> movers_;
    std::vector<b2Vec2> start_v_;          // by mover: its velocity before the pass
    std::vector<uint32_t> mover_body_;     // by mover: its body slot
    std::vector<Seen> seen_;               // by body slot
    std::vector<uint32_t> row_start_;      // counting sort of members by row of cells
    std::vector<uint32_t> bucket_start_;   // by bucket, one past the end for the last
    std::vector<uint32_t> by_bucket_;      // member indices, bucket by bucket, ascending
    float cell_ = 1.0f;
    float skin_ = 0.0f;
    float rmax_ = 0.0f;   // of the crowd's members
    size_t crowd_ = 0;    // members not obstacles
    std::vector<Pair> pairs_;
    std::vector<Key> keys_;             // by pair
    std::vector<uint32_t> kept_start_;  // by collider slot, one past the end for the last
    std::vector<Kept> kept_;
    std::vector<uint32_t> kept_fill_;
    float inv_dt_ = 50.0f;
    float dt_ = 0.02f;
    uint32_t mask_ = 0;
    uint64_t pass_ = 0;
};

}  // namespace eng
