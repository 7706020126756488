/*
 * Supplies general helpers: a clock-based seed, access to the general random stream, integer
 * ranges, loose conversions from std::any, and text splitting, slicing and regex substitution. The
 * gsub_ip overloads differ in how they make the replacement; each takes its regex from cached and
 * leaves the rewriting to replace_all. The general stream must exist before rangen is called.
 */
#include "foundations/GM.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace vexlo {

namespace {

const std::regex& int_finder() {
    static const std::regex re(R"((\d+))");
    return re;
}

// The first run of digits in s, read as an integer.
int first_int(const std::string& s) {
    std::smatch m;
    // A minus sign is not part of the match, so "-12px" gives 12.
    if (!std::regex_search(s, m, int_finder()))
        throw std::invalid_argument("Input string was not in a correct format: no digits in \"" + s + "\"");
    try {
        return std::stoi(m.str(1));
    } catch (const std::out_of_range&) {
        throw std::overflow_error("Value was either too large or too small for an Int32: " + m.str(1));
    }
}

template <class F>
void replace_all(std::string& text, const std::regex& re, F&& make) {
    // Built apart from text, because the matches hold iterators into it; if make throws, text is
    // unchanged. What make returns goes in literally, so "$1" is not expanded.
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), re);
    auto last = text.cbegin();
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        out.append(last, m[0].first);
        out += make(m);
        last = m[0].second;
    }
    out.append(last, text.cend());
    text = std::move(out);
}

}  // namespace

int32_t GM::clock_seed() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const int64_t unix_ticks = duration_cast<nanoseconds>(now.time_since_epoch()).count() / 100;
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    constexpr int64_t kTicksTo1970 = 621355968000000000LL;
    // tm_gmtoff is in seconds and a second holds 10,000,000 ticks of 100 ns, so the seed follows
    // local time.
    const int64_t ticks = unix_ticks + kTicksTo1970 + static_cast<int64_t>(local.tm_gmtoff) * 10000000LL;
    // The remainder lies in 0 to 2147483646, so it fits an int32_t.
    return static_cast<int32_t>(((ticks % 2147483647LL) + 2147483647LL) % 2147483647LL);
}

Random& GM::rangen() {
    if (!_rangen) throw std::logic_error("GM.rangen: the general random stream is used before GM.init");
    return *_rangen;
}

// Leaves end out, unlike FromTo: From_To(2, 5) gives 2, 3, 4, and equal bounds give an empty list.
std::vector<int32_t> GM::From_To(int32_t start, int32_t end) {
    if (end < start) throw std::invalid_argument("End must be bigger than start in fromto :-D");
    std::vector<int32_t> out;
    out.reserve(static_cast<size_t>(static_cast<int64_t>(end) - start));
    for (int64_t i = start; i < end; ++i) out.push_back(static_cast<int32_t>(i));
    return out;
}

IntSequence GM::FromTo(int32_t inclusive_start, int32_t inclusive_end) {
    std::function<void()> check;
    if (inclusive_end < inclusive_start)
        check = [] { throw std::invalid_argument("End must be bigger than start in fromto :-D"); };
    // Widened before adding 1, so an inclusive_end of INT32_MAX does not overflow. A reversed
    // range does not throw here; the sequence receives the check instead.
    return IntSequence(inclusive_start, static_cast<int64_t>(inclusive_end) + 1, std::move(check));
}

bool GM::to_bool(const std::any& o) {
    if (!o.has_value()) throw std::invalid_argument("GM.to_bool: value must be present");
    if (const int32_t* i = std::any_cast<int32_t>(&o)) return *i != 0;
    if (const float* f = std::any_cast<float>(&o)) return *f != 0.0f;
    if (o.type() == typeid(std::shared_ptr<void>)) return std::any_cast<std::shared_ptr<void>>(o) != nullptr;
    return false;
}

