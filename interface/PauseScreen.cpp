/*
 * Runs the pause menu: Activate collects the controls, loads the saved brightness and volumes into
 * the sliders and hooks up the clicks, and the slider handlers write changes to the options and on
 * to the mixer or the save data. Resume and the Cancel input both go through close_from_menu, and
 * OnCompletelyClosed lets the run go on once the closing has ended. The menu pauses the music, and
 * update polls the sliders to let it play while a volume slider is selected. Clicks on the
 * benchmark spot are timed in update as well.
 */
#include "interface/PauseScreen.h"

#include <cmath>

#include "actors/PlayerLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/PostProcess.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "foundations/GameOptions.h"
#include "foundations/SaveSystem.h"
#include "input/ControlSchemeSwitcher.h"
#include "input/PlayerActions.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "foundations/AudioOptions.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {

void PauseScreen::describe(eng::Fields<PauseScreen>& f) {
    f.add("previousScreen", &UIScreen::previousScreen)
        .add("useStack", &UIScreen::useStack)
        .add("max_timer_between_benchmark", &PauseScreen::max_timer_between_benchmark, eng::Range<float>{0.0f, 60.0f});
}
VEXLO_REGISTER_COMPONENT(PauseScreen);

namespace {
// A restored run shows its pause menu.
const auto kRestored = LevelStateManager::RestoredRunPaused.subscribe([] {
    GUILogic* gui = GUILogic::Instance.get();
    eng::GameObject* go = gui ? gui->game_object().find("xPauseScreen") : nullptr;
    if (PauseScreen* screen = go ? go->get_component<PauseScreen>() : nullptr) screen->Show(0.0f);
});
}  // namespace

// A copy takes over the setting but none of the scene references, which would point into the
// original's menu; its own Activate looks them up again.
PauseScreen::PauseScreen(const PauseScreen& o)
    : eng::ComponentOf<PauseScreen, UIScreen>(o), max_timer_between_benchmark(o.max_timer_between_benchmark) {
    xPauseStatsText = {};
    feedbackForm = {};
    map_window = {};
    slider_BG = slider_effect = slider_brightness = {};
    button_resume = {};
    profile_volume = {};
    pause = {};
}

PauseScreen::~PauseScreen() = default;

float PauseScreen::get_volume_to_set(float volume) { return AudioOptions::get_volume_to_set(volume); }

eng::GameObject* PauseScreen::part(const char* name) const {
    eng::GameObject* g = game_object().find(name);
    if (!g) throw std::runtime_error(std::string("PauseScreen: no \"") + name + "\" below " + game_object().name());
    return g;
}

namespace {
// A missing object and a missing component end in the same exception, so the result is never null.
template <class T>
T* component_of(eng::GameObject* g, const char* what) {
    T* c = g ? g->get_component<T>() : nullptr;
    if (!c) throw std::runtime_error(std::string("PauseScreen: \"") + what + "\" lacks its control");
    return c;
}
}  // namespace

void PauseScreen::start() {
    actions_ = std::make_unique<PlayerActions>();
    eng::Ref<PauseScreen> self(this);
    cancel_token_ = actions_->Gameplay().Cancel().performed().subscribe([self](const eng::InputAction::CallbackContext&) {
        if (self) self->OnResume();
    });
    ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
    actions_->Gameplay().Enable();
    Activate();
}

void PauseScreen::on_enable() {
    // An enable that comes before start finds no actions yet; start then enables them itself.
    if (actions_) {
        ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
        actions_->Gameplay().Enable();
    }
    UIScreen::on_enable();
}

void PauseScreen::on_disable() {
    if (actions_) actions_->Gameplay().Disable();
}

void PauseScreen::on_destroy() {
    if (actions_) {
        // Unsubscribed first, since the token belongs to an action that goes with actions_.
        actions_->Gameplay().Cancel().performed().unsubscribe(cancel_token_);
        actions_.reset();
    }
}

