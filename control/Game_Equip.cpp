/*
 * Turns a trait's design record and a level number into costs, effects and purchases. Permanent
 * upgrades keep their level in the player's profile and are bought level by level; the other types
 * are bought once, by name, and gain levels during a run. The refund methods and the effect list
 * read the same level-up entries, so the level has to be bounded by that list before it is used as
 * an index. Methods that go through require_data throw without a record, while the display methods
 * return placeholders.
 */
#include "control/Game_Equip.h"

#include <algorithm>
#include <stdexcept>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/PurchaseList.h"
#include "engine/core/Log.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

namespace {
const std::string kNoData = "Null or Data not set";
// The ownership check and the purchase must both use this list name, or a bought trait would still
// count as unbought.
const std::string kPurchasedClasses = "PurchasedClasses";
}  // namespace

Game_Equip::Game_Equip(std::shared_ptr<const EquipData> d) : data(std::move(d)) {
    if (!data) return;
    level = data->starting_level;
    // The larger value wins, so raising the starting level in the design data also lifts players
    // whose stored level is lower.
    if (is_persistent()) level = std::max(level, GameLogic::profile.upgrade_level(require_data().ID));
}


const EquipData& Game_Equip::require_data() const {
    if (!data) throw std::runtime_error("Null reference: data");
    return *data;
}

bool Game_Equip::is_persistent() const { return data && data->type == EquipData::TraitType::Persistent; }

void Game_Equip::levelup() {
    // Only the step from level 0 stamps the time, so later levels keep the first moment; a trait
    // that starts above 0 is not stamped here.
    if (!is_persistent() && level == 0) time_acquired = GameLogic::run.total_seconds_passed_for_play_f;
    level += 1;
}

int Game_Equip::max_level() const {
    const EquipData& d = require_data();
    int n = static_cast<int>(d.levelup_configuration.size());
    // A class has one level more than its entries, because its first level comes from
    // level1_features: 5 entries give a maximum of 6.
    return d.type == EquipData::TraitType::Class ? n + 1 : n;
}

const EquipData::EquipLevelup* Game_Equip::next_level_config() const {
    const auto& list = require_data().levelup_configuration;
    if (list.empty()) return nullptr;
    // At the top there is no next entry, so the index steps back to the last one. A permanent
    // upgrade with 3 entries reads entry 0 at level 0 and entry 2 at level 3.
    int i = level >= max_level() ? level - 1 : level;
    i = std::clamp(i, 0, static_cast<int>(list.size()) - 1);
    return &list[static_cast<size_t>(i)];
}

int Game_Equip::next_level_cost() const {
    // Callers must test for -1 before spending, since a cost of 0 is a valid free level.
    if (level >= max_level()) return -1;
    const auto* c = next_level_config();
    return c ? c->gold_cost : -1;
}

// The pointers lead into the shared design record, so they are valid only while that record lives.
std::vector<const CharacterUpgradeData*> Game_Equip::effects() const {
    std::vector<const CharacterUpgradeData*> out;
    if (!data) return out;
    const auto& list = data->levelup_configuration;
    const int entries = static_cast<int>(list.size());
    int n;
    if (is_persistent()) {
        n = level;
    } else {
        // These are added even at level 0; the count below is then -1 and the loop over the
        // entries does not run.
        for (const auto& f : data->level1_features) out.push_back(&f);
        n = std::min(level - 1, max_level() - 1);
    }
    // Only a permanent upgrade can get here, since the other types are already capped by
    // max_level. The flag limits the warning to one per instance, however often the effects are
    // asked for.
    if (n > entries) {
        if (!warned_beyond_data_)
            eng::log_warning(ElementName() + ": level " + std::to_string(level) + " is beyond its " +
                             std::to_string(entries) + " level entries; the missing levels add nothing");
        warned_beyond_data_ = true;
        n = entries;
    }
    for (int i = 0; i < n; ++i)
        for (const auto& f : list[static_cast<size_t>(i)].features) out.push_back(&f);
    return out;
}

int Game_Equip::paid_levels() const {
    if (!data) return 0;
    // Levels without an entry are cut off first, then the free ones: starting level 1, level 4 and
    // 3 entries give 3 - 1 = 2 paid levels.
    int top = std::min(level, static_cast<int>(data->levelup_configuration.size()));
    return std::max(0, top - std::max(0, data->starting_level));
}

void Game_Equip::store_level() const { GameLogic::profile.set_upgrade_level(require_data().ID, level); }

