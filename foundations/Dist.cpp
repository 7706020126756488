/*
 * Draws random values from a uniform or Gaussian spread and converts such a spread to and from
 * text and bytes, and between degrees and radians. value and delta hold the centre and half-width,
 * or the mean and deviation; type decides which reading applies, and the end setters, generate()
 * and the text forms depend on it. Parse() reads the two notations ToString() builds, and
 * binary_write() and binary_read() must keep the same field order.
 */
#include "foundations/Dist.h"

#include <bit>
#include <charconv>
#include <cctype>
#include <cmath>
#include <optional>
#include <regex>
#include <stdexcept>

#include "foundations/GM.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Reads an invariant-culture number ("." as decimal point); nullopt when it is none.
std::optional<float> read_float(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    // from_chars takes no leading plus, so one is dropped here; a second one is rejected just
    // below.
    if (!s.empty() && s.front() == '+') s.erase(s.begin());
    if (s.empty() || s.front() == '+') return std::nullopt;
    // Digits and a point only: no "inf" or "nan" spellings.
    const size_t first = s.front() == '-' ? 1 : 0;
    if (first >= s.size() || !(std::isdigit(static_cast<unsigned char>(s[first])) || s[first] == '.')) return std::nullopt;
    float v = 0.0f;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) return std::nullopt;
    // The whole text has to be used up: "1.2.3" stops after 1.2 and is refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

void put_u32(std::ostream& os, uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>((v >> 24) & 0xFF)};
    os.write(b, 4);
}

uint32_t get_u32(std::istream& is) {
    unsigned char b[4];
    if (!is.read(reinterpret_cast<char*>(b), 4)) throw std::runtime_error("Dist.binary_read: unable to read beyond the end of the stream");
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace

void Dist::set_valueL(float x) {
    if (type == DistributionType::normal) {
        value = x;
        return;
    }
    // With 1 to 5 stored as 3 and 2, x = 2 gives delta 1.5 and value 3.5, that is 2 to 5. An x of
    // 7 passes the fixed end, so the ends swap and the range becomes 5 to 7.
    const float R = value + delta;
    delta = std::fabs(R - x) / 2.0f;
    value = (x < R ? x : R) + delta;
}

void Dist::set_valueR(float x) {
    if (type == DistributionType::normal) {
        delta = x;
        return;
    }
    const float L = value - delta;
    delta = std::fabs(x - L) / 2.0f;
    value = (L < x ? L : x) + delta;
}

float Dist::generate() const { return generate(GM::rangen()); }

float Dist::generate(Random& rg) const {
    // Leaving before the draw keeps the stream where it was, so a constant doesn't shift later
    // rolls.
    if (delta == 0.0f) return value;
    const double u1 = rg.NextDouble();
    if (type == DistributionType::rectangular)
        return static_cast<float>(2.0 * u1 * static_cast<double>(delta) + static_cast<double>(value - delta));
    // Box-Muller transform: u1 sets the radius and u2 the angle, so the order of the two draws
    // shapes a seeded result.
    const double u2 = rg.NextDouble();
    // 1 - u1 lies in (0, 1]: the logarithm never sees 0.
    return static_cast<float>(std::sqrt(-2.0 * std::log(1.0 - u1)) * std::sin(kTwoPi * u2) * static_cast<double>(delta) +
                              static_cast<double>(value));
}

Dist Dist::to_rad() const {
    return Dist(static_cast<float>(static_cast<double>(value) * 0.017453292519943295),
                static_cast<float>(static_cast<double>(delta) * 0.017453292519943295), type);
}

Dist Dist::to_grad() const {
    // The factor is 180 / pi, so this turns radians into degrees; the spread scales by the same
    // factor as the value.
    return Dist(static_cast<float>(static_cast<double>(value) * 57.29577951308232),
                static_cast<float>(static_cast<double>(delta) * 57.29577951308232), type);
}

std::string Dist::ToString() const {
    if (delta == 0.0f) return NumberFormat::ToString(value);
    return NumberFormat::ToString(valueL()) + typeSign() + NumberFormat::ToString(valueR());
}

Dist Dist::Parse(const std::string& p) {
    static const std::regex pattern(R"((\-?[\.\d]+)(\+\-|\-)(\-?[\.\d]+))");
    auto begin = std::sregex_iterator(p.begin(), p.end(), pattern);
    const auto count = std::distance(begin, std::sregex_iterator());
    // No range found means a plain number; the minus in "-5" has no number before it, so it is a
    // sign.
    if (count == 0) {
        const auto v = read_float(p);
        if (!v) throw std::invalid_argument("Input string was not in a correct format: \"" + p + "\"");
        return Dist(*v, 0.0f, DistributionType::rectangular);
    }
    if (count > 1) throw std::invalid_argument("Could not match distribution with string [" + p + "]");
    const std::smatch& m = *begin;
    const auto a = read_float(m.str(1));
    const auto b = read_float(m.str(3));
    if (!a || !b) throw std::invalid_argument("M1:" + m.str(1) + " M2:" + m.str(3) + " from \"" + p + "\"");
    if (m.str(2) == "+-") return Dist(*a, *b, DistributionType::normal);
    // Ends may come in either order: "1--5" reads as 1 and -5, giving delta 3 and value -2.
    const float lo = *a < *b ? *a : *b;
    const float hi = *a < *b ? *b : *a;
    const float d = (hi - lo) / 2.0f;
    return Dist(lo + d, d, DistributionType::rectangular);
}

void Dist::binary_write(std::ostream& bw) const {
    put_u32(bw, static_cast<uint32_t>(static_cast<int32_t>(type)));
    put_u32(bw, std::bit_cast<uint32_t>(value));
    put_u32(bw, std::bit_cast<uint32_t>(delta));
}

void Dist::binary_read(std::istream& br) {
    // The three words are read before a field changes, so a short stream leaves the object as it
    // was.
    const uint32_t t = get_u32(br);
    const uint32_t v = get_u32(br);
    const uint32_t d = get_u32(br);
    type = static_cast<DistributionType>(static_cast<int32_t>(t));
    value = std::bit_cast<float>(v);
    delta = std::bit_cast<float>(d);
}

}  // namespace vexlo
