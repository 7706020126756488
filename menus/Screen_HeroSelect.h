#pragma once
// The grid of heroes on the title: each hero's short name and picture (black while
// locked, priced or coming soon), its stats, main weapon, traits, best level and
// kills; focus on an owned hero makes it the selected hero. Continue opens the
// level selection, back the main menu.
#include "menus/SelectionScreen.h"

namespace vexlo {

class PlayerLogic;

class Screen_HeroSelect : public eng::ComponentOf<Screen_HeroSelect, SelectionScreen> {
public:
    static constexpr const char* TypeName = "Screen_HeroSelect";
    static void describe(eng::Fields<Screen_HeroSelect>& f);

    bool BuyAllowed() const override { return true; }
    void OnScreenContinuePressed() override;
    void OnScreenBackPressed() override;
    void OnBuyCompleted(IChallengeLockableElement* item) override;

    // The heroes of the catalogue to show, in grid order: unlocked first, then the
    // not purchasable, then by priority and by object name; debug-only heroes only in
    // debug mode.
    static std::vector<PlayerLogic*> Ordered(const std::vector<PlayerLogic*>& catalogue);
    // "xLevelReached": best level with its cup at the target level, and kills.
    static std::string LevelReachedText(const PlayerLogic& hero);

protected:
    std::vector<IChallengeLockableElement*> get_items_for_button_assignment() override;
    IChallengeLockableElement* perform_special_selection_after_activation() override;
    void update_button(eng::ui::Button& button, IChallengeLockableElement* element) override;
    void Refresh_Selection_Changed() override;
    std::string GetNameForPreview(IChallengeLockableElement& e) const override;
};

}  // namespace vexlo
