#pragma once
// The pause menu of a run ("xPauseScreen" under the HUD): the hero's stats, resume,
// music and effect volumes, brightness, and the two views its "Map" and "Option"
// buttons swap (the minimap, the options). The HUD's pause toggle pauses the game
// before showing it; closing it resumes the game unless the hero has died or the
// feedback form opened over it.
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "interface/kit/UIScreen.h"

namespace eng {
class PostProcess;
}
namespace eng::ui {
class Button;
class Slider;
class Text;
}  // namespace eng::ui

namespace vexlo {

class PlayerActions;

class PauseScreen : public eng::ComponentOf<PauseScreen, UIScreen> {
public:
    static constexpr const char* TypeName = "PauseScreen";
    static void describe(eng::Fields<PauseScreen>& f);

    PauseScreen() = default;
    // A copy has its own parts, found again, and no action set or subscriptions.
    PauseScreen(const PauseScreen& o);
    ~PauseScreen() override;

    // Found by Activate.
    eng::Ref<eng::ui::Text> xPauseStatsText;
    eng::Ref<UIScreen> feedbackForm;
    eng::Ref<eng::GameObject> map_window;
    eng::Ref<eng::ui::Slider> slider_BG, slider_effect, slider_brightness;
    eng::Ref<eng::ui::Button> button_resume;
    eng::Ref<eng::PostProcess> profile_volume;
    eng::Ref<eng::GameObject> pause;  // "xPauseTouch"
    // Hidden benchmark toggle: five clicks, each within this many fixed-step units.
    int click_for_benchmark = 0;
    float timer_between = 0.0f;
    float max_timer_between_benchmark = 2.0f;

    bool isPauseScreen() const override { return true; }
    // Slider 0..1 to mixer decibels (0 dB at 1, the floor near 0).
    static float get_volume_to_set(float volume);

    void Activate() override;
    void onCompletelyOpen() override;
    void Hide() override;
    void OnCompletelyClosed() override;

    // Bound to the screen's controls.
    void OnResume();
    void OnBrightnessChanged();
    void OnOptionSoundSliderChanged();
    void OnOptionEffectSliderChanged();
    void onSelectSoundSlider();
    void onDeselectSoundSlider();
    void onReleaseEffectSlider();
    void onMapSelected();
    void onOptionSelected();
    void OnFeedback();
    void OnToTitle();
    void onClickActivateBenchmark();

    void start() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_destroy() override;

private:
    eng::GameObject* part(const char* name) const;
    void bind_controls();
    void select(const char* name);
    void watch_sliders();
    void close_from_menu();

    std::unique_ptr<PlayerActions> actions_;
    eng::InputAction::ActionEvent::Token cancel_token_{};
    bool bound_ = false;
    bool volume_slider_selected_ = false;
    bool effect_slider_pressed_ = false;
    float last_bg_volume_ = 0.0f;
};

}  // namespace vexlo
