#pragma once
// Sorting layers by name, drawn in the order they are defined (first at the back).
// An unknown name sorts with "Default" and is reported once.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class SortingLayers {
public:
    // Replaces the list; "Default" is added at the front when missing.
    static void define(std::vector<std::string> names);
    static const std::vector<std::string>& names();
    static int order_of(const std::string& name);
    static bool exists(const std::string& name);
    // Changes each time the list is redefined (starts at 1).
    static uint32_t generation();
};

}  // namespace eng
