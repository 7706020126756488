#pragma once
// One prize of a level-up offer: a class of the run, a weapon (an owned one or a
// template), or a pickup template from the level's fallback prizes.
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace vexlo {

class CollectibleLogic;
class Game_Equip;
class WeaponController;

class LevelupPrize {
public:
    std::shared_ptr<Game_Equip> equip;
    eng::Ref<CollectibleLogic> collectible;

    eng::GameObject* weapon_go() const;
    WeaponController* weapon_controller() const;
    void set_weapon_go(eng::GameObject* go);

    bool is_class() const { return equip != nullptr; }
    bool is_weapon() const;
    bool is_pickup() const;

    // "Name LvN" with the level it goes to.
    std::string title() const;
    std::string name() const;
    int level() const;
    bool is_new() const;
    // What the next level brings, or the weapon's description when it is not owned.
    std::string description() const;
    eng::Sprite icon() const;
    // The class data's or the weapon's id; -1 for a pickup.
    int id() const;

private:
    eng::Ref<eng::GameObject> weapon_go_;
    eng::Ref<WeaponController> weapon_controller_;
};

}  // namespace vexlo
