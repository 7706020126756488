/*
 * Gives out tag bits in order of first use from a mutex-guarded list that only grows, so a tag
 * keeps its bit for the whole run.
 */
#include "engine/core/Tags.h"

#include <mutex>
#include <string>
#include <vector>

namespace eng {

TagMask tag_bit(std::string_view tag) {
    static std::mutex m;
    static std::vector<std::string> names;
    std::lock_guard<std::mutex> lock(m);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == tag) return TagMask{1} << i;
    // Bits 0 to 62 are taken by now; further tags are not stored.
    if (names.size() == 63) return kSharedTagBit;
    names.emplace_back(tag);
    return TagMask{1} << (names.size() - 1);
}

TagMask tag_mask(std::initializer_list<std::string_view> tags) {
    TagMask m = kSharedTagBit;
    for (std::string_view t : tags) m |= tag_bit(t);
    return m;
}

}  // namespace eng
