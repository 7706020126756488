#pragma once
// Small helpers over integers, arrays and sequences.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "foundations/GM.h"
#include "foundations/NumberFormat.h"

namespace vexlo {

class ZqExtensions {
public:
    ZqExtensions() = delete;

    // False for an absent or empty array.
    static bool Contains(const std::vector<int32_t>* values, int32_t value);
    static bool Contains(const std::vector<int32_t>& values, int32_t value) { return Contains(&values, value); }

    // Calls action max times (with the index when it takes one); nothing when max <= 0.
    template <class F>
    static void Times(int32_t max, F&& action) {
        for (int32_t i = 0; i < max; ++i) {
            if constexpr (std::is_invocable_v<F&, int32_t>)
                action(i);
            else
                action();
        }
    }
    // Calls func(i) for i = 0, 1, ... and stops after the first call that returns true.
    template <class F>
    static void Times_Breakable(int32_t max, F&& func) {
        for (int32_t i = 0; i < max; ++i)
            if (func(i)) return;
    }
    // The integers 0 .. max - 1, lazily.
    static IntSequence Times(int32_t max) { return IntSequence(0, max > 0 ? max : 0); }

    // other when one is -1, else one.
    static int32_t Or(int32_t one, int32_t other) { return one == -1 ? other : one; }
    // one unless it is absent (null or empty optional), then other.
    template <class T>
    static T Or(const T& one, const T& other) {
        if constexpr (std::is_same_v<T, std::string>)
            return one;
        else if constexpr (std::is_pointer_v<T> || std::is_null_pointer_v<T>)
            return one ? one : other;
        else if constexpr (requires { one.has_value(); })
            return one.has_value() ? one : other;
        else if constexpr (requires { one == nullptr; })
            return one == nullptr ? other : one;
        else
            return one;
    }

    static bool empty(const std::string* s) { return !s || s->empty(); }
    static bool empty(const std::string& s) { return s.empty(); }

    // Reads "{r,g,b,a}" with four integers 0-255. Throws std::out_of_range for fewer
    // than four fields, std::invalid_argument for a field that is no number and
    // std::overflow_error for one outside 0-255.
    static eng::Color Parse(const eng::Color& color, const std::string& value);

    // Ascending, in place (quicksort, first element of each range as pivot).
    static void SortQuick(std::vector<int32_t>& arr);

    // length entries from index; throws std::invalid_argument outside data.
    template <class T>
    static std::vector<T> SubArray(const std::vector<T>& data, int32_t index, int32_t length) {
        if (index < 0 || length < 0 || static_cast<size_t>(index) + static_cast<size_t>(length) > data.size())
            throw std::invalid_argument("SubArray: the range lies outside the array");
        return std::vector<T>(data.begin() + index, data.begin() + index + length);
    }

    // "[count]{a,b,c}]"; absent entries read "NULL".
    template <class T>
    static std::string ArrayToString(const std::vector<T>& arr) {
        std::string joined;
        for (size_t i = 0; i < arr.size(); ++i) {
            if (i) joined += ',';
            joined += text_of(arr[i]);
        }
        return NumberFormat::Composite("[{0}]{{{1}}}]", {arr.size(), joined});
    }

    // The element with the greatest (smallest) key; the later one on equal keys.
    // Throws std::invalid_argument for an empty sequence.
    template <class T, class F>
    static T GetMax(const std::vector<T>& data, F f) {
        if (data.empty()) throw std::invalid_argument("Sequence contains no elements");
        size_t best = 0;
        auto key = f(data[0]);
        for (size_t i = 1; i < data.size(); ++i) {
            auto k = f(data[i]);
            if (!(k < key)) {
                key = k;
                best = i;
            }
        }
        return data[best];
    }
    template <class T, class F>
    static T GetMin(const std::vector<T>& data, F f) {
        if (data.empty()) throw std::invalid_argument("Sequence contains no elements");
        size_t best = 0;
        auto key = f(data[0]);
        for (size_t i = 1; i < data.size(); ++i) {
            auto k = f(data[i]);
            if (!(key < k)) {
                key = k;
                best = i;
            }
        }
        return data[best];
    }

    // An entry drawn from the general stream; throws std::out_of_range when empty.
    template <class T>
    static const T& sample(const std::vector<T>& array) {
        const int32_t i = GM::rand(static_cast<int32_t>(array.size()), "sample");
        return array.at(static_cast<size_t>(i));
    }

private:
    static std::string text_of(const std::string& s) { return s; }
    static std::string text_of(const char* s) { return s ? s : "NULL"; }
    template <class T>
    static std::string text_of(const T& v) {
        if constexpr (std::is_arithmetic_v<T>)
            return NumberFormat::ToString(v);
        else if constexpr (std::is_pointer_v<T> || requires { v == nullptr; })
            return v == nullptr ? "NULL" : text_of(*v);
        else if constexpr (requires { v.has_value(); })
            return v.has_value() ? text_of(*v) : "NULL";
        else
            return v.ToString();
    }
};

}  // namespace vexlo
