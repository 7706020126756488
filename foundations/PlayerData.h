#pragma once
// A hero definition in record form. The running hero takes its stats from its own
// component; this record is carried for the design tools and the catalogue.
//
// JSON (in a "heroes" section of data/database/): every field optional, e.g.
//   {"gameplayName": "Brannoc", "gameplaySprite": "heroes/brannoc_0", "starting_weapon": "Weapon_Bolt",
//    "hero_traits": [ {effect} ], "equipdata_override_level": {"101": 1},
//    "waepondata_override_level": {"Weapon_Bolt": 2}, "max_hp": 1200, "movement_speed": 9.5}
// Templates (starting_weapon, scia, armi_sbloccabili) and sprites are held by name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundations/CharacterUpgradeData.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

class PlayerData {
public:
    // A sprite animation as authored: frames by sprite name.
    struct Animation {
        std::string name;
        std::vector<std::string> sprites;
        float frames_per_second = 12.0f;
        std::string mode = "ABCBA_PingPong";
        bool random_start_frame = false;
    };
    static Animation named(const char* n) {
        Animation a;
        a.name = n;
        return a;
    }

    std::string gameplayName = "Rose";
    std::string gameplayDescription = "Rose is a knight, and the knight is Rose.";
    std::string gameplaySprite;
    std::string starting_weapon;
    std::vector<CharacterUpgradeData> hero_traits;
    // Start levels of classes, by the class's ID.
    std::map<int32_t, int32_t> equipdata_override_level;
    // Start levels of weapons, by template name.
    std::map<std::string, int32_t> waepondata_override_level;
    Animation idle_animation = named("Idle");
    Animation move_animation = named("Move");
    int32_t max_hp = 1000;  // tenths of a hit point
    int32_t armor = 0;
    int32_t weapon_slots = 6;
    int32_t equip_slots = 6;
    float exp_multiplier = 1.0f;
    float gold_multiplier = 1.0f;
    float heal_multiplier = 1.0f;
    float movement_speed = 10.0f;  // tiles per second
    float hp_regen = 0.0f;         // hit points per second
    int32_t numero_oggetti_scia = 4;
    std::string scia;
    std::vector<std::string> armi_sbloccabili;
    int32_t next_exp = 10;
    float luck = 100.0f;  // per cent
    float pickup_range = 1.0f;
    float levelup_experience_multiplier = 1.0f;
    int32_t levelup_experience_add = 10;

    static PlayerData FromJson(const DesignDataReader& r);
};

}  // namespace vexlo
