#pragma once
// Analytics events: assembled and logged, never sent.
#include <string>
#include <utility>
#include <vector>

namespace vexlo {

class AnalitycsManager {
public:
    struct AnalyticsEvent {
        std::string name;
        std::vector<std::pair<std::string, int>> parameters;
    };

    static void RunStarted(int actor_id, int level_id, int difficulty_id, int total_unlock_count);
    static void MainWaveCompleted(int wave_number, int actor_id, int level_id, int difficulty_id,
                                  int total_unlock_count, int enemies_killed_this_wave,
                                  int level_beginning_the_wave, int weapon_level_beginning_the_wave);
    static void WeaponNotChosen(int unique_id);
    static void ClassNotChosen(int unique_id);
    static void WeaponBanished(int unique_id);
    static void ClassBanished(int unique_id);

    // The last event assembled.
    static inline AnalyticsEvent LastEvent;

private:
    static void Dispatch(const AnalyticsEvent& e);
};

}  // namespace vexlo