void PauseScreen::bind_controls() {
    // A repeated Activate must not subscribe again, or one click would run its handler twice.
    if (bound_) return;
    bound_ = true;
    eng::Ref<PauseScreen> self(this);
    auto on_click = [&](const char* name, void (PauseScreen::*fn)()) { ButtonClicks::Call(game_object().find(name), *this, fn); };
    on_click("Resume", &PauseScreen::OnResume);
    on_click("Map", &PauseScreen::onMapSelected);
    on_click("Option", &PauseScreen::onOptionSelected);
    on_click("Feedback", &PauseScreen::OnFeedback);
    on_click("ToTitle", &PauseScreen::OnToTitle);
    on_click("xBenchmarkSpot", &PauseScreen::onClickActivateBenchmark);
    auto on_change = [&](const char* row, void (PauseScreen::*fn)()) {
        eng::GameObject* r = game_object().find(row);
        eng::GameObject* g = r ? r->find("Slider") : nullptr;
        if (auto* s = g ? g->get_component<eng::ui::Slider>() : nullptr) s->on_value_changed.subscribe([self, fn](float) {
            if (self) (self.get()->*fn)();
        });
    };
    on_change("SoundLabelSlider", &PauseScreen::OnOptionSoundSliderChanged);
    on_change("EffectLabelSlider", &PauseScreen::OnOptionEffectSliderChanged);
    on_change("BrightnessLabelSlider", &PauseScreen::OnBrightnessChanged);
}

// A missing or inactive target leaves the selection where it was, so callers need not check for
// it.
void PauseScreen::select(const char* name) {
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* g = game_object().find(name);
    if (es && g && g->active_in_hierarchy()) es->set_selected(g);
}

// Saved values go into the sliders without notification and before bind_controls, so loading them
// neither saves them again nor plays the effect sample. The references have to be set before that,
// because the handlers work through them. A missing required control throws.
void PauseScreen::Activate() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->pauseBGM();
    if (!GameOptions::Instance()) GameOptions::Init();
    GameOptions& options = *GameOptions::Instance();

    // The feedback form is a later addition: its button stays hidden until it exists.
    feedbackForm = nullptr;
    if (eng::GameObject* parent = game_object().parent())
        for (UIScreen* s : parent->get_components_in_children<UIScreen>(true))
            if (s->game_object().name() == "xFeedbackForm") feedbackForm = s;
    if (eng::GameObject* fb = game_object().find("Feedback")) fb->set_active(static_cast<bool>(feedbackForm));

    eng::GameObject* centering = part("xCentering");
    map_window = part("MapWindow");
    part("Map")->set_active(true);
    auto slider_in = [centering](const char* row) {
        eng::GameObject* r = centering->find(row);
        return component_of<eng::ui::Slider>(r ? r->find("Slider") : nullptr, row);
    };
    slider_BG = slider_in("SoundLabelSlider");
    slider_effect = slider_in("EffectLabelSlider");
    button_resume = component_of<eng::ui::Button>(centering->find("Resume"), "Resume");

    eng::GameObject* row = centering->find("BrightnessLabelSlider");
    if (!row) throw std::runtime_error("PauseScreen: no \"BrightnessLabelSlider\"");
    // With post-processing the vertical links run from the effect slider over brightness to
    // Resume. Without it the brightness row is hidden and the other two link to each other, or the
    // focus would move to a hidden slider.
    if (PerformanceOptions::PostProcessing) {
        row->set_active(true);
        slider_brightness = slider_in("BrightnessLabelSlider");
        slider_effect->select_on_down = slider_brightness.get();
        button_resume->select_on_up = slider_brightness.get();
        if (SaveSystem::HasKey("Brightness")) {
            options.brightness = SaveSystem::GetFloat("Brightness");
            // The save holds the exposure, and the slider counts steps of 0.3: 0.6 / 0.3 gives 2.
            // Rounding removes the float error of the division.
            slider_brightness->set_value_without_notify(std::nearbyint(options.brightness / 0.3f));
        }
    } else {
        row->set_active(false);
        slider_effect->select_on_down = button_resume.get();
        button_resume->select_on_up = slider_effect.get();
    }

    profile_volume = nullptr;
    // The first main camera whose "Global Volume" has a PostProcess wins. With none, brightness is
    // still saved but changes no picture.
    if (eng::Engine* e = eng::Engine::current())
        for (eng::GameObject* cam : e->scenes().active_scene().find_all_with_tag("MainCamera"))
            if (eng::GameObject* v = cam->find("Global Volume"))
                if ((profile_volume = v->get_component<eng::PostProcess>())) break;

    // A damaged save gives a warning and a usable value, never a volume the mixer cannot take.
    options.BG_volume = AudioOptions::StoredVolume("VolumeBG");
    slider_BG->set_value_without_notify(options.BG_volume);
    options.effect_volume = AudioOptions::StoredVolume("VolumeEffect");
    slider_effect->set_value_without_notify(options.effect_volume);

    if (eng::GameObject* t = game_object().find("xPauseStatsText")) xPauseStatsText = t->get_component<eng::ui::Text>();
    if (!xPauseStatsText) throw std::runtime_error("PauseScreen: no text \"xPauseStatsText\"");
    // A placeholder until onCompletelyOpen reads the hero's stats.
    xPauseStatsText->set_text("...");

    bind_controls();
    // With the map up the focus starts on Option, the way back from it; otherwise on Resume.
    if (map_window->active_self()) select("Option");
    else select("Resume");
    if (GameLogic::phone) pause = game_object().find("xPauseTouch");
    volume_slider_selected_ = false;
    effect_slider_pressed_ = false;
}

