#pragma once
// The hero's experience and level-ups: the level reached, the availability of weapons
// and classes, the class and weapon offers (taken at once when no screen listens), the
// treasure's draw, and gaining, levelling and removing weapons.
#include <vector>

#include "actors/PlayerLogic.h"
#include "engine/core/GameObject.h"

namespace vexlo {

class Game_Equip;
class WeaponController;

class PlayerLevelup {
public:
    static void check_xp(PlayerLogic& p);
    static void level_up_classi(PlayerLogic& p);
    static void level_up_weapon(PlayerLogic& p);
    static void refresh_equipment_availability_and_levelups(PlayerLogic& p);
    static PlayerLogic::ClassOffer class_offer(const PlayerLogic& p);
    static PlayerLogic::WeaponOffer weapon_offer(const PlayerLogic& p, int draw);
    static void show_classi_levelup_screen(PlayerLogic& p);
    static void show_weapon_levelup_screen(PlayerLogic& p);
    static std::vector<eng::GameObject*> weapons_selected_for_treasure(PlayerLogic& p, int value);
    static eng::GameObject* gain_or_levelup_weapon(PlayerLogic& p, eng::GameObject* arma_da_ottenere);
    static void levelup_class(PlayerLogic& p, Game_Equip& g);
    static std::vector<WeaponController*> all_weapons(const PlayerLogic& p);
    static void setWeaponLevel(PlayerLogic& p, WeaponController& weapon, int new_level);
    static void removeWeapon(PlayerLogic& p, WeaponController& weapon);
    static void setup_weapons(PlayerLogic& p);
};

}  // namespace vexlo
