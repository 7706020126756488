/*
 * Keeps the profile's gold, purchases, upgrade levels and unlock flags in step with the save
 * store. Gold lives in memory and is written out by change_gold, which spend, refund and buy all
 * go through. The other values have no copy here: each query reads the store again, so a written
 * value shows at once.
 */
#include "control/ProfileState.h"

#include <algorithm>
#include <cmath>

#include "control/GameLogic.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {
// A list or flag not named here survives the reset, as do gold and upgrade levels.
const char* const kResetLists[] = {"PurchasedHeroes", "PurchasedLevels", "PurchasedClasses"};
const char* const kResetFlags[] = {"DorvinAchievementUnlocked", "SundrelaAchievementUnlocked"};
}  // namespace

void ProfileState::load_gold() {
    gold = static_cast<float>(std::clamp(SaveSystem::GetInt(GoldKey, 0), 0, static_cast<int>(MaxGold)));
}

void ProfileState::change_gold(float change) {
    if (change == 0.0f) return;
    const float old = gold;
    gold = std::min(gold + change, MaxGold);
    GameLogic::run.ui_gold_dirty = true;
    GameLogic::run.ui_any_dirty = true;
    // Only the whole part is stored: 10.7 stays 10.7 in memory but loads as 10 next time.
    SaveSystem::SetInt(GoldKey, static_cast<int>(std::trunc(gold)));
    SaveSystem::Save(SaveSystem::UrgencyMode::DelayedInGame);
    gold_changed(old, gold);
}

bool ProfileState::spend(int cost) {
    if (gold < static_cast<float>(cost)) return false;
    change_gold(-static_cast<float>(cost));
    return true;
}

void ProfileState::refund(int amount) { change_gold(static_cast<float>(amount)); }

bool ProfileState::is_purchased(const std::string& list, const std::string& name) const {
    return PurchaseList::Contains(SaveSystem::GetString(list, ""), name);
}

PurchaseList::Result ProfileState::buy(const std::string& list, const std::string& name, int cost) {
    const std::string stored = SaveSystem::GetString(list, "");
    // Ownership is checked before spending, so a repeated purchase is not charged, and the name is
    // added only once the gold is taken.
    if (PurchaseList::Contains(stored, name)) return PurchaseList::Result::AlreadyOwned;
    if (!spend(cost)) return PurchaseList::Result::Failed;
    SaveSystem::SetString(list, PurchaseList::Append(stored, name));
    return PurchaseList::Result::Bought;
}

// Id 7 gives "Persistent_007" and 1234 gives "Persistent_1234".
std::string ProfileState::UpgradeKey(int id) { return "Persistent_" + NumberFormat::Format(id, "000"); }

int ProfileState::upgrade_level(int id) const { return SaveSystem::GetInt(UpgradeKey(id), 0); }

void ProfileState::set_upgrade_level(int id, int level) { SaveSystem::SetInt(UpgradeKey(id), level); }

bool ProfileState::is_unlocked(const std::string& flag) const { return SaveSystem::GetBoolean(flag, false); }

bool ProfileState::unlock(const std::string& flag) {
    if (is_unlocked(flag)) return false;
    SaveSystem::SetBoolean(flag, true);
    return true;
}

void ProfileState::reset_purchases_and_unlocks() {
    for (const char* list : kResetLists) SaveSystem::SetString(list, "");
    for (const char* flag : kResetFlags) SaveSystem::SetBoolean(flag, false);
}

}  // namespace vexlo
