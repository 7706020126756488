/*
 * Holds the non-template helpers: a membership test, a colour parser and an integer sort. Parse()
 * cuts its text at the commas and passes the first four fields to parse_byte(), whose exceptions
 * reach the caller unchanged. SortQuick() hands the full index range to quick(), which partitions
 * in place.
 */
#include "foundations/ZqExtensions.h"

#include <algorithm>
#include <cctype>

namespace vexlo {

namespace {

// Accepts surrounding spaces and one leading sign, so " +7 " gives 7 and "-0" gives 0, while an
// empty field or a lone sign is rejected.
int parse_byte(std::string field) {
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.front()))) field.erase(field.begin());
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) field.pop_back();
    bool negative = false;
    size_t i = 0;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i == field.size()) throw std::invalid_argument("Input string was not in a correct format: \"" + field + "\"");
    long long v = 0;
    for (; i < field.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(field[i])))
            throw std::invalid_argument("Input string was not in a correct format: \"" + field + "\"");
        v = v * 10 + (field[i] - '0');
        // Stopping at the first value above 255 keeps v from overflowing on a long run of digits.
        if (v > 255) break;
    }
    if (negative) v = -v;
    if (v < 0 || v > 255) throw std::overflow_error("Value was either too large or too small for an unsigned byte: \"" + field + "\"");
    return static_cast<int>(v);
}

void quick(std::vector<int32_t>& a, ptrdiff_t lo, ptrdiff_t hi) {
    while (lo < hi) {
        const int32_t pivot = a[static_cast<size_t>(lo)];
        // Both indices start one step outside the range because each scan moves before it
        // compares. For 3, 1, 2 the pivot is 3: the ends are swapped to 2, 1, 3 and j stops at 1,
        // giving the parts 0..1 and 2..2.
        ptrdiff_t i = lo - 1, j = hi + 1;
        while (true) {
            do ++i; while (a[static_cast<size_t>(i)] < pivot);
            do --j; while (a[static_cast<size_t>(j)] > pivot);
            if (i >= j) break;
            std::swap(a[static_cast<size_t>(i)], a[static_cast<size_t>(j)]);
        }
        // Recurse into the smaller side so the depth stays logarithmic.
        if (j - lo < hi - j) {
            quick(a, lo, j);
            lo = j + 1;
        } else {
            quick(a, j + 1, hi);
            hi = j;
        }
    }
}

}  // namespace

bool ZqExtensions::Contains(const std::vector<int32_t>* values, int32_t value) {
    if (!values || values->empty()) return false;
    return std::find(values->begin(), values->end(), value) != values->end();
}

eng::Color ZqExtensions::Parse(const eng::Color&, const std::string& value) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        fields.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (fields.size() < 4) throw std::out_of_range("Colour text needs four components: \"" + value + "\"");
    // The first character goes without being checked; in "{255,0,0,255}" it is the brace.
    if (!fields[0].empty()) fields[0].erase(fields[0].begin());
    fields[3].erase(std::remove(fields[3].begin(), fields[3].end(), '}'), fields[3].end());
    const float r = static_cast<float>(parse_byte(fields[0])) / 255.0f;
    const float g = static_cast<float>(parse_byte(fields[1])) / 255.0f;
    const float b = static_cast<float>(parse_byte(fields[2])) / 255.0f;
    const float a = static_cast<float>(parse_byte(fields[3])) / 255.0f;
    return {r, g, b, a};
}

void ZqExtensions::SortQuick(std::vector<int32_t>& arr) {
    if (arr.size() > 1) quick(arr, 0, static_cast<ptrdiff_t>(arr.size()) - 1);
}

}  // namespace vexlo
