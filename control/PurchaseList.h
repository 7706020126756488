#pragma once
// The stored list of elements bought once with gold: ",#Name#" appended per purchase.
// An element is in the list only when its whole delimited entry is there, so owning
// "Fireball" never makes "Fire" owned.
#include <string>

namespace vexlo {

class PurchaseList {
public:
    enum class Result { Failed = 0, Bought = 1, AlreadyOwned = 2 };

    // The entry the list carries for a name: "#" + name + "#".
    static std::string Entry(const std::string& name);
    // Whether the stored text holds the entry of the name.
    static bool Contains(const std::string& list, const std::string& name);
    // Whether the list stored under key holds the name.
    static bool IsPurchased(const std::string& key, const std::string& name);
    // Buys the name for cost gold: an owned name costs nothing and reports AlreadyOwned;
    // gold below cost fails and changes nothing; else the gold is taken and the entry
    // appended. No save beyond the gold change's.
    static Result Buy(const std::string& key, const std::string& name, int cost);
};

}  // namespace vexlo
