#pragma once
// The pairs of colliders touching in one step, compared with the last step's to say
// which contacts began, stayed and ended. Colliders are named by slot and generation:
// a slot reused by another collider makes a new contact, and a pair whose collider
// stopped reporting is dropped without an exit.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

class ContactTracker {
public:
    enum class Change : uint8_t { Enter, Stay, Exit };

    // Two colliders by slot (a < b), with their generations when the pair was seen.
    struct Pair {
        uint64_t key;  // a << 32 | b
        uint32_t ga, gb;
        uint32_t a() const { return static_cast<uint32_t>(key >> 32); }
        uint32_t b() const { return static_cast<uint32_t>(key); }
    };

    // Starts a step's pairs.
    void begin() { cur_.clear(); }
    // A pair touching this step, either order; a pair given twice (two segments of
    // one edge collider) counts once.
    void add(uint32_t i, uint32_t gen_i, uint32_t j, uint32_t gen_j) {
        if (i < j) cur_.push_back({(uint64_t(i) << 32) | j, gen_i, gen_j});
        else cur_.push_back({(uint64_t(j) << 32) | i, gen_j, gen_i});
    }
    // Compares the step's pairs with the last step's, in key order, and calls
    // emit(change, pair) for each; alive(slot, gen) says whether a collider still
    // reports, for the exits. The step's pairs become the last step's.
    template <class Alive, class Emit>
    void finish(Alive&& alive, Emit&& emit);

    // The pairs of the last finished step, in key order.
    const std::vector<Pair>& pairs() const { return prev_; }

    // Sorts pairs by key (repeats kept); tmp is scratch.
    static void sort_by_key(std::vector<Pair>& v, std::vector<Pair>& tmp);

private:
    // Sorts the step's pairs and drops repeats.
    void sort_current();
    std::vector<Pair> prev_, cur_, tmp_;
};

template <class Alive, class Emit>
void ContactTracker::finish(Alive&& alive, Emit&& emit) {
    sort_current();
    size_t i = 0, j = 0;
    while (i < prev_.size() || j < cur_.size()) {
        if (j == cur_.size() || (i < prev_.size() && prev_[i].key < cur_[j].key)) {
            const Pair& p = prev_[i++];
            if (alive(p.a(), p.ga) && alive(p.b(), p.gb)) emit(Change::Exit, p);
        } else if (i == prev_.size() || cur_[j].key < prev_[i].key) {
            emit(Change::Enter, cur_[j++]);
        } else {
            const Pair& p = prev_[i++];
            const Pair& c = cur_[j++];
            emit(p.ga == c.ga && p.gb == c.gb ? Change::Stay : Change::Enter, c);
        }
    }
    prev_.swap(cur_);
}

}  // namespace eng
