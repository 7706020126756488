#pragma once
// The forge's editor of one archetype: a name box, the form and growth selectors, one
// slider per preset of the screen and of the chosen form, and a power bar comparing the
// weapon's estimated damage per second with the archetype's limit. It edits the test
// hero's weapon in place (the preview of the design chosen in the list); Back saves it
// into the design when it fits the limit, Revert drops the edits. A selector's picker
// and the tutorial hide it or hold its controls and give them back.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/ForgePart.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "forge/ForgeConfirmWindow.h"
#include "forge/ForgeEditorHooks.h"
#include "forge/ForgeEditorSelectors.h"
#include "forge/ForgeSliderGrid.h"
#include "forge/ForgeTutorialOpener.h"
#include "foundations/ForgeSliderPresetData.h"

namespace eng::ui {
class InputField;
class Selectable;
}  // namespace eng::ui

namespace vexlo {

class Fillbar;
class ForgeBullet_Data;
class ForgeTutorial;
class ForgeWeaponSelection;
class PlayerActions;
class WeaponController;
class WeaponSlider;

class ForgeWeaponCustomization : public eng::ComponentOf<ForgeWeaponCustomization>,
                                 public ForgeEditorHooks,
                                 public ForgeTutorialOpener {
public:
    static constexpr const char* TypeName = "ForgeWeaponCustomization";
    static void describe(eng::Fields<ForgeWeaponCustomization>& f);

    ForgeWeaponCustomization();
    ForgeWeaponCustomization(const ForgeWeaponCustomization& o);
    ~ForgeWeaponCustomization() override;

    // Scene data.
    ForgeWeaponType bullet_type = ForgeWeaponType::Projectile;
    // The screen's own slider presets, in display order.
    std::vector<ForgeSliderPresetData> presetData;
    bool showLevelBarsInDebugMode = true;
    bool showWeaponOverrideSelectorInDebugMode = true;

    using SliderMap = ForgeSliderGrid::SliderMap;
    bool IgnoreNextInput = false;
    float RefreshDPSResult = 0.0f;
    bool RefreshDPSValid = false;
    // Refused saves since the last save.
    int32_t retry = 0;
    // False for 4 s after an over-limit shout.
    bool can_show_notification = true;

    // The slider rows, in display order, and by preset key.
    const ForgeSliderGrid& sliders() const { return grid_; }

    // The screen's presets, then the form's for a sub-weapon or of a type the screen lacks.
    std::vector<ForgeSliderPresetData> getAllPreset(const ForgeBullet_Data* form) const;
    // One preset's default into the weapon: through its slider when the map holds one
    // (the slider moves and raises its event), else straight into the weapon.
    static void DefaultApplyPreset(WeaponController& weapon, const ForgeBullet_Data* form,
                                   const ForgeSliderPresetData& preset, SliderMap* map, bool immediate_refresh);

    void ActivateFromOtherScreen(const std::string& button_to_select) override;
    void DeactivateFormOtherScreen() override;
    void OpenWindowConfirm(bool fromDefaultButton) override;
    void ContinueWindowConfirm();
    void BackWindowConfirm();
    void DefinitiveButtonDefault() override;
    // Saves the weapon into its design and returns to the list; refused (false) when
    // the weapon is over the limit or cannot be estimated.
    bool Back();
    void Revert();
    // Opens the tutorial over the editor (not in the frame it closed).
    void Help();
    void SetIgnoreNextInput() override { IgnoreNextInput = true; }
    bool tutorial_open() const;
    void StartRefreshDPS() { RefreshDPSValid = false; }
    void OnDropdown() { RefreshDPSValid = false; }
    void titleSubmitT(const std::string& text);
    // Debug: edits another weapon (none: the weapon the editor was opened on).
    void ApplyChangeWeapon(WeaponController* wc);

    // The weapon being edited: the test hero's first.
    static WeaponController* current_weapon();
    WeaponController* startingWeapon() const;
    Fillbar* power_bar() const;
    // The debug bar of weapon level 2 + i.
    Fillbar* level_bar(int i) const;
    eng::ui::InputField* inputfield() const;
    bool show_level_bars() const { return show_level_bars_; }
    bool window_confirm_shown() const { return confirm_.shown(); }
    bool windowConfirmFromDefault() const { return confirm_.windowConfirmFromDefault(); }
    const ForgeEditorSelectors& selectors() const { return selectors_; }

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void update() override;

private:
    eng::GameObject* find(const std::string& name) const;
    eng::ui::Selectable* selectable(const std::string& name) const;
    void wire(const std::string& name, void (ForgeWeaponCustomization::*fn)());
    ForgeWeaponSelection* list_screen() const;
    std::shared_ptr<const ForgeBullet_Data> form() const;
    void AssignWeaponToSliders();
    void refresh_dps();
    void watch(WeaponController* w);
    void refuse_save();
    void show_error(const std::string& text);
    void return_to_list(bool saved);
    void on_up();
    void on_down();
    void on_cancel();
    void Back_pressed() { Back(); }
    void OpenDefaultsConfirm() { OpenWindowConfirm(true); }

    std::unique_ptr<PlayerActions> actions_;
    std::vector<uint64_t> action_tokens_;
    ForgeSliderGrid grid_;
    ForgeConfirmWindow confirm_;
    ForgeEditorSelectors selectors_;
    eng::Ref<ForgeTutorial> tutorial_;
    eng::Ref<eng::GameObject> time_bar_;
    eng::Ref<Fillbar> power_bar_;
    std::array<eng::Ref<Fillbar>, 4> level_bars_;
    eng::Ref<eng::ui::InputField> inputfield_;
    eng::Ref<WeaponController> starting_weapon_;
    std::string dps_saved_format_;
    std::string last_estimate_error_;
    uint64_t name_token_ = 0;
    bool show_level_bars_ = false;
    bool show_weapon_override_selector_ = false;
    bool wired_ = false;
};

}  // namespace vexlo
