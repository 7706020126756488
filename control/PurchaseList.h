#pragma once
// The stored text of a list of elements bought once with gold: ",#Name#" appended per
// purchase. An element is in the list only when its whole delimited entry is there, so
// owning "Fireball" never makes "Fire" owned. The profile stores the lists.
#include <string>

namespace vexlo {

class PurchaseList {
public:
    enum class Result { Failed = 0, Bought = 1, AlreadyOwned = 2 };

    // The entry the list carries for a name: "#" + name + "#".
    static std::string Entry(const std::string& name);
    // Whether the stored text holds the entry of the name.
    static bool Contains(const std::string& list, const std::string& name);
    // The list with the name's entry appended.
    static std::string Append(const std::string& list, const std::string& name);
};

}  // namespace vexlo