void PauseScreen::onCompletelyOpen() {
    UIScreen::onCompletelyOpen();
    PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    if (xPauseStatsText && hero) xPauseStatsText->set_text(hero->GetStatTextPause());
}

void PauseScreen::Hide() {
    UIScreen::Hide();
    if (xPauseStatsText) xPauseStatsText->set_text("...");
}

void PauseScreen::OnCompletelyClosed() {
    UIScreen::OnCompletelyClosed();
    LevelSettings* level = LevelSettings::Instance.get();
    // Closed for the feedback form, which keeps the run paused until it hands back.
    const bool for_form = feedbackForm && ScreenStack::get().contains(feedbackForm.get());
    // A run that is over stays paused as well; with no level present the pause is lifted.
    if (!(level && level->gameover) && !for_form) GameLogic::UnPause();
    if (eng::GameObject* p = pause.get()) p->set_active(false);
}

void PauseScreen::close_from_menu() {
    // The HUD's toggle closes the menu (music back, volumes kept, a save asked for);
    // the Hide after it closes the menu also when the toggle refused.
    GUIPauseControl::TogglePauseMenu();
    Hide();
}

void PauseScreen::OnResume() {
    UIAnimator* anim = animator();
    // A press during the opening or closing animation is dropped, or it would toggle the menu
    // again half-way.
    if (anim && anim->Transitioning()) return;
    close_from_menu();
}

void PauseScreen::OnBrightnessChanged() {
    eng::ui::Slider* s = slider_brightness.get();
    if (!s) return;
    // Slider value 2 gives an exposure of 0.6, which Activate turns back into 2.
    const float e = s->value() * 0.3f;
    if (eng::PostProcess* p = profile_volume.get()) {
        // Zero switches the whole post-process component off instead of running it with an
        // exposure of 0.
        if (e != 0.0f) {
            p->set_enabled(true);
            p->exposure = e;
        } else {
            p->set_enabled(false);
        }
    }
    SaveSystem::SetFloat("Brightness", e);
    if (GameOptions* o = GameOptions::Instance()) o->brightness = e;
}

void PauseScreen::OnOptionSoundSliderChanged() {
    GameOptions* o = GameOptions::Instance();
    eng::ui::Slider* s = slider_BG.get();
    if (!o || !s) return;
    // Has to be read before BG_volume is overwritten below. A rise from 0 to 0.5 starts the level
    // music; a move from 0.2 to 0.5 only changes the mixer level.
    const bool raised_from_zero = o->BG_volume == 0.0f && s->value() > 0.0f;
    eng::AudioSystem::get().mixer().set_float("BG_Music", get_volume_to_set(s->value()));
    o->BG_volume = s->value();
    if (raised_from_zero)
        if (LevelSettings* level = LevelSettings::Instance.get()) level->music.Play();
}

