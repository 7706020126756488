#include "foundations/ZqExtensions.h"

#include <algorithm>
#include <cctype>

namespace vexlo {

namespace {

int parse_byte(std::string piece) {
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.front()))) piece.erase(piece.begin());
    while (!piece.empty() && std::isspace(static_cast<unsigned char>(piece.back()))) piece.pop_back();
    bool negative = false;
    size_t i = 0;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
    if (i == piece.size()) throw std::invalid_argument("Input string was not in a correct format: \"" + piece + "\"");
    long long v = 0;
    for (; i < piece.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(piece[i])))
            throw std::invalid_argument("Input string was not in a correct format: \"" + piece + "\"");
        v = v * 10 + (piece[i] - '0');
        if (v > 255) break;
    }
    if (negative) v = -v;
    if (v < 0 || v > 255) throw std::overflow_error("Value was either too large or too small for an unsigned byte: \"" + piece + "\"");
    return static_cast<int>(v);
}

void quick(std::vector<int32_t>& a, ptrdiff_t lo, ptrdiff_t hi) {
    while (lo < hi) {
        const int32_t pivot = a[static_cast<size_t>(lo)];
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
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = value.find(',', start);
        pieces.push_back(value.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (pieces.size() < 4) throw std::out_of_range("Colour text needs four components: \"" + value + "\"");
    if (!pieces[0].empty()) pieces[0].erase(pieces[0].begin());
    pieces[3].erase(std::remove(pieces[3].begin(), pieces[3].end(), '}'), pieces[3].end());
    const float r = static_cast<float>(parse_byte(pieces[0])) / 255.0f;
    const float g = static_cast<float>(parse_byte(pieces[1])) / 255.0f;
    const float b = static_cast<float>(parse_byte(pieces[2])) / 255.0f;
    const float a = static_cast<float>(parse_byte(pieces[3])) / 255.0f;
    return {r, g, b, a};
}

void ZqExtensions::SortQuick(std::vector<int32_t>& arr) {
    if (arr.size() > 1) quick(arr, 0, static_cast<ptrdiff_t>(arr.size()) - 1);
}

}  // namespace vexlo
