#pragma once
// A stored preference: a string, a 32-bit integer or a 32-bit float.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace eng {

using PrefsValue = std::variant<std::string, int32_t, float>;
// One stored key and value; never changed once made, so a write can share it.
struct PrefsEntry {
    std::string key;
    PrefsValue value;
};
// Every entry of a store, in key order, for a write: copying it copies no text.
using PrefsSnapshot = std::vector<std::shared_ptr<const PrefsEntry>>;

}  // namespace eng