void Game_Equip::Respec() {
    // Only bought levels are refunded: the starting levels were free, and levels past
    // the design data were never sold.
    const auto& list = require_data().levelup_configuration;
    // Walks down from the highest paid entry. With starting level 1 and 2 paid levels it refunds
    // entries 2 and 1, and leaves entry 0, which was free.
    for (int paid = paid_levels(); paid > 0; --paid) {
        int entry = std::max(0, data->starting_level) + paid - 1;
        GameLogic::profile.refund(list[static_cast<size_t>(entry)].gold_cost);
    }
    // The minimum keeps a respec from raising a level that is already below the starting one.
    level = std::min(level, std::max(0, data->starting_level));
    store_level();
}

void Game_Equip::Undo() {
    const auto& list = require_data().levelup_configuration;
    if (paid_levels() > 0) {
        // At least one paid level means top is 1 or more, so the index is valid. Level 4 with 3
        // entries refunds entry 2 and drops to level 2, which also removes the level without an
        // entry.
        int top = std::min(level, static_cast<int>(list.size()));
        GameLogic::profile.refund(list[static_cast<size_t>(top - 1)].gold_cost);
        level = top - 1;
    }
    store_level();
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
}

void Game_Equip::ResetForNewScene() {
    if (data) level = data->starting_level;
    time_acquired = -1.0f;
}

std::string Game_Equip::GetUnlockMessage() const {
    using L = LocalizationHelper;
    if (data && data->type == EquipData::TraitType::Class)
        return L::GetLocalization("class_unlock_message", "You have unlocked") + ": " + ElementName();
    if (is_persistent())
        return L::GetLocalization("unlock_unlock_message", "New unlock available") + ": " + ElementName();
    return L::GetLocalization("generic_unlock_message", "You have unlocked") + " " + ElementName();
}

const ChallengeData* Game_Equip::GetLockingChallenge() const { return &require_data().locking_challenge; }

bool Game_Equip::IsUnlocked() const { return ChallengeManager::IsUnlocked(GetLockingChallenge()); }

bool Game_Equip::is_locked() const {
    const ChallengeData* c = GetLockingChallenge();
    // A challenge of type None locks nothing, so ChallengeManager is not asked about it.
    return c && c->type != ChallengeData::Type::None && !ChallengeManager::IsUnlocked(c);
}

bool Game_Equip::is_purchased() const {
    // For a permanent upgrade this means that every level is held, not that one has been bought.
    if (is_persistent()) return level >= max_level();
    return require_data().locking_gold_cost <= 0 || GameLogic::profile.is_purchased(kPurchasedClasses, data->name);
}

bool Game_Equip::is_purchasable() const {
    if (is_persistent()) return level < max_level();
    return require_data().locking_gold_cost > 0 && !is_purchased();
}

int Game_Equip::GetPurchaseCost() const {
    return is_persistent() ? next_level_cost() : require_data().locking_gold_cost;
}

bool Game_Equip::process_purchase() {
    const EquipData& d = require_data();
    if (is_persistent()) {
        int cost = next_level_cost();
        // The spending comes last in the chain, so no gold leaves the profile when the upgrade is
        // locked, at its top or without a price.
        if (is_locked() || level >= max_level() || cost < 0 || !GameLogic::profile.spend(cost)) return false;
        levelup();
        store_level();
        SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
        return true;
    }
    return GameLogic::profile.buy(kPurchasedClasses, d.name, d.locking_gold_cost) != PurchaseList::Result::Failed;
}

int Game_Equip::ElementID() const { return data ? data->ID : -1; }

std::string Game_Equip::ElementName() const {
    if (!data) return kNoData;
    return LocalizationHelper::GetLocalizationSafe(&data->nameLoc, data->name);
}

std::string Game_Equip::ElementDescription() const {
    if (!data) return kNoData;
    return LocalizationHelper::GetLocalizationSafe(&data->descriptionLoc, data->description);
}

eng::Sprite Game_Equip::ElementIcon() const {
    if (!data || data->icon.empty()) return {};
    try {
        // A sprite that cannot be found costs the element its picture, not the whole screen: the
        // exception ends here as a warning.
        return eng::Sprite::named(data->icon);
    } catch (const std::exception& e) {
        eng::log_warning(data->name + ": no icon " + data->icon + " (" + e.what() + ")");
        return {};
    }
}

bool Game_Equip::DebugOnly() const { return data && data->debug_only; }
bool Game_Equip::ComingSoon() const { return data && data->coming_soon; }

}  // namespace vexlo
