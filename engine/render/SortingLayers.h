#pragma once
// Sorting layers by name, drawn in the order they are defined (first at the back).
// An unknown name sorts with "Default" and is reported once. Another name for a layer
// (content authored with other layer names) is declared with alias().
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
    // From now on `name` sorts as the defined layer `layer`.
    static void alias(const std::string& name, const std::string& layer);
    static bool exists(const std::string& name);
    // Changes each time the list is redefined (starts at 1).
    static uint32_t generation();
};

}  // namespace eng
