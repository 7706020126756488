#pragma once
// Object tags as bits, so that a tag test in a hot loop is a mask test. The first 63
// distinct tags get a bit each; any further tag shares the last bit, which every mask
// of tags includes (such a tag always passes a filter).
#include <cstdint>
#include <string_view>

namespace eng {

using TagMask = uint64_t;
constexpr TagMask kAllTags = ~TagMask{0};
constexpr TagMask kSharedTagBit = TagMask{1} << 63;

// The tag's bit (thread-safe).
TagMask tag_bit(std::string_view tag);
// A mask that passes the given tags (and the tags beyond the first 63).
TagMask tag_mask(std::initializer_list<std::string_view> tags);

}  // namespace eng