int32_t GM::to_int(const std::any& o) {
    if (!o.has_value()) throw std::invalid_argument("GM.to_int: value must be present");
    if (const int32_t* i = std::any_cast<int32_t>(&o)) return *i;
    if (const float* f = std::any_cast<float>(&o)) {
        const float v = std::trunc(*f);
        // Written so that NaN fails it too, since casting NaN or an out-of-range float to int32_t
        // is undefined. In range, 2.9 gives 2 and -2.9 gives -2.
        if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
        return static_cast<int32_t>(v);
    }
    if (o.type() == typeid(std::shared_ptr<void>)) return std::any_cast<std::shared_ptr<void>>(o) ? 1 : 0;
    return 0;
}

std::vector<std::string> GM::split(const std::string& p1, const std::string& p2) {
    std::vector<std::string> out;
    if (p2.empty()) {
        if (!p1.empty()) out.push_back(p1);
        return out;
    }
    size_t pos = 0;
    while (true) {
        const size_t next = p1.find(p2, pos);
        const std::string segment = p1.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        // Empty pieces are dropped: "a,,b" split at "," gives "a" and "b".
        if (!segment.empty()) out.push_back(segment);
        if (next == std::string::npos) break;
        pos = next + p2.size();
    }
    return out;
}

std::string GM::slice(const std::string& text, int start, int end) {
    if (start < 0 || end < 0 || static_cast<size_t>(start) + static_cast<size_t>(end) > text.size())
        throw std::out_of_range("GM.slice: the range lies outside the text");
    // The third argument acts as a length, not a position: slice("abcdef", 2, 3) gives "cde".
    return text.substr(static_cast<size_t>(start), static_cast<size_t>(end));
}

std::optional<std::string> GM::slice(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    std::smatch m;
    if (!std::regex_search(text, m, re) || m.length(0) == 0) return std::nullopt;
    return m.str(0);
}

std::optional<std::string> GM::slice_ip(std::string& text, const std::regex& regex) {
    std::smatch m;
    if (!std::regex_search(text, m, regex) || m.length(0) == 0) return std::nullopt;
    // Copied before the erase, which invalidates the iterators in m. If the pattern has a group,
    // group 1 is returned, yet the whole match is removed: "x[12]" with the pattern \[(\d+)\]
    // returns "12" and leaves "x".
    std::string result = regex.mark_count() >= 1 ? m.str(1) : m.str(0);
    text.erase(static_cast<size_t>(m.position(0)), static_cast<size_t>(m.length(0)));
    return result;
}

std::optional<std::string> GM::slice_ip(std::string& text, const std::string& pattern) {
    return slice_ip(text, cached(compiled_regex, pattern));
}

void GM::gsub_ip(std::string& text, const std::string& pattern, const std::string& new_value) {
    replace_all(text, cached(regex_cache, pattern), [&](const std::smatch&) { return new_value; });
}

void GM::gsub_ip(std::string& text, const std::string& pattern, const std::function<std::string(int)>& func) {
    // Reads the number from the whole match, not from a group; a match without digits throws.
    replace_all(text, cached(regex_cache, pattern), [&](const std::smatch& m) { return func(first_int(m.str(0))); });
}

void GM::gsub_ip(std::string& text, const std::string& pattern,
                 const std::function<std::string(const std::string&)>& func) {
    replace_all(text, cached(regex_cache, pattern), [&](const std::smatch& m) {
        return func(m.size() > 1 ? m.str(1) : std::string());
    });
}

void GM::gsub_ip(std::string& text, const std::string& pattern, const std::function<std::string(int, int)>& func) {
    replace_all(text, cached(regex_cache, pattern), [&](const std::smatch& m) {
        // A match lacking either group throws, since first_int finds no digits in an empty string.
        return func(first_int(m.size() > 1 ? m.str(1) : std::string()),
                    first_int(m.size() > 2 ? m.str(2) : std::string()));
    });
}

const std::regex& GM::cached(std::map<std::string, std::regex>& cache, const std::string& pattern) {
    auto it = cache.find(pattern);
    // std::map keeps its entries in place as it grows, so the returned reference stays valid when
    // a callback adds further patterns. A malformed pattern throws before anything is stored.
    if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern)).first;
    return it->second;
}

}  // namespace vexlo
