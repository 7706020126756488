#pragma once
// The push-apart pass for crowd layers. Crowd members skip each other inside Box2D;
// before each step this pass finds the members that overlap, over a uniform grid,
// and moves each pair apart to contact distance in inverse proportion to their
// masses; members about to meet close no faster than their gap allows in the step
// (the speed taken away is shared the same way). Kinematic and static bodies never
// move. Each pair starts from the closing speed it had taken away by the end of the
// last step (a crowd pressing on one spot presses about the same again); later
// rounds may give it back, never turn it into a pull. Members are visited in slot
// order and each pair is tested once, so a run repeats exactly. A box counts as the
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
        b2Vec2 c;       // centre at the start of the pass
        float r;
        int layer;
    };
    // Per body: how far the pass moved it, its velocity, its inverse mass.
    struct Motion {
        b2Vec2 shift{0.0f, 0.0f};
        b2Vec2 v{0.0f, 0.0f};
        float inv_mass = 0;
        bool changed = false;
        uint64_t pass = 0;  // the pass that started it
    };
    // A pair of members and the closing speed taken away between them so far.
    struct Pair {
        uint32_t i, j;
        float taken;
    };
    // The speed a pair ended the last step with, listed under its lower collider slot.
    struct Kept {
        uint32_t col;  // the other collider slot
        uint32_t gen_lo, gen_hi;
        float taken;
    };
    void gather(uint32_t crowd_layers);
    void build_grid();
    float kept_speed(const Member& a, const Member& b) const;
    void warm_start(Pair& p);
    void keep_speeds();
    // Whether it moved the pair by more than a trace.
    bool separate(Pair& p);
    b2Vec2 centre(const Member& m) const;

    PhysicsBodies& w_;
    std::vector<Member> members_;
    std::vector<Motion> motion_;           // by body slot
    std::vector<uint32_t> bodies_;         // the bodies of members_, each once
    std::vector<int32_t> cell_x_, cell_y_;  // by member
    std::vector<uint32_t> bucket_start_;   // by bucket, one past the end for the last
    std::vector<uint32_t> by_bucket_;      // member indices, bucket by bucket, ascending
    float cell_ = 1.0f;
    float skin_ = 0.0f;
    float rmax_ = 0.0f;
    std::vector<Pair> pairs_;
    std::vector<uint32_t> kept_start_;  // by collider slot, one past the end for the last
    std::vector<Kept> kept_;
    std::vector<uint32_t> kept_fill_;
    float inv_dt_ = 50.0f;
    float dt_ = 0.02f;
    uint32_t mask_ = 0;
    uint64_t pass_ = 0;
};

}  // namespace eng
