#pragma once
// A counter per key. It has no stored form: in JSON it is an empty object.
#include <cstdint>
#include <map>

#include <nlohmann/json.hpp>

namespace vexlo {

template <class T>
class CountingList : public std::map<T, int32_t> {
public:
    CountingList() = default;
    using std::map<T, int32_t>::map;

    // The count for s (0 when absent) plus 1, stored and returned.
    int32_t Increase(const T& s) { return ++(*this)[s]; }
    // The count for s (0 when absent) minus 1, stored and returned; the entry stays at 0 and below.
    int32_t Decrease(const T& s) { return --(*this)[s]; }
};

template <class T>
void to_json(nlohmann::json& j, const CountingList<T>&) {
    j = nlohmann::json::object();
}
template <class T>
void from_json(const nlohmann::json&, CountingList<T>&) {}

}  // namespace vexlo
