#pragma once
// The push-apart pass for crowd layers. Crowd members skip each other inside Box2D;
// before each step this pass finds the members that overlap, over a uniform grid,
// and moves each pair apart to contact distance in inverse proportion to their
// masses; members about to meet close no faster than their gap allows in the step
// (the speed taken away is shared the same way). Kinematic and static bodies never
// move; a solid kinematic circle of another layer that the crowd touches (the hero),
// and a static body's circle or box there (a prop, which Box2D leaves to this pass),
// take part as members that never move, stopping the crowd within Box2D's slop.
// Each pair starts from the closing speed it had taken away by the end of the last
// step (a crowd pressing on one spot presses about the same again), in the share of
// their own velocities its members still have; later rounds may give it back, never
// turn it into a pull. Members are visited cell by cell, row of cells by row, in slot
// order within a cell; pairs go in groups that share no moving member, and each pair is
// tested once, so a run repeats exactly. A box counts as the circle of its larger half
// extent. Engine-internal.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "engine/physics/CrowdLanes.h"
#include "engine/physics/BodyParking.h"
#include "engine/physics/PhysicsBodies.h"

namespace eng {

// A prop and a crowd member that may push on it, by collider slot and generation.
struct NearProp {
    uint32_t prop, prop_gen, member, member_gen;
};

class CrowdSeparation {
public:
    explicit CrowdSeparation(PhysicsBodies& w) : w_(w) {}
    void run(uint32_t crowd_layers, float dt);
    // The pairs of the last pass between a prop and a member near it: every member that
    // the pass kept from passing into a prop, for the collision pass to test.
    const std::vector<NearProp>& near_props() const { return near_props_; }

private:
    struct Member {
        uint32_t body;  // kNoSlot: a static collider
        uint32_t col, gen;
        b2Vec2 c;  // centre at the start of the pass
        float r;
        int layer;
        int32_t cx = 0, cy = 0;  // its cell
        uint32_t mover = 0;
        bool obstacle = false;  // not of the crowd: a kinematic circle or a prop it stops at
        bool dynamic = false;   // its body's, with the body's velocity and inverse mass
        bool prop = false;      // an obstacle Box2D leaves to this pass
        bool box = false;       // a prop's shape; r is then its half diagonal
        b2Vec2 v{0.0f, 0.0f};
        float inv_mass = 0;
    };
    // What the pass moves: a body's shift so far and its velocity, with its inverse
    // mass. The first is the ground that static colliders stand on.
    struct Mover : CrowdMoverState {
        float inv_mass = 0;
        float keep = 1;  // how much of last step's pair speeds it starts from
    };
    // Per body slot: its mover in the pass that last met it.
    struct Seen {
        uint32_t mover = 0;
        uint64_t pass = 0;
        b2Vec2 input{0.0f, 0.0f};  // its velocity before that pass
    };
    using Pair = CrowdPair;
    // A pair's collider slots and generations, the member that met the other first
    // (in member order) first, and that member's place in the pass.
    struct Key {
        uint32_t first, other, gen_first, gen_other, at;
    };
    // The speed a pair ended the last step with, listed under the place of the member
    // that met the other first.
    struct Kept {
        uint32_t col;  // the other collider slot
        uint32_t gen_first, gen_other;
        float taken;
    };
    // Row of cells, then column.
    static bool before(const Member& a, const Member& b);
    // The members found among a run of collider slots.
    struct alignas(64) Gathered {
        std::vector<Member> members;
        float rmax = 0;
        size_t crowd = 0;
        int32_t xlo = 0, xhi = 0, ylo = 0, yhi = 0;  // of their cells
    };
    // Small chunks balance the threads; a run of few of them stays on the calling thread
    // (more than kSideBySideCols colliders, kSideBySideMembers members go side by side).
    static constexpr uint32_t kChunkCols = 512;
    static constexpr uint32_t kSideBySideCols = 2049;
    void gather(uint32_t crowd_layers);
    void gather_cols(uint32_t k, uint32_t crowd_layers, Gathered& out) const;
    void build_grid();
    // What a pair's warm start takes from its first member's velocity and gives the
    // other's.
    struct Warm {
        uint32_t a, b;
        b2Vec2 va, vb;
    };
    // The pairs found from a run of rows, with their keys and the warm starts of those
    // that start from a kept speed.
    struct alignas(64) Found {  // a line of its own: chunks fill theirs side by side
        std::vector<Pair> pairs;
        std::vector<Key> keys;
        std::vector<Warm> warms;
    };
    static constexpr uint32_t kChunkMembers = 256;
    static constexpr uint32_t kSideBySideMembers = 1025;
    void find_pairs();
    void find_row_pairs(uint32_t k, Found& out) const;
    void add_pair(const Member& a, const Member& b, Found& out) const;
    // A pair by its centres' offset at the start and the distance it keeps.
    void add_pair(const Member& a, const Member& b, b2Vec2 d0, float reach, Found& out) const;
    // A box obstacle and a member near it, met at the box's side nearest the member.
    void add_box_pair(const Member& box, const Member& o, Found& out) const;
    float kept_speed(const Member& a, const Member& b) const;
    void warm_start();
    void keep_speeds();
    void apply();

    PhysicsBodies& w_;
    BodyParking parking_{w_};
    std::vector<Member> members_, sorted_;
    std::vector<Mover> movers_;
    std::vector<b2Vec2> start_v_;          // by mover: its velocity before the pass
    std::vector<uint32_t> mover_body_;     // by mover: its body slot
    std::vector<Seen> seen_;               // by body slot
    std::vector<uint32_t> cell_start_;     // counting sort of members by cell
    // The grid of that sort (rows and columns of cells from ylo and xlo), when there was
    // one: then cell_start_[c] is where the members after cell c start.
    struct Grid {
        bool dense = false;
        int32_t xlo = 0, xhi = 0, ylo = 0, yhi = 0;
        uint64_t cols = 0;
    } grid_;
    // The members of row y in the columns x0 to x1, as places among members_.
    void row_span(int32_t y, int32_t x0, int32_t x1, uint32_t& from, uint32_t& to) const;
    float cell_ = 1.0f;
    float skin_ = 0.0f;
    float rmax_ = 0.0f;   // of the crowd's members
    size_t crowd_ = 0;    // members not obstacles
    std::vector<Pair> pairs_;
    std::vector<Key> keys_;             // by pair
    std::vector<Found> found_;          // by chunk of members
    Found obstacles_;                   // the obstacles' pairs
    std::vector<NearProp> near_props_;
    // By chunk of members, where its pairs start among pairs_; then where the
    // obstacles' start, and the end.
    std::vector<uint32_t> pair_from_;
    std::vector<Gathered> gathered_;    // by chunk of collider slots
    uint32_t gathered_chunks_ = 0;
    size_t gathered_count_ = 0;         // members in them
    std::vector<uint8_t> moves_;  // by mover: whether it can move
    std::vector<uint8_t> posed_;  // by mover: its shift is to be set as its pose
    std::vector<uint32_t> posed_list_;  // those movers, in order
    static constexpr uint32_t kPoseAhead = 2;
    CrowdLanes lanes_;
    std::vector<uint32_t> kept_start_;  // by member place, one past the end for the last
    std::vector<uint32_t> last_at_;     // by collider slot: its member place in the last pass
    std::vector<Kept> kept_;
    std::vector<uint32_t> kept_fill_;
    float dt_ = 0.02f;
    uint64_t pass_ = 0;
};

}  // namespace eng
