#pragma once
// A stored preference: a string, a 32-bit integer or a 32-bit float.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

using PrefsValue = std::variant<std::string, int32_t, float>;
// Every value of a store, copied for a write.
using PrefsSnapshot = std::vector<std::pair<std::string, PrefsValue>>;

}  // namespace eng
