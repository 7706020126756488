/*
 * Feeds the selection grid with the challenge objects that Ordered has filtered and sorted, and
 * leaves through the title screen's common way back to the main menu.
 */
#include "menus/Screen_Challenges.h"

#include <algorithm>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "menus/TitleScreenLogic.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_Challenges);

void Screen_Challenges::describe(eng::Fields<Screen_Challenges>& f) { describe_icons(f); }

std::vector<IChallengeLockableElement*> Screen_Challenges::Ordered(const std::vector<IChallengeLockableElement*>& source) {
    std::vector<IChallengeLockableElement*> out;
    for (IChallengeLockableElement* e : source)
        if (e && (!e->DebugOnly() || GameLogic::process.DebugMode)) out.push_back(e);
    // An element without a challenge counts as priority 0. Null elements were dropped above, so
    // the pointer can be used unchecked.
    auto priority = [](const IChallengeLockableElement* e) {
        const ChallengeData* c = e->GetLockingChallenge();
        return c ? c->priority_in_challenge_screen : 0;
    };
    // Priorities 2, 0, 2, 1 come out as 0, 1, 2, 2, and the two elements with 2 keep their source
    // order.
    std::stable_sort(out.begin(), out.end(),
                     [&](const IChallengeLockableElement* a, const IChallengeLockableElement* b) { return priority(a) < priority(b); });
    return out;
}

std::vector<IChallengeLockableElement*> Screen_Challenges::get_items_for_button_assignment() {
    return Ordered(ChallengeManager::GetAllChallengeObjects());
}

void Screen_Challenges::OnToTitlePressed() { TitleScreenLogic::CloseToMainMenu(game_object(), TypeName); }

}  // namespace vexlo
