/*
 * Cleans a design's name and makes it unique among those taken. Plain copies whole UTF-8 sequences
 * and counts each as one towards MaxLength. assignUniqueName ends each result in a number in
 * parentheses: "Rifle" gives "Rifle(1)", and "Rifle(2)" gives "Rifle(3)" if "Rifle(2)" is taken.
 */
#include "forge/ForgeDesignName.h"

#include <algorithm>
#include <cstdint>
#include <regex>

namespace vexlo {

namespace {
// The length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
size_t sequence_length(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}
}  // namespace

std::string ForgeDesignName::Plain(const std::string& name) {
    std::string out;
    size_t points = 0;
    for (size_t i = 0; i < name.size() && points < MaxLength;) {
        const auto c = static_cast<unsigned char>(name[i]);
        // A sequence cut short by the end of the string is limited to the bytes left.
        const size_t n = std::min(sequence_length(c), name.size() - i);
        // Dropped characters do not count towards MaxLength.
        if (n == 1 && (c < 0x20 || c == 0x7F || c == '<' || c == '>')) {
            ++i;
            continue;
        }
        out.append(name, i, n);
        i += n;
        ++points;
    }
    return out;
}

std::string ForgeDesignName::assignUniqueName(const std::string& name, const std::vector<std::string>& taken) {
    static const std::regex number_at_end(R"(\((\d+)\)\W*$)");
    std::string base = name;
    // Counted in 64 bits: a name ending in the largest number still gets a next one.
    uint64_t n = 1;
    std::smatch m;
    if (std::regex_search(name, m, number_at_end)) {
        const std::string digits = m[1].str();
        // Eighteen digits fit in 64 bits, so stoull cannot overflow. A longer number stays part of
        // the base and gets "(1)" after it.
        if (digits.size() <= 18) {
            n = std::stoull(digits);
            const std::string matched = m[0].str();
            std::string stripped;
            // Removes the matched text wherever it occurs, not only at the end: "A(2)B(2)" leaves
            // "AB".
            for (size_t from = 0;;) {
                const size_t at = base.find(matched, from);
                stripped.append(base, from, at == std::string::npos ? std::string::npos : at - from);
                if (at == std::string::npos) break;
                from = at + matched.size();
            }
            base = stripped;
        }
    }
    auto candidate = [&] { return base + "(" + std::to_string(n) + ")"; };
    std::string c = candidate();
    // Starts at the name's own number, so a free "Rifle(2)" is kept.
    while (std::find(taken.begin(), taken.end(), c) != taken.end()) {
        ++n;
        c = candidate();
    }
    return c;
}

}  // namespace vexlo
