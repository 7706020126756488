#include "engine/physics/ContactTracker.h"

#include <algorithm>
#include <array>

namespace eng {

// By key, least significant byte first, skipping the bytes all keys share.
void ContactTracker::sort_current() {
    std::vector<Pair>& v = cur_;
    auto unique = [&v] {
        v.erase(std::unique(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }), v.end());
    };
    if (v.size() < 64) {
        std::sort(v.begin(), v.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
        unique();
        return;
    }
    std::array<std::array<uint32_t, 256>, 8> count{};
    for (const Pair& p : v)
        for (int d = 0; d < 8; ++d) ++count[d][(p.key >> (d * 8)) & 0xff];
    tmp_.resize(v.size());
    for (int d = 0; d < 8; ++d) {
        auto& c = count[d];
        if (c[(v[0].key >> (d * 8)) & 0xff] == v.size()) continue;
        uint32_t sum = 0;
        for (auto& n : c) {
            uint32_t k = n;
            n = sum;
            sum += k;
        }
        for (const Pair& p : v) tmp_[c[(p.key >> (d * 8)) & 0xff]++] = p;
        v.swap(tmp_);
    }
    unique();
}

}  // namespace eng
