#pragma once
// The player's profile in memory: what is loaded from the save file and kept across
// runs (selections, gold, permanent upgrades and classes, unlock notices). Gold,
// purchases, permanent upgrade levels and unlock flags change only through the
// operations below, which store them through the save facade.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/PurchaseList.h"
#include "engine/core/Event.h"

namespace vexlo {

class Game_Equip;
class IChallengeLockableElement;

struct ProfileState {
    static constexpr float MaxGold = 999999.0f;
    static constexpr const char* GoldKey = "Persistent_PlayerGold";
    // The gold changed (old value, new value).
    static inline eng::Event<float, float> gold_changed;

    // The chosen hero's unique_id and level scene (stored through GameLogic's setters).
    int selected_hero_id = -1;
    std::string selected_level_name;
    float gold = 0.0f;
    // Whether any unlock notice was raised, and the elements announced as unlocked
    // (for the end-of-run summary and the title screen).
    bool some_challenges_completed = false;
    std::vector<IChallengeLockableElement*> challenges_completed;
    // Permanent upgrades (none until the challenge registration builds them), the same
    // by priority then id, and the classes.
    std::optional<std::vector<std::shared_ptr<Game_Equip>>> game_unlocks;
    std::vector<std::shared_ptr<Game_Equip>> game_unlocks_sorted;
    std::vector<std::shared_ptr<Game_Equip>> game_classes;
    // Map objects recorded permanently.
    std::vector<std::string> listMapSavedObjects;

    // Reads the stored gold (clamped to 0..MaxGold).
    void load_gold();
    // The one way gold changes: capped at MaxGold, stored whole, saved in game, and
    // gold_changed raised. No change, no store and no event.
    void change_gold(float change);
    // Takes cost gold when there is that much; else changes nothing.
    bool spend(int cost);
    // Gives back gold paid before.
    void refund(int amount);

    // The lists of elements bought once ("PurchasedLevels", "PurchasedClasses", ...).
    bool is_purchased(const std::string& list, const std::string& name) const;
    // An owned name costs nothing; gold below cost fails and changes nothing; else the
    // gold is spent and the name appended to the list.
    PurchaseList::Result buy(const std::string& list, const std::string& name, int cost);

    // Permanent upgrade levels by element id, stored as "Persistent_" + the id with at
    // least three digits.
    static std::string UpgradeKey(int id);
    int upgrade_level(int id) const;
    void set_upgrade_level(int id, int level);

    // Achievement unlock flags by key; unlock returns whether the flag was newly set.
    bool is_unlocked(const std::string& flag) const;
    bool unlock(const std::string& flag);

    // Forgets the hero, level and class purchases and the achievement unlock flags.
    void reset_purchases_and_unlocks();
};

}  // namespace vexlo
