#pragma once
// The general random stream (seeded from the clock at start-up) and small
// integer-range, conversion and text utilities.
#include <any>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/NumberFormat.h"
#include "foundations/Random.h"

namespace vexlo {

// Integers from first to last, both included, produced one at a time.
class IntSequence {
public:
    class iterator {
    public:
        using value_type = int32_t;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(int64_t v) : v_(v) {}
        int32_t operator*() const { return static_cast<int32_t>(v_); }
        iterator& operator++() { ++v_; return *this; }
        void operator++(int) { ++v_; }
        bool operator==(const iterator& o) const { return v_ == o.v_; }
    private:
        int64_t v_ = 0;
    };
    IntSequence(int64_t first, int64_t end, std::function<void()> on_start = {})
        : first_(first), end_(end), on_start_(std::move(on_start)) {}
    // Each call starts an independent walk.
    iterator begin() const {
        if (on_start_) on_start_();
        return {first_};
    }
    iterator end() const { return {end_ < first_ ? first_ : end_}; }
private:
    int64_t first_, end_;
    std::function<void()> on_start_;
};

class GM {
public:
    GM() = delete;

    // Replaces the general stream with a new generator seeded with randomseed.
    static void init(int32_t randomseed) { _rangen.emplace(randomseed); }
    // The seed taken at start-up: local date and time in 100 ns ticks (from year 1),
    // modulo 2147483647.
    static int32_t clock_seed();
    // The general stream; throws std::logic_error before init.
    static Random& rangen();
    static bool initialised() { return _rangen.has_value(); }

    static double randDouble() { return rangen().NextDouble(); }
    static float rand() { return static_cast<float>(rangen().NextDouble()); }
    // [0, maxvalue); the tag is not used.
    static int32_t rand(int32_t maxvalue, std::string_view tag) {
        (void)tag;
        return rangen().Next(maxvalue);
    }
    // [v1, v2).
    static int32_t rand(int32_t v1, int32_t v2) { return rangen().Next(v1, v2); }
    static float rand(float v1, float v2) { return (v2 - v1) * rand() + v1; }

    // start .. end - 1; throws std::invalid_argument when end < start.
    static std::vector<int32_t> From_To(int32_t start, int32_t end);
    // inclusive_start .. inclusive_end, lazily; the walk throws when end < start.
    static IntSequence FromTo(int32_t inclusive_start, int32_t inclusive_end);

    // Value conversions of a boxed value: a held shared_ptr stands for an object of a class type.
    static bool to_bool(const std::any& o);
    static int32_t to_int(const std::any& o);

    // Composite formatting of text ({0}, {1:0.#}, ...) with the arguments.
    static std::string sprintf(const std::string& text, const std::vector<FormatArg>& arguments) {
        return NumberFormat::Composite(text, arguments);
    }
    // Segments of p1 between occurrences of p2, empty segments dropped.
    static std::vector<std::string> split(const std::string& p1, const std::string& p2);
    // `end` characters beginning at `start`.
    static std::string slice(const std::string& text, int start, int end);
    // The first match of pattern; absent when it is empty.
    static std::optional<std::string> slice(const std::string& text, const std::string& pattern);
    // Removes the first match from text and returns its first group (or the whole match).
    static std::optional<std::string> slice_ip(std::string& text, const std::regex& regex);
    static std::optional<std::string> slice_ip(std::string& text, const std::string& pattern);
    static void gsub_ip(std::string& text, const std::string& pattern, const std::string& new_value);
    static void gsub_ip(std::string& text, const std::string& pattern, const std::function<std::string(int)>& func);
    static void gsub_ip(std::string& text, const std::string& pattern,
                        const std::function<std::string(const std::string&)>& func);
    static void gsub_ip(std::string& text, const std::string& pattern,
                        const std::function<std::string(int, int)>& func);

    static inline std::optional<Random> _rangen;

private:
    static const std::regex& cached(std::map<std::string, std::regex>& cache, const std::string& pattern);
    static inline std::map<std::string, std::regex> compiled_regex;
    static inline std::map<std::string, std::regex> regex_cache;
};

}  // namespace vexlo
