#pragma once
// The rounds of the crowd's push-apart, over pairs laid out four at a time. Pairs go
// in groups that share no moving member, group after group, each in the order given,
// and each group is filled up to whole fours with pairs that move nothing; the rounds
// then work on four neighbours at once, none waiting on another, and a run repeats
// exactly. A pair's members part to contact distance (the push shared by its
// weights), and they close no faster than their gap allows in one step; the closing
// speed taken away so far may be given back, down to none, never turned into a pull.
// Where a pair already holds pressure, each round takes away or gives back
// `over_relax` times the change it finds (never more than all of it in total), so
// that pressure crosses a packed crowd in fewer rounds; a fresh contact is met
// exactly.
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

namespace eng {

// Two members near enough to meet: their movers, centre b minus centre a at the
// start, contact distance, shares of a push, and the closing speed taken away so far.
struct CrowdPair {
    uint32_t a, b;
    b2Vec2 d0;
    float reach, wa, wb, taken;
};

// What the rounds move: a member's shift so far and its velocity, four floats in a row
// at the start of each of the caller's mover records.
struct CrowdMoverState {
    b2Vec2 shift{0.0f, 0.0f};
    b2Vec2 v{0.0f, 0.0f};
};

// Rounds a step: enough for a pile of thousands pressing on one spot.
constexpr int kCrowdRounds = 8;

struct CrowdRoundSettings {
    float skin = 0.0f;  // pairs this much apart beyond contact still take part
    float dt = 0.02f;
    float over_relax = 1.5f;
    float settled = 1e-4f;  // world units: a pair moved less than this did not move
};

class CrowdLanes {
public:
    // `moves[i]`: whether mover i can move. Mover 0 must never move: the fill uses it.
    void build(const std::vector<CrowdPair>& pairs, const std::vector<uint8_t>& moves, float skin);
    // Rounds over every pair, the movers' records `stride` bytes apart, up to `most`,
    // the last the first in which no pair moved by more than the settings' trace; how
    // many ran. Large groups go in chunks on several threads, with the same result.
    int rounds(CrowdMoverState* movers, size_t stride, const CrowdRoundSettings& s, int most);
    // Each pair's closing speed taken away, back into the list build() was given.
    void taken_into(std::vector<CrowdPair>& pairs) const;

private:
    bool relax(uint32_t i, char* movers, size_t stride, const CrowdRoundSettings& s);

    static constexpr uint32_t kGroups = 64;
    static constexpr uint32_t kNoPair = UINT32_MAX;
    // Pairs a chunk of a round, a multiple of four (half as many in a group too small for
    // kSideBySide full chunks), and the chunks of the largest group from which a round's
    // chunks go on several threads (about 1,600 members: the rounds are most of the
    // pass's work, and a played crowd of thousands is worth the waits).
    static constexpr uint32_t kChunkPairs = 512;
    static constexpr uint32_t kSmallChunkPairs = 256;
    static constexpr uint32_t kSideBySide = 4;
    // Pairs a chunk of build()'s laying out (and of taken_into()'s), and the pairs from
    // which those chunks go on several threads (a crowd of about 1,000).
    static constexpr uint32_t kBuildPairs = 1024;
    static constexpr uint32_t kSideBySideBuild = 3072;
    struct Group {
        uint32_t from, to;  // its pairs
        uint32_t chunk;     // its first chunk among a round's
        uint32_t per;       // pairs a chunk
    };
    std::vector<Group> groups_;  // those with pairs, in order
    // A round's stages: one group, or a run of groups of one chunk each.
    struct Span {
        uint32_t first, last;  // its groups
        bool one;              // each of them one chunk
    };
    std::vector<Span> spans_;
    uint32_t chunks_ = 0;        // a round's
    uint32_t widest_ = 0;        // the most chunks of a group
    std::vector<uint8_t> writes_;  // by pair: 1 writes mover a, 2 mover b
    std::vector<uint8_t> moved_;   // by round and chunk: whether a pair moved
    std::vector<uint64_t> busy_;   // by mover: the groups its pairs are in
    std::vector<uint8_t> group_;   // by pair
    std::vector<uint32_t> placed_;  // by chunk of build() and group: its pairs, then where they go
    // One array per field, in the order the rounds visit them.
    std::vector<uint32_t> a_, b_, pair_;  // pair_: the index given, kNoPair for a fill
    std::vector<float> dx_, dy_, reach_, wa_, wb_, taken_;
};

}  // namespace eng
