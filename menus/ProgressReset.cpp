/*
 * Resets progress in a fixed order, with the refunds first and the save last so that the file
 * holds the final state.
 */
#include "menus/ProgressReset.h"

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

void ProgressReset::Run(bool take_gold) {
    if (GameLogic::profile.game_unlocks)
        for (const auto& g : *GameLogic::profile.game_unlocks)
            if (g) eng::safe_call("upgrade refund", [&] { g->Respec(); });
    Statistics::ResetAllChallengesAndPurchases();
    // Taken after the refunds so that they are included: with 120 gold by then, the change is
    // -120.
    if (take_gold) GameLogic::profile.change_gold(-GameLogic::profile.gold);
    Statistics::UpdateEverySecond();
    ChallengeManager::UpdateEverySecond();
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

}  // namespace vexlo
