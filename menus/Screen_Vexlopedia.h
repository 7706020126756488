#pragma once
// The title's encyclopedia: every weapon and every class in two grids of pre-placed
// buttons ("xGridButton ..." under "xWeaponButtonGrid" and "xClassButtonGrid"),
// locked entries first, and the selected entry in the description panel. Nothing is
// sold here; back returns to the main menu. The forge's archetype weapons (ids 15 to
// 17) show their archetype's base design.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "menus/ElementRef.h"
#include "menus/MenuActions.h"

namespace eng::ui {
class Button;
}

namespace vexlo {

class DescriptionPanel;
class WeaponController;

class Screen_Vexlopedia : public eng::ComponentOf<Screen_Vexlopedia> {
public:
    static constexpr const char* TypeName = "Screen_Vexlopedia";
    static void describe(eng::Fields<Screen_Vexlopedia>& f);

    eng::Sprite lock_icon;

    Screen_Vexlopedia();
    Screen_Vexlopedia(const Screen_Vexlopedia& o);
    ~Screen_Vexlopedia() override;

    void ActivateFromOtherScreen(const std::string& button_to_select);
    void OnToTitlePressed();
    // A click on the index-th filled button of the weapon grid (armi) or the class grid.
    void OnButtonPressed(bool armi, int index);
    void Select_Element(IChallengeLockableElement* entry);
    void update_button(IChallengeLockableElement* entry);

    // What the screen shows for an entry: the base design for a forge archetype
    // weapon (nullptr while it has none), else the entry itself.
    static IChallengeLockableElement* shown_element(IChallengeLockableElement* entry);
    // Locked entries first, each group in source order; debug-only ones only in debug mode.
    static std::vector<IChallengeLockableElement*> Ordered(const std::vector<IChallengeLockableElement*>& source);

    // Read by tests: the listed entries in grid order.
    struct Entry {
        eng::Ref<eng::ui::Button> button;
        ElementRef entry;
    };
    const std::vector<Entry>& weapons() const { return weapons_; }
    const std::vector<Entry>& classes() const { return classes_; }

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    void fill(eng::GameObject* grid, const std::vector<IChallengeLockableElement*>& entries, std::vector<Entry>& out);
    eng::ui::Button* button_of(const IChallengeLockableElement* entry) const;
    static std::vector<eng::GameObject*> grid_buttons(eng::GameObject* grid);
    static void RefreshScrollViewSize(eng::GameObject* grid, int n);

    MenuActions actions_;
    eng::Ref<eng::GameObject> panel_weapons_, panel_classes_;
    eng::Ref<DescriptionPanel> panel_;
    std::vector<Entry> weapons_, classes_;
};

}  // namespace vexlo
