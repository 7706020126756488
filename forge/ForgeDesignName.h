#pragma once
// The name a duplicated design takes: its own name with the first free "(n)" of its
// archetype's list at the end, counting on from a number the name already ends with
// ("Laser" -> "Laser(1)", "Laser(2)" -> "Laser(3)"). Names are plain text of at most
// MaxLength characters (code points).
#include <cstddef>
#include <string>
#include <vector>

namespace vexlo {

class ForgeDesignName {
public:
    static constexpr size_t MaxLength = 32;

    // The name with every "<" and ">" and control character taken out (names never
    // carry markup), cut to MaxLength code points.
    static std::string Plain(const std::string& name);
    // The unique name for a copy of `name` among `taken` (the archetype's designs, the
    // base design not included).
    static std::string assignUniqueName(const std::string& name, const std::vector<std::string>& taken);
};

}  // namespace vexlo
