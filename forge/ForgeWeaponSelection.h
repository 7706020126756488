#pragma once
// The forge's first screen: the player's designs of one archetype at a time (the
// archetype chosen in a dropdown; a locked one bounces back), the base design first.
// Selecting a design previews it on the test hero at once; a design can be made the
// archetype's active weapon, duplicated under a unique name or deleted behind a
// confirmation, or opened in the archetype's editor. Back returns to the title.
//
// The screen's fixed controls are found by name once, before the list is built, and
// held by handle: list buttons are named after the designs, which may be any name.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "actors/ForgePart.h"
#include "actors/WeaponData.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "forge/ForgeTutorialOpener.h"
#include "menus/MenuActions.h"

namespace eng::ui {
class Button;
class Dropdown;
class Text;
}  // namespace eng::ui

namespace vexlo {

class ForgeTutorial;
class WeaponController;

class ForgeWeaponSelection : public eng::ComponentOf<ForgeWeaponSelection>, public ForgeTutorialOpener {
public:
    static constexpr const char* TypeName = "ForgeWeaponSelection";
    static void describe(eng::Fields<ForgeWeaponSelection>&) {}

    ForgeWeaponSelection();
    ForgeWeaponSelection(const ForgeWeaponSelection& o);
    ~ForgeWeaponSelection() override;

    static constexpr std::array<ForgeWeaponType, 3> modes = {ForgeWeaponType::Projectile, ForgeWeaponType::Support,
                                                              ForgeWeaponType::Orbiting};
    std::array<bool, 3> list_active_archetipe{true, true, true};
    int last_dropdown = 0;
    bool IgnoreNextInput = false;

    // The archetype shown (the dropdown's index).
    int archetype() const;
    // The design selected; none before the first list. Designs are held by identity:
    // the lists they live in grow and shrink.
    const WeaponData* selected() const { return design_of(selected_id_); }
    // A design of the shown archetype (its base design included) by identity.
    const WeaponData* design_of(int64_t forge_unique_id) const;
    // The list buttons in list order, the base design's first, with their designs.
    struct Entry {
        eng::Ref<eng::ui::Button> button;
        int64_t design = 0;
    };
    const std::vector<Entry>& all_buttons() const { return entries_; }
    eng::ui::Button* button_of(int64_t design) const;

    void RefreshList(bool reset_index);
    void Activate(bool forced_activefirst);
    void Duplicate();
    // Opens the archetype's editor on the selection (a copy of the base design first).
    void Modify();
    // The test hero's weapon becomes the selected design, stored; throws when there is
    // no selection, no weapon, or the selection is the base design.
    void SaveModifications();
    void Delete();
    void DefinitiveDelete();
    void BackWindowConfirm();
    void Back();
    void ListButtonClick(int64_t design);
    void ListButtonSelect_internal(int64_t design);
    void onBack();
    // Opens the tutorial over the list (not in the frame it closed).
    void Help();
    void SetIgnoreNextInput() override { IgnoreNextInput = true; }
    bool tutorial_open() const;
    // The test hero's weapon: none, or what is wrong with it.
    std::string checkifvalid() const;
    void setNewActiveWeapon(int value);
    void changeColorButtons();

    // The test hero and the weapon it carries (the preview).
    static WeaponController* current_weapon();

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void update() override;

private:
    eng::GameObject* find(const std::string& name) const;
    void wire(eng::GameObject* go, void (ForgeWeaponSelection::*fn)());
    void focus(eng::GameObject* go);
    const WeaponData* base_design(int index) const;
    std::vector<WeaponData>* current_list() const;
    void build_buttons();
    void setup_button(eng::GameObject& button, const WeaponData& design);
    void OnActivatePressed();

    MenuActions actions_;
    bool started_ = false;
    eng::Ref<eng::GameObject> button_parent_, button_template_, window_confirm_, frame_, confirm_cancel_;
    eng::Ref<eng::GameObject> modify_, back_;
    eng::Ref<ForgeTutorial> tutorial_;
    eng::Ref<eng::ui::Dropdown> dropdown_;
    std::array<eng::Ref<eng::ui::Text>, 3> active_texts_;
    std::vector<Entry> entries_;
    int64_t selected_id_ = 0;
};

}  // namespace vexlo
