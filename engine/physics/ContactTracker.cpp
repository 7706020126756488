#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <array>

namespace eng {

// Least significant byte first, counting and sorting by only the bytes in which some
// keys differ.
void ContactTracker::sort_by_key(std::vector<Pair>& v, std::vector<Pair>& tmp) {
    if (v.size() < 64) {
        std::sort(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        return;
    }
    uint64_t differ = 0;
    const uint64_t first = v[0].key;
    for (const Pair& p : v) differ |= p.key ^ first;
    int digits[8], used = 0;
    for (int d = 0; d < 8; ++d)
        if ((differ >> (d * 8)) & 0xff) digits[used++] = d;
    std::array<std::array<uint32_t, 256>, 8> count{};
    for (const Pair& p : v)
        for (int i = 0; i < used; ++i) ++count[i][(p.key >> (digits[i] * 8)) & 0xff];
    tmp.resize(v.size());
    for (int i = 0; i < used; ++i) {
        const int d = digits[i];
        auto& c = count[i];
        uint32_t sum = 0;
        for (auto& n : c) {
            uint32_t k = n;
            n = sum;
            sum += k;
        }
        for (const Pair& p : v) tmp[c[(p.key >> (d * 8)) & 0xff]++] = p;
        v.swap(tmp);
    }
}

// By key, repeats dropped; pairs given in key order are left as they are.
void ContactTracker::sort_current() {
    std::vector<Pair>& v = cur_;
    // Already in key order without repeats: one look is enough.
    if (std::adjacent_find(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return !(x.key < y.key); }) ==
        v.end())
        return;
    if (!std::is_sorted(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; }))
        sort_by_key(v, tmp_);
    v.erase(std::unique(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }), v.end());
}

}  // namespace eng
