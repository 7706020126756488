#include "control/PurchaseList.h"

#include "control/GameLogic.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

std::string PurchaseList::Entry(const std::string& name) { return "#" + name + "#"; }

bool PurchaseList::Contains(const std::string& list, const std::string& name) {
    return list.find(Entry(name)) != std::string::npos;
}

bool PurchaseList::IsPurchased(const std::string& key, const std::string& name) {
    return Contains(SaveSystem::GetString(key, ""), name);
}

PurchaseList::Result PurchaseList::Buy(const std::string& key, const std::string& name, int cost) {
    std::string list = SaveSystem::GetString(key, "");
    if (Contains(list, name)) return Result::AlreadyOwned;
    if (GameLogic::profile.gold < static_cast<float>(cost)) return Result::Failed;
    GameLogic::change_gold(-static_cast<float>(cost));
    SaveSystem::SetString(key, list + "," + Entry(name));
    return Result::Bought;
}

}  // namespace vexlo
