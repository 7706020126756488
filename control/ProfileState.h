#pragma once
// The player's profile in memory: what is loaded from the save file and kept across
// runs (selections, gold, permanent upgrades and classes, unlock notices).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexlo {

class Game_Equip;
class IChallengeLockableElement;

struct ProfileState {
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
};

}  // namespace vexlo