void PauseScreen::OnOptionEffectSliderChanged() {
    GameOptions* o = GameOptions::Instance();
    eng::ui::Slider* s = slider_effect.get();
    if (!o || !s) return;
    eng::AudioSystem::get().mixer().set_float("EffectMusic", get_volume_to_set(s->value()));
    o->effect_volume = s->value();
    // While the pointer drags the knob the sample waits for the release.
    if (!s->is_pressed()) SoundManager::PlayOk(60);
}

// Activate paused the music; it plays again while a volume slider is selected, so that a change
// can be heard.
void PauseScreen::onSelectSoundSlider() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->resumeBGM();
}

void PauseScreen::onDeselectSoundSlider() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->pauseBGM();
}

// Plays the sample that OnOptionEffectSliderChanged held back during the drag.
void PauseScreen::onReleaseEffectSlider() { SoundManager::PlayOk(60); }

void PauseScreen::onMapSelected() {
    if (eng::GameObject* m = map_window.get()) m->set_active(true);
    select("Option");
}

void PauseScreen::onOptionSelected() {
    if (eng::GameObject* m = map_window.get()) m->set_active(false);
    select("Map");
}

void PauseScreen::OnFeedback() {
    UIScreen* form = feedbackForm.get();
    if (!form) return;
    // The form has to be shown before Hide: OnCompletelyClosed keeps the run paused when it finds
    // the form on the screen stack.
    form->Show(0.25f);
    if (eng::ui::EventSystem* es = eng::ui::EventSystem::current())
        if (eng::GameObject* back = form->game_object().find("xBack")) es->set_selected(back);
    Hide();
}

// The run is ended through the hero's death; no scene is loaded here. Without a hero the menu just
// closes.
void PauseScreen::OnToTitle() {
    close_from_menu();
    game_object().set_active(false);
    PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    if (!hero) return;
    hero->set_hp(0.0f);
    hero->die();
}

void PauseScreen::onClickActivateBenchmark() {
    click_for_benchmark += 1;
    // Each click restarts the gap, so the limit holds between two clicks and not for the whole
    // series.
    timer_between = 0.0f;
}

// Selection and release are polled and compared with the last frame, so the handlers run on a
// change and not every frame. The two volume sliders count as one: moving between them does not
// interrupt the music.
void PauseScreen::watch_sliders() {
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* sel = es ? es->current_selected() : nullptr;
    const bool on_volume = sel && ((slider_BG && sel == &slider_BG->game_object()) ||
                                   (slider_effect && sel == &slider_effect->game_object()));
    if (on_volume != volume_slider_selected_) {
        volume_slider_selected_ = on_volume;
        if (on_volume) onSelectSoundSlider();
        else onDeselectSoundSlider();
    }
    const bool pressed = slider_effect && slider_effect->is_pressed();
    if (effect_slider_pressed_ && !pressed) onReleaseEffectSlider();
    effect_slider_pressed_ = pressed;
}

void PauseScreen::update() {
    // Comes before the early return, which is taken whenever no benchmark click is pending.
    watch_sliders();
    if (click_for_benchmark <= 0) return;
    timer_between += GameLogic::process.GamePlayFixedDeltaTimeUnscaled;
    // The time-out is tested first. With a limit of 1 second, five clicks with gaps of 0.5 toggle
    // the benchmark; a gap of 1.5 sets the count back to 0, and the next click is the first again.
    if (timer_between > max_timer_between_benchmark) {
        click_for_benchmark = 0;
        timer_between = 0.0f;
    } else if (click_for_benchmark >= 5) {
        click_for_benchmark = 0;
        GUIPauseControl::ToggleBenchmark();
    }
}

}  // namespace vexlo
