#pragma once
// The grid of levels on the title: victories or the highest wave on each owned
// level's button; focus on an owned level makes it the selected level. Continue
// loads the level's scene, back reopens the hero selection.
#include "menus/SelectionScreen.h"

namespace vexlo {

class LevelSettings;

class Screen_LevelSelect : public eng::ComponentOf<Screen_LevelSelect, SelectionScreen> {
public:
    static constexpr const char* TypeName = "Screen_LevelSelect";
    static void describe(eng::Fields<Screen_LevelSelect>& f);

    bool BuyAllowed() const override { return true; }
    void OnScreenContinuePressed() override;
    void OnScreenBackPressed() override;

    // The levels to show by priority, then object name (stable); debug-only levels
    // only in debug mode.
    static std::vector<LevelSettings*> Ordered(const std::vector<LevelSettings*>& levels);

protected:
    std::vector<IChallengeLockableElement*> get_items_for_button_assignment() override;
    IChallengeLockableElement* perform_special_selection_after_activation() override;
    void update_button(eng::ui::Button& button, IChallengeLockableElement* element) override;
    void Refresh_Selection_Changed() override;

private:
    // Moves the bottom of the button's "xText" to make room for the wave bar.
    static void set_text_bottom(eng::GameObject& go, float bottom);
};

}  // namespace vexlo
