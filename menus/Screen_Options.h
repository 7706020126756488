#pragma once
// The title's options screen ("OptionScreenMobile", named "xOption" by the title): music
// and effect volumes, mute, damage numbers, full screen, the touch stick's settings,
// the quality preset, the language, the four movement keys, resetting the progress
// and sending the achievements to the game service again.
//
// Initialize reads every stored option into the widgets and the records they feed
// (GameOptions, PerformanceOptions::ShowDamage, the mixer); the title runs it in its
// first frame, so stored options take effect at every load of the title. Leaving the
// screen by its save button or the back action stores them all. A switch of the debug
// mode (debugDirty) makes the next opening read them again.
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/ui/Dropdown.h"
#include "foundations/GameOptions.h"
#include "menus/OptionsKeyRebinding.h"

namespace eng::ui {
class Button;
class Slider;
class Toggle;
}  // namespace eng::ui

namespace vexlo {

class Screen_Options : public eng::ComponentOf<Screen_Options> {
public:
    static constexpr const char* TypeName = "Screen_Options";
    static void describe(eng::Fields<Screen_Options>& f);

    Screen_Options() = default;
    // A copy finds its widgets again.
    Screen_Options(const Screen_Options& o);
    ~Screen_Options() override;

    // Set by every switch of the debug mode: the next opening reads the stored options again.
    static inline bool debugDirty = false;
    bool Initialized = false;

    eng::Ref<eng::GameObject> windowConfirm, frame, analog;
    eng::Ref<eng::ui::Slider> slider_BG, slider_effect, slider_movement_range, slider_scale_analog;
    eng::Ref<eng::ui::Toggle> toggle_mute, toggle_damage, toggle_fullscreen, toggle_analog, toggle_useallscreen;
    eng::Ref<eng::ui::Button> SyncButton;
    eng::Ref<eng::ui::Dropdown> performanceModeDropdown, language_tmp_dropdown;

    // The title's part: keeps "OptionScreenMobile" below `title_root` as "xOption",
    // removes the desktop and console variants, and initialises it. None when absent.
    static Screen_Options* AdoptFromTitle(eng::GameObject& title_root);

    // Writes the record's two volumes under "VolumeBG" and "VolumeEffect"; saves nothing.
    static void saveMusicOption();

    // Finds the widgets and loads the stored options, once until debugDirty. A missing
    // required widget throws std::runtime_error naming it.
    void Initialize();
    // Opens the screen on its save button.
    void Show(bool keyboard);
    // The back action: cancels a waiting key, else closes the reset confirmation, else an
    // open list, else saves and closes.
    void OnCancelPressed();

    // The modes the quality list offers now, in its order: Performance, Standard,
    // Quality, and Custom only while it is the mode.
    std::vector<GameOptions::PerformanceMode> ListedPerformanceModes() const;
    OptionsKeyRebinding& keys() { return keys_; }
    bool SyncRunning() const { return sync_ != 0; }

    // Handlers of the widgets and buttons.
    void OnOptionSaveButtonPressed();
    void OnOptionCancelButtonPressed();
    void OnOptionSoundSliderChanged(float v);
    void OnOptionEffectSliderChanged(float v);
    void onReleaseEffectSlider();
    void OnOptionMuteTogglePressed(bool on);
    void OnOptionFullscreenTogglePressed(bool on);
    void OnOptionDamageTogglePressed(bool on);
    void OnOptionStaticAnalogTogglePressed(bool on);
    void OnOptionUseAllScreenTogglePressed(bool on);
    void OnOptionMovementRangeSliderChanged(float v);
    void OnOptionScaleAnalogSliderChanged(float v);
    void OnOptionUpPressed() { rebind(0); }
    void OnOptionDownPressed() { rebind(1); }
    void OnOptionLeftPressed() { rebind(2); }
    void OnOptionRightPressed() { rebind(3); }
    void OnSyncProgressPressed();
    void ResetAllProgress();
    void BackWindowConfirm();
    void ResetGoldAndProgress();
    void ResetOnlyProgress();
    // Relabels the quality list in the new language.
    void onChangeLanguage();

    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

private:
    void find_widgets();
    void wire();
    void load_stored();
    void fill_performance();
    void rebind(int i);
    void reset_progress(bool take_gold);
    void close_confirm();
    void set_mixer(const char* parameter, float db);

    std::vector<eng::ui::DropdownOption> performance_entries_;
    OptionsKeyRebinding keys_;
    eng::RoutineId sync_ = 0;
    bool wired_ = false;
    bool effect_pressed_ = false;
};

}  // namespace vexlo
