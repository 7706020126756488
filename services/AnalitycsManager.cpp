#include "services/AnalitycsManager.h"

#include "engine/core/Log.h"

namespace vexlo {

void AnalitycsManager::Dispatch(const AnalyticsEvent& e) {
    LastEvent = e;
    std::string line = "Analytics event " + e.name;
    for (auto& [k, v] : e.parameters) line += " " + k + "=" + std::to_string(v);
    eng::log_info(line);
    // No analytics service: nothing is sent.
}

void AnalitycsManager::RunStarted(int actor_id, int level_id, int difficulty_id, int total_unlock_count) {
    Dispatch({"runStarted1",
              {{"actor_id", actor_id},
               {"level_id", level_id},
               {"difficulty_id", difficulty_id},
               {"total_unlock_count", total_unlock_count}}});
}

void AnalitycsManager::MainWaveCompleted(int wave_number, int actor_id, int level_id, int difficulty_id,
                                         int total_unlock_count, int enemies_killed_this_wave,
                                         int level_beginning_the_wave, int weapon_level_beginning_the_wave) {
    Dispatch({"mainWaveCompleted0",
              {{"wave_number", wave_number},
               {"actor_id", actor_id},
               {"level_id", level_id},
               {"difficulty_id", difficulty_id},
               {"total_unlock_count", total_unlock_count},
               {"enemies_killed_this_wave", enemies_killed_this_wave},
               {"level_beginning_the_wave", level_beginning_the_wave},
               {"weapon_level_beginning_the_wave", weapon_level_beginning_the_wave}}});
}

void AnalitycsManager::WeaponNotChosen(int unique_id) { Dispatch({"weaponNotChosen", {{"unique_id", unique_id}}}); }
void AnalitycsManager::ClassNotChosen(int unique_id) { Dispatch({"classNotChosen", {{"unique_id", unique_id}}}); }
void AnalitycsManager::WeaponBanished(int unique_id) { Dispatch({"weaponBanished", {{"unique_id", unique_id}}}); }
void AnalitycsManager::ClassBanished(int unique_id) { Dispatch({"classBanished", {{"unique_id", unique_id}}}); }

}  // namespace vexlo
