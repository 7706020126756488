#pragma once
// The headless player of vexlo-sim --autoplay: a stick that walks away from the enemies
// near the hero, to the chests and to the enemies that carry one, the card it takes from
// an offer, and the death panel it reads and leaves. It plays through the game's own
// input and buttons, as a player would.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Math.h"

namespace eng {
class Engine;
class GameObject;
}  // namespace eng

namespace vexlo {

class DropSet;
class EnemyLogic;
class LevelSettings;
class LevelupScreen;

class Autopilot {
public:
    // The stick for this frame: a unit direction, or zero when nothing pulls or pushes.
    eng::Vec2 stick() const;
    // In a weapon offer, while the hero holds fewer than three weapons, the first weapon
    // it does not hold yet, as a player builds a set; else the first card.
    int card(const LevelupScreen& offer) const;
    // Continues from the death panel once it has finished opening.
    void continue_after_death(eng::Engine& engine) const;
    // An open offer whose cards take clicks, or none. The level's offer screens are found
    // once per level and held by handle, not searched for every frame.
    LevelupScreen* open_offer(eng::Engine& engine);

    // The chest nearest to `at` among the level's drops (chests carry an off-screen arrow).
    static const eng::GameObject* nearest_chest(const LevelSettings& level, eng::Vec2 at);
    // An enemy whose every drop is a weapon chest, dropped on every death: worth hunting.
    // What its drop set holds is worked out once per set (drop sets don't change during
    // a run).
    bool carries_chest(const EnemyLogic& enemy) const;
    // A set with drops, every one a weapon chest.
    static bool only_chests(const DropSet& set);

private:
    struct ChestSet {
        std::weak_ptr<const DropSet> set;  // a freed set's address may come back for another
        bool only_chests = false;
    };
    mutable std::unordered_map<const DropSet*, ChestSet> chest_sets_;
    eng::Ref<LevelSettings> screens_of_;
    std::vector<eng::Ref<LevelupScreen>> screens_;
    uint64_t searched_at_ = 0;
};

}  // namespace vexlo
