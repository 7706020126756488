/*
 * Treats the list as plain text without parsing: appending A to an empty list gives ",#A#", where
 * a substring search finds "#A#".
 */
#include "control/PurchaseList.h"

namespace vexlo {

std::string PurchaseList::Entry(const std::string& name) { return "#" + name + "#"; }

bool PurchaseList::Contains(const std::string& list, const std::string& name) {
    return list.find(Entry(name)) != std::string::npos;
}

std::string PurchaseList::Append(const std::string& list, const std::string& name) { return list + "," + Entry(name); }

}  // namespace vexlo
