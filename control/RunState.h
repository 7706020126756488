#pragma once
// The run: state that every scene hand-over starts afresh (return to the title, a
// resumed saved run and a forge preview included).
#include <vector>

#include "control/FixedUpdateRounds.h"
#include "engine/core/GameObject.h"

namespace vexlo {

struct RunState {
    // The hero object of the current scene.
    eng::Ref<eng::GameObject> Player;
    // The run is paused: the fixed step only counts.
    bool Paused = false;
    // The last unpaused fixed step of the run, and each cycle's index and round.
    int frame_index = -1;
    int slow3_update_index = 0;
    FixedUpdate3Rounds slow3_update_round = FixedUpdate3Rounds::Base;
    int slow6_update_index = 0;
    FixedUpdate6Rounds slow6_update_round = FixedUpdate6Rounds::Base;
    int slow12_update_index = 0;
    FixedUpdate12Rounds slow12_update_round = FixedUpdate12Rounds::Base;
    int slow_second_update_index = 0;
    FixedUpdateRounds slow_second_update_round = FixedUpdateRounds::Base;
    // Game seconds and minutes of the run (set both through GameLogic::set_secondi_passati).
    int secondi_passati = -1;
    int minuti_passati = 0;
    // Seconds of unpaused play: the sum of the gameplay step lengths.
    float total_seconds_passed_for_play_f = 0.0f;
    // HUD refresh requests, cleared by the HUD.
    bool ui_gold_dirty = true, ui_exp_dirty = true, ui_weapon_dirty = true, ui_equip_dirty = true, ui_any_dirty = true;
    // The victory sequence has begun: no spawning, no hero damage, no pause.
    bool victory_begun = false;
    // Ids banished from level-up offers in this run.
    std::vector<int> banished_weapon_ids;
    std::vector<int> banished_class_ids;
};

}  // namespace vexlo
