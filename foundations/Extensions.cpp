/*
 * Holds the non-template parts of the helpers: a normalised pair of draws, an integer range and
 * text shortening. Both LimitLength forms end in utf16_prefix, which measures in UTF-16 units but
 * answers in bytes, so substr can cut the UTF-8 text directly. Shuffle reaches the general stream
 * through general_below.
 */
#include "foundations/Extensions.h"

#include <cmath>

#include "foundations/GM.h"

namespace vexlo {

eng::Vec2 Extensions::insideUnitCircle(Random& s) {
    const float u = Value(s);
    const float v = Value(s);
    const float l = std::sqrt(u * u + v * v);
    if (l > 0.00001f) return {u / l, v / l};
    return {0.0f, 0.0f};
}

int32_t Extensions::general_below(int32_t n) { return GM::rand(n, "shuffle"); }

std::vector<int32_t> Extensions::EnumerateRange(int32_t min, int32_t max) {
    std::vector<int32_t> out;
    if (max <= min) return out;
    // Subtracted in 64 bits, since max - min can exceed the int32_t range.
    out.reserve(static_cast<size_t>(static_cast<int64_t>(max) - min));
    for (int64_t i = min; i < max; ++i) out.push_back(static_cast<int32_t>(i));
    return out;
}

namespace {

// Byte length of the longest prefix of UTF-8 text holding at most max_units UTF-16
// units; never splits a character. Sets `cut` when the text is longer than that.
size_t utf16_prefix(const std::string& s, int max_units, bool& cut) {
    size_t i = 0;
    int units = 0;
    cut = false;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + len > s.size()) len = s.size() - i;
        // A four-byte character is a surrogate pair in UTF-16: with max_units 2, "a" plus an emoji
        // needs 3, so the prefix ends after 1 byte.
        const int u = len == 4 ? 2 : 1;
        if (units + u > max_units) {
            cut = true;
            return i;
        }
        units += u;
        i += len;
    }
    return i;
}

}  // namespace

std::string Extensions::LimitLength(const std::string& source, int maxLength) {
    return LimitLength(source, maxLength, false);
}

std::string Extensions::LimitLength(const std::string& source, int maxLength, bool add_dots) {
    bool cut = false;
    const size_t bytes = utf16_prefix(source, maxLength < 0 ? 0 : maxLength, cut);
    if (!cut) return source;
    std::string out = source.substr(0, bytes);
    // The dots come on top of maxLength: "abcdef" cut to 3 becomes "abc..", five characters.
    if (add_dots) out += "..";
    return out;
}

}  // namespace vexlo
