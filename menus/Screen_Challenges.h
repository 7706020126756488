#pragma once
// The title's list of everything a challenge unlocks (heroes, levels, weapons,
// classes, upgrades) in one grid, by the challenges' screen priority; the panel shows
// each one's challenge and progress. It picks nothing and sells nothing; back returns
// to the main menu.
#include "menus/SelectionScreen.h"

namespace vexlo {

class Screen_Challenges : public eng::ComponentOf<Screen_Challenges, SelectionScreen> {
public:
    static constexpr const char* TypeName = "Screen_Challenges";
    static void describe(eng::Fields<Screen_Challenges>& f);

    bool BuyAllowed() const override { return false; }
    void OnBuyCompleted(IChallengeLockableElement*) override {}
    void OnScreenBackPressed() override { OnToTitlePressed(); }
    // Hides the list and shows the main menu with "Play Button" selected.
    void OnToTitlePressed();

    // The elements in list order: stably by their challenge's screen priority (so the
    // still-locked ones, which come first in the source, lead among equals); debug-only
    // ones only in debug mode.
    static std::vector<IChallengeLockableElement*> Ordered(const std::vector<IChallengeLockableElement*>& source);

protected:
    std::vector<IChallengeLockableElement*> get_items_for_button_assignment() override;
};

}  // namespace vexlo
