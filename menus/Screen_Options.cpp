/*
 * Runs the options screen: it finds the widgets by object name, loads the stored settings into
 * them, applies changes live and writes them on save. Initialize does the first part in a fixed
 * order, widgets, then handlers, then stored values, because each step relies on the one before. A
 * setting can live in up to four places, the widget, the shared GameOptions object, the audio
 * mixer and the save data; the handlers touch the first three, and OnOptionSaveButtonPressed
 * brings the save data in line. The screen also hosts key rebinding through keys_, the progress
 * reset behind a confirm window, and an achievement sync that runs as a routine.
 */
#include "menus/Screen_Options.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "control/GameLogic.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/SaveSystem.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/ConfirmWindow.h"
#include "menus/AchievementSync.h"
#include "menus/LanguageDropdown.h"
#include "menus/ProgressReset.h"
#include "menus/TitleScreenLogic.h"
#include "foundations/AudioOptions.h"
#include "foundations/PerformanceOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_Options);

void Screen_Options::describe(eng::Fields<Screen_Options>&) {}

// Copies the base alone. Widget references, the wired flag and the sync handle are not taken from
// the source, so a copy looks up and wires its own widgets.
Screen_Options::Screen_Options(const Screen_Options& o) : eng::ComponentOf<Screen_Options>(o) {}
Screen_Options::~Screen_Options() = default;

namespace {
using Mode = GameOptions::PerformanceMode;

// Creates the shared options on first use, so callers can hold the reference without a null check.
GameOptions& options() {
    if (!GameOptions::Instance()) GameOptions::Init();
    return *GameOptions::Instance();
}

// Searches for the row first and then inside it, because names such as "Slider" and "Toggle" occur
// in several rows. A missing widget throws if it is required and gives null otherwise.
template <class T>
T* widget_below(eng::GameObject& root, const char* row, const char* child, bool required) {
    eng::GameObject* r = ExtensionMethods::FindChildByNameRecursive(&root, row);
    eng::GameObject* g = r ? ExtensionMethods::FindChildByNameRecursive(r, child) : nullptr;
    T* w = g ? g->get_component<T>() : nullptr;
    if (!w && required) throw std::runtime_error(std::string("Options: no \"") + child + "\" under \"" + row + "\"");
    return w;
}

eng::GameObject* required(eng::GameObject& root, const char* name) {
    eng::GameObject* g = ExtensionMethods::FindChildByNameRecursive(&root, name);
    if (!g) throw std::runtime_error(std::string("Options: no \"") + name + "\"");
    return g;
}

// Without a mouse device or a left button control the answer is false, so the caller treats the
// change as not coming from a mouse drag.
bool left_mouse_held() {
    eng::InputSystem* input = eng::InputSystem::current();
    eng::InputDevice* mouse = input ? input->find_device("Mouse") : nullptr;
    const int c = mouse ? mouse->find_control("leftButton") : -1;
    return c >= 0 && mouse->read_float(c) >= 0.5f;
}

// A stored on/off int: absent is off, 1 on; any other value is off too, with a warning.
void load_switch(const char* key, eng::ui::Toggle* toggle, bool& held) {
    const int v = SaveSystem::HasKey(key) ? SaveSystem::GetInt(key, 0) : 0;
    if (v != 0 && v != 1) eng::log_warning(std::string("option ") + key + " = " + std::to_string(v) + " is neither 0 nor 1; off");
    // The setting is stored even if there is no toggle to show it. A stored 2 warns and counts as
    // off.
    held = v == 1;
    if (toggle) toggle->set_is_on(held);
}

// A stored float within the slider's range (clamped with a warning); absent keeps the scene value.
void load_ranged(const char* key, eng::ui::Slider* slider, float& held) {
    // Without a slider there is no range to check against, so the held value is left unchanged.
    if (!slider) return;
    if (SaveSystem::HasKey(key)) {
        float v = SaveSystem::GetFloat(key, slider->value());
        if (std::isnan(v) || v < slider->min_value() || v > slider->max_value()) {
            eng::log_warning(std::string("option ") + key + " is outside the slider's range; clamped");
            // NaN needs its own case, since its comparisons are all false and clamp would hand it
            // through. With a range of 0 to 1 a stored 1.7 becomes 1, while NaN falls back to the
            // slider's present value.
            v = std::isnan(v) ? slider->value() : std::clamp(v, slider->min_value(), slider->max_value());
        }
        slider->set_value(v);
    }
    // Read back from the slider, so the held value matches what the widget shows, also when no key
    // was stored.
    held = slider->value();
}
}  // namespace

// Leaves one options screen under the title, whatever the platform, and returns it, or null if
// none carries this component.
Screen_Options* Screen_Options::AdoptFromTitle(eng::GameObject& title_root) {
    for (const char* other : {"OptionScreenDesktop", "OptionScreenConsole"})
        if (eng::GameObject* g = ExtensionMethods::FindChildByNameRecursive(&title_root, other)) eng::destroy(g);
    // The second name also covers a repeated call, because the kept screen is renamed to "xOption"
    // below.
    eng::GameObject* kept = ExtensionMethods::FindChildByNameRecursive(&title_root, "OptionScreenMobile");
    if (!kept) kept = ExtensionMethods::FindChildByNameRecursive(&title_root, "xOption");
    auto* screen = kept ? kept->get_component<Screen_Options>() : nullptr;
    if (!screen) {
        eng::log_warning("Title: no options screen");
        return nullptr;
    }
    kept->set_name("xOption");
    // Initialize throws when a required widget is missing, hence the wrapper.
    eng::safe_call("options", [screen] { screen->Initialize(); });
    return screen;
}

// Writes the volumes held in GameOptions, not those on the sliders, so the caller has to copy the
// slider values first. It sets the keys and leaves the call to Save to the caller.
void Screen_Options::saveMusicOption() {
    const GameOptions& o = options();
    SaveSystem::SetFloat("VolumeBG", o.BG_volume);
    SaveSystem::SetFloat("VolumeEffect", o.effect_volume);
}

void Screen_Options::set_mixer(const char* parameter, float db) { eng::AudioSystem::get().mixer().set_float(parameter, db); }

// ---- Initialisation -----------------------------------------------------------------

void Screen_Options::find_widgets() {
    // Throws at the first required widget that is missing, which leaves Initialized false. Widgets
    // looked up as optional, and those of the phone rows on other platforms, can be null
    // afterwards, so their users check for that.
    eng::GameObject& root = game_object();
    // The confirm window is needed early: wire looks for its three buttons below this object.
    windowConfirm = required(root, "WindowConfirm");
    const float s = GameLogic::confirmWindowScale;
    windowConfirm->transform().set_local_scale({s, s});
    frame = required(root, "Frame");
    slider_BG = widget_below<eng::ui::Slider>(root, "SoundLabelSlider", "Slider", true);
    slider_effect = widget_below<eng::ui::Slider>(root, "EffectLabelSlider", "Slider", true);
    toggle_mute = widget_below<eng::ui::Toggle>(root, "MuteLabelTextToggle", "Toggle", true);
    toggle_damage = widget_below<eng::ui::Toggle>(root, "DamageLabelTextToggle", "Toggle", true);
    toggle_fullscreen = widget_below<eng::ui::Toggle>(root, "FullscreenLabelTextToggle", "Toggle", false);
    eng::GameObject* sync = required(root, "SyncButton");
    SyncButton = sync->get_component<eng::ui::Button>();
    if (!SyncButton) throw std::runtime_error("Options: \"SyncButton\" is no button");
    eng::GameObject* perf = required(root, "Performance");
    perf->set_active(true);
    required(root, "Performancetext")->set_active(true);
    performanceModeDropdown = perf->get_component<eng::ui::Dropdown>();
    if (!performanceModeDropdown) throw std::runtime_error("Options: \"Performance\" has no dropdown");
    // Keeps the entries as the scene defines them, once. fill_performance rewrites the dropdown's
    // own list, so a second initialisation would otherwise take the shortened, translated list for
    // the original.
    if (performance_entries_.empty()) performance_entries_ = performanceModeDropdown->options;
    eng::GameObject* language = required(root, "Language");
    auto* lang = language->get_component<LanguageDropdown>();
    if (!lang) throw std::runtime_error("Options: \"Language\" has no language list");
    language_tmp_dropdown = language->get_component<eng::ui::Dropdown>();
    // The touch control rows are switched on and looked up on phones alone; there they are
    // required.
    if (GameLogic::phone) {
        for (const char* row : {"StaticAnalogToggle", "MovementRange", "ScaleAnalog", "UseAllScreenToggle"})
            required(root, row)->set_active(true);
        toggle_analog = widget_below<eng::ui::Toggle>(root, "StaticAnalogToggle", "Toggle", true);
        slider_movement_range = widget_below<eng::ui::Slider>(root, "MovementRange", "Slider", true);
        slider_scale_analog = widget_below<eng::ui::Slider>(root, "ScaleAnalog", "Slider", true);
        toggle_useallscreen = widget_below<eng::ui::Toggle>(root, "UseAllScreenToggle", "Toggle", true);
    }
    keys_.Find(root);
}

void Screen_Options::wire() {
    // Initialize can run again after debugDirty, and a second pass here would make every handler
    // fire twice per change.
    if (wired_) return;
    wired_ = true;
    // The handlers hold a Ref and test it before each call, since a widget or the language list
    // may still fire when this screen is gone.
    eng::Ref<Screen_Options> self(this);
    auto on_slider = [&](eng::ui::Slider* s, void (Screen_Options::*fn)(float)) {
        // A null slider is passed over, which is the normal case for the two touch sliders off the
        // phone.
        if (s) s->on_value_changed.subscribe([self, fn](float v) {
            if (self) (self.get()->*fn)(v);
        });
    };
    auto on_toggle = [&](eng::ui::Toggle* t, void (Screen_Options::*fn)(bool)) {
        if (t) t->on_value_changed.subscribe([self, fn](bool v) {
            if (self) (self.get()->*fn)(v);
        });
    };
    auto on_click = [&](eng::GameObject* under, const char* name, void (Screen_Options::*fn)()) {
        eng::GameObject* g = under ? ExtensionMethods::FindChildByNameRecursive(under, name) : nullptr;
        // A missing button is worth a warning here, not an exception, so the rest of the screen
        // stays usable.
        if (!ButtonClicks::Call(g, *this, fn)) eng::log_warning(std::string("Options: no button \"") + name + "\"");
    };
    on_slider(slider_BG.get(), &Screen_Options::OnOptionSoundSliderChanged);
    on_slider(slider_effect.get(), &Screen_Options::OnOptionEffectSliderChanged);
    on_slider(slider_movement_range.get(), &Screen_Options::OnOptionMovementRangeSliderChanged);
    on_slider(slider_scale_analog.get(), &Screen_Options::OnOptionScaleAnalogSliderChanged);
    on_toggle(toggle_mute.get(), &Screen_Options::OnOptionMuteTogglePressed);
    on_toggle(toggle_damage.get(), &Screen_Options::OnOptionDamageTogglePressed);
    on_toggle(toggle_fullscreen.get(), &Screen_Options::OnOptionFullscreenTogglePressed);
    on_toggle(toggle_analog.get(), &Screen_Options::OnOptionStaticAnalogTogglePressed);
    on_toggle(toggle_useallscreen.get(), &Screen_Options::OnOptionUseAllScreenTogglePressed);
    eng::GameObject* root = &game_object();
    on_click(root, "SaveButton", &Screen_Options::OnOptionSaveButtonPressed);
    // Despite its name this handler is the one that restores defaults; leaving the screen goes
    // through OnCancelPressed.
    on_click(root, "DefaultsButton", &Screen_Options::OnOptionCancelButtonPressed);
    on_click(root, "SyncButton", &Screen_Options::OnSyncProgressPressed);
    on_click(root, "ResetButton", &Screen_Options::ResetAllProgress);
    on_click(root, "ButtonUp", &Screen_Options::OnOptionUpPressed);
    on_click(root, "ButtonDown", &Screen_Options::OnOptionDownPressed);
    on_click(root, "ButtonLeft", &Screen_Options::OnOptionLeftPressed);
    on_click(root, "ButtonRight", &Screen_Options::OnOptionRightPressed);
    on_click(windowConfirm.get(), "xCancel", &Screen_Options::BackWindowConfirm);
    on_click(windowConfirm.get(), "xResetGold", &Screen_Options::ResetGoldAndProgress);
    on_click(windowConfirm.get(), "xResetKeepGold", &Screen_Options::ResetOnlyProgress);
    // The performance entries are translated in code, so they have to be rebuilt when the language
    // changes.
    if (auto* lang = game_object().get_component_in_children<LanguageDropdown>(true))
        lang->callafterchange.push_back([self] {
            if (self) self->onChangeLanguage();
        });
}

// The handlers are wired before the values are loaded, so load_stored has to choose between
// setters that notify and those that do not. Initialized is set last: if a step throws, a later
// call tries again.
void Screen_Options::Initialize() {
    if (Initialized) return;
    find_widgets();
    wire();
    load_stored();
    Initialized = true;
}

void Screen_Options::load_stored() {
    GameOptions& o = options();
    o.BG_volume = AudioOptions::StoredVolume("VolumeBG");
    o.effect_volume = AudioOptions::StoredVolume("VolumeEffect");
    // Set without notifying, because the handlers are already wired and the effect slider's would
    // play its test sound while the screen loads.
    slider_BG->set_value_without_notify(o.BG_volume);
    slider_effect->set_value_without_notify(o.effect_volume);
    load_switch("Mute", toggle_mute.get(), o.mute);
    // The toggle and the key mean "hide" while PerformanceOptions holds "show", so the value is
    // inverted here, in the handler and on save.
    const bool hide = SaveSystem::GetBoolean("HideDamage", false);
    toggle_damage->set_is_on(hide);
    PerformanceOptions::ShowDamage = !hide;
    // Full screen is read from the window and not from the save data; no notification, as the
    // window is already in that state.
    if (auto* t = toggle_fullscreen.get())
        if (eng::Window* w = eng::Window::current()) t->set_is_on_without_notify(w->fullscreen());
    if (GameLogic::phone) {
        load_switch("StaticAnalog", toggle_analog.get(), o.static_analog);
        load_ranged("MovementRange", slider_movement_range.get(), o.movementRange);
        load_ranged("ScaleAnalog", slider_scale_analog.get(), o.scaleAnalog);
        analog = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xAnalogBase");
        // Has to follow the loading of the scale: setting that slider can run its handler, which
        // makes the sample stick visible.
        if (eng::GameObject* a = analog.get()) a->set_active(false);
        o.use_all_screen = SaveSystem::GetBoolean("UseAllScreen", false);
        toggle_useallscreen->set_is_on(o.use_all_screen);
    }
    if (SaveSystem::HasKey("PerformanceModeV2")) {
        const int m = SaveSystem::GetInt("PerformanceModeV2", 1);
        // Checked before the cast, so a negative number or one above Automatic never becomes a
        // mode. With no key stored, the mode already in the options stays.
        if (m < 0 || m > static_cast<int>(Mode::Automatic)) {
            eng::log_warning("option PerformanceModeV2 = " + std::to_string(m) + " is no mode; Standard");
            o.performanceMode = Mode::Standard;
        } else {
            o.performanceMode = static_cast<Mode>(m);
        }
    }
    // Comes after the mode is known, because the list includes Custom depending on it.
    fill_performance();
    // The stored bindings have to be in GameOptions before keys_ reloads, or the key rows would be
    // refreshed from the earlier ones.
    if (SaveSystem::HasKey("Json")) GameOptions::setInputJson(SaveSystem::GetString("Json", ""));
    keys_.Reload();
    // The mixer follows the loaded values whether or not a widget changed.
    set_mixer("Master", o.mute ? eng::AudioMixer::kFloorDb : 0.0f);
    set_mixer("BG_Music", AudioOptions::get_volume_to_set(o.BG_volume));
    set_mixer("EffectMusic", AudioOptions::get_volume_to_set(o.effect_volume));
}

// Custom is offered if it is the mode in force already, so it cannot be picked afresh from the
// other three. A mode's position in this list must equal its enum number, because saving casts the
// dropdown index straight to a mode.
std::vector<GameOptions::PerformanceMode> Screen_Options::ListedPerformanceModes() const {
    std::vector<Mode> out{Mode::Performance, Mode::Standard, Mode::Quality};
    if (options().performanceMode == Mode::Custom) out.push_back(Mode::Custom);
    return out;
}

void Screen_Options::fill_performance() {
    eng::ui::Dropdown* d = performanceModeDropdown.get();
    if (!d) return;
    const auto modes = ListedPerformanceModes();
    d->options.clear();
    for (Mode m : modes) {
        const auto i = static_cast<size_t>(m);
        // The mode's number picks both the scene entry and the translation key. A mode beyond the
        // kept entries starts from an empty one.
        eng::ui::DropdownOption entry = i < performance_entries_.size() ? performance_entries_[i] : eng::ui::DropdownOption{};
        const std::string key = "Options_Performance_" + std::to_string(i);
        entry.text = LocalizationHelper::GetLocalization(key, entry.text);
        d->options.push_back(entry);
    }
    d->refresh_shown_value();
    // A mode beyond the list (Automatic) selects its last entry.
    const int want = std::min(static_cast<int>(options().performanceMode), static_cast<int>(modes.size()) - 1);
    // With three entries the highest index is 2, so a mode with a larger number is shown as entry
    // 2. Nobody chose anything here, so no change is reported.
    d->set_value_without_notify(want);
}

void Screen_Options::onChangeLanguage() {
    eng::ui::Dropdown* d = performanceModeDropdown.get();
    if (!d) return;
    // fill_performance selects the mode held in the options; a choice not saved yet would be lost,
    // so it is remembered and put back.
    const int chosen = d->value();
    fill_performance();
    d->set_value_without_notify(chosen);
}

// ---- Life cycle ---------------------------------------------------------------------

void Screen_Options::start() {
    // Returns at once if AdoptFromTitle has initialised the screen already.
    eng::safe_call("options", [this] { Initialize(); });
}

void Screen_Options::on_enable() {
    // Makes the screen look up its widgets and read the stored values again; wired_ stays set, so
    // the handlers are not subscribed a second time.
    if (debugDirty) {
        debugDirty = false;
        Initialized = false;
        eng::safe_call("options", [this] { Initialize(); });
    }
    // A sync stopped by closing the screen gives its button back.
    if (!sync_)
        if (eng::ui::Button* b = SyncButton.get()) b->set_interactable(true);
}

// Ends what must not go on while the screen is hidden: the wait for a new key and the sync
// routine.
void Screen_Options::on_disable() {
    keys_.Cancel();
    if (sync_) {
        stop_routine(sync_);
        // A stopped routine does not reach its finishing callback, so the handle is cleared here.
        // Otherwise OnSyncProgressPressed would take the sync for running and ignore the button.
        sync_ = 0;
    }
}

void Screen_Options::update() {
    const bool pressed = slider_effect && slider_effect->is_pressed();
    // Fires in the one frame where the slider goes from pressed to released, and plays the test
    // sound that the change handler withholds during a mouse drag.
    if (effect_pressed_ && !pressed) onReleaseEffectSlider();
    effect_pressed_ = pressed;
    // The sample stick shown while scaling disappears when the mouse button or the touch is let
    // go. Both devices are checked, and one that is absent is skipped.
    if (eng::GameObject* a = analog.get(); a && a->active_self()) {
        eng::InputSystem* input = eng::InputSystem::current();
        bool released = false;
        for (const char* layout : {"Mouse", "Touchscreen"}) {
            eng::InputDevice* d = input ? input->find_device(layout) : nullptr;
            const int c = d ? d->find_control(layout[0] == 'M' ? "leftButton" : "press") : -1;
            if (c >= 0 && d->was_released_this_frame(c)) released = true;
        }
        if (released) a->set_active(false);
    }
}

void Screen_Options::Show(bool) {
    game_object().set_active(true);
    // Comes after the activation, so that the button to be selected is active.
    GameObjectExtensions::SelectRecursive(game_object(), "SaveButton");
}

// ---- Save, close, back --------------------------------------------------------------

void Screen_Options::OnOptionSaveButtonPressed() {
    // The required widgets are used below without null checks, which holds only after a completed
    // Initialize.
    if (!Initialized) return;
    // Ends a waiting key first, so no rebinding is still open when the bindings are stored below.
    keys_.Cancel();
    GameOptions& o = options();
    // The options take the slider values before saveMusicOption, which reads them from there.
    o.BG_volume = slider_BG->value();
    o.effect_volume = slider_effect->value();
    saveMusicOption();
    // A volume of exactly 0 stops the music instead of playing it silently.
    // OnOptionSoundSliderChanged starts it again when the slider leaves 0.
    if (o.BG_volume == 0.0f)
        if (SoundManager* sound = SoundManager::Instance.get()) sound->stopBGM();
    o.mute = toggle_mute->is_on();
    SaveSystem::SetInt("Mute", o.mute ? 1 : 0);
    SaveSystem::SetBoolean("HideDamage", toggle_damage->is_on());
    PerformanceOptions::ShowDamage = !toggle_damage->is_on();
    if (GameLogic::phone) {
        if (auto* t = toggle_analog.get()) {
            o.static_analog = t->is_on();
            SaveSystem::SetInt("StaticAnalog", o.static_analog ? 1 : 0);
        }
        if (auto* s = slider_movement_range.get()) {
            o.movementRange = s->value();
            SaveSystem::SetFloat("MovementRange", o.movementRange);
        }
        if (auto* s = slider_scale_analog.get()) {
            o.scaleAnalog = s->value();
            SaveSystem::SetFloat("ScaleAnalog", o.scaleAnalog);
        }
        if (auto* t = toggle_useallscreen.get()) {
            o.use_all_screen = t->is_on();
            SaveSystem::SetBoolean("UseAllScreen", o.use_all_screen);
        }
    }
    if (eng::ui::Dropdown* d = performanceModeDropdown.get()) {
        // The index is taken as the mode's number, which relies on the order in
        // ListedPerformanceModes.
        o.performanceMode = static_cast<Mode>(d->value());
        SaveSystem::SetInt("PerformanceModeV2", d->value());
    }
    SaveSystem::SetString("Json", GameOptions::json_string);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
    // Under the title, the title logic closes the screen; elsewhere the screen hides itself.
    if (TitleScreenLogic* title = game_object().get_component_in_parent<TitleScreenLogic>()) title->deactivateOption();
    else game_object().set_active(false);
}

void Screen_Options::OnCancelPressed() {
    // A waiting key takes the back action as its cancel, and the key that just ended
    // a wait does nothing more.
    if (keys_.Cancel() || keys_.JustEnded()) return;
    // One back press closes one layer: the confirm window first, then an open dropdown, then the
    // screen.
    if (ConfirmWindow::IsOpen(windowConfirm.get())) {
        BackWindowConfirm();
        return;
    }
    for (eng::ui::Dropdown* d : {language_tmp_dropdown.get(), performanceModeDropdown.get()})
        if (d && d->expanded()) {
            d->hide();
            return;
        }
    // Leaving by the back action saves the changes; it does not discard them.
    OnOptionSaveButtonPressed();
}

// ---- Live handlers ------------------------------------------------------------------

void Screen_Options::OnOptionSoundSliderChanged(float v) {
    set_mixer("BG_Music", AudioOptions::get_volume_to_set(v));
    // BG_volume holds the last loaded or saved volume, not the slider's previous position. If it
    // is 0 the music may be stopped, so raising the mixer level alone would not be heard.
    if (options().BG_volume == 0.0f && v > 0.0f)
        if (SoundManager* sound = SoundManager::Instance.get()) sound->PlayBGMTitle(v);
}

void Screen_Options::OnOptionEffectSliderChanged(float v) {
    set_mixer("EffectMusic", AudioOptions::get_volume_to_set(v));
    eng::ui::Slider* s = slider_effect.get();
    // During a mouse drag the sound would repeat at each step, so it waits for update to see the
    // release. Changes from other input sound at once, unless the slider is hidden or disabled.
    if (!left_mouse_held() && s && s->is_active_and_enabled()) SoundManager::PlayOk(60);
}

void Screen_Options::onReleaseEffectSlider() { SoundManager::PlayOk(60); }

void Screen_Options::OnOptionMuteTogglePressed(bool on) {
    if (on) {
        // Muting lowers the master alone, so the music and effect sliders can still be moved and
        // take effect when the sound returns.
        set_mixer("Master", eng::AudioMixer::kFloorDb);
        return;
    }
    set_mixer("Master", 0.0f);
    // On unmute both groups are set again from the sliders, which may hold values not saved yet.
    if (slider_effect) set_mixer("EffectMusic", AudioOptions::get_volume_to_set(slider_effect->value()));
    if (slider_BG) set_mixer("BG_Music", AudioOptions::get_volume_to_set(slider_BG->value()));
}

void Screen_Options::OnOptionFullscreenTogglePressed(bool on) {
    // Full screen at the display's own size, or back to the window.
    if (eng::Window* w = eng::Window::current()) w->set_fullscreen(on);
}

void Screen_Options::OnOptionDamageTogglePressed(bool on) { PerformanceOptions::ShowDamage = !on; }
// Like the next handlers, this changes the live options at once; the value reaches the save data
// when the player saves.
void Screen_Options::OnOptionStaticAnalogTogglePressed(bool on) { options().static_analog = on; }
void Screen_Options::OnOptionUseAllScreenTogglePressed(bool on) { options().use_all_screen = on; }
void Screen_Options::OnOptionMovementRangeSliderChanged(float v) { options().movementRange = v; }

void Screen_Options::OnOptionScaleAnalogSliderChanged(float v) {
    options().scaleAnalog = v;
    // Looked up here as well, because a change can arrive before load_stored has found the sample.
    if (!analog) analog = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xAnalogBase");
    if (eng::GameObject* a = analog.get()) {
        a->set_active(true);
        // The slider value is the scale on both axes, so 1.5 shows the stick half as large again.
        a->transform().set_local_scale({v, v});
    }
}

// Uses the notifying setters, so the handlers apply the defaults at once to the mixer and the
// options. Nothing is written to the save data until the player saves.
void Screen_Options::OnOptionCancelButtonPressed() {
    if (slider_BG) slider_BG->set_value(0.8f);
    if (slider_effect) slider_effect->set_value(0.8f);
    if (toggle_mute) toggle_mute->set_is_on(false);
    if (toggle_damage) toggle_damage->set_is_on(false);
    if (slider_movement_range) slider_movement_range->set_value(50.0f);
    if (slider_scale_analog) slider_scale_analog->set_value(1.0f);
    // The screen's own set forgets its overrides too, so a later rebinding does not
    // store them again.
    keys_.ResetToDefaults();
    // Clears the shared bindings after the screen's own set, so the next save stores an empty
    // string for them.
    GameOptions::setInputJson("");
}

// The index is handed to keys_ unchanged; without a frame no wait for a key begins.
void Screen_Options::rebind(int i) {
    if (eng::GameObject* f = frame.get()) keys_.Begin(i, *f);
}

// ---- Reset progress and sync --------------------------------------------------------

void Screen_Options::ResetAllProgress() { ConfirmWindow::Open(windowConfirm.get(), frame.get()); }

void Screen_Options::close_confirm() { ConfirmWindow::Close(windowConfirm.get(), frame.get()); }

// The back sound belongs to cancelling alone; confirming a reset closes the window through
// close_confirm without it.
void Screen_Options::BackWindowConfirm() {
    close_confirm();
    SoundManager::PlayBack();
}

// Both reset buttons end here and differ in take_gold: true gives up the gold as well, false keeps
// it. The window is closed before the reset runs.
void Screen_Options::reset_progress(bool take_gold) {
    close_confirm();
    ProgressReset::Run(take_gold);
}

void Screen_Options::ResetGoldAndProgress() { reset_progress(true); }
void Screen_Options::ResetOnlyProgress() { reset_progress(false); }

void Screen_Options::OnSyncProgressPressed() {
    // A handle other than 0 means a sync is running, so a further press is ignored; the button is
    // also disabled meanwhile.
    if (sync_) return;
    SoundManager::PlayOk(60);
    if (eng::ui::Button* b = SyncButton.get()) b->set_interactable(false);
    // The sync can finish after the screen is destroyed, so the callback holds a Ref and returns
    // if it is empty.
    eng::Ref<Screen_Options> self(this);
    sync_ = start_routine(AchievementSync::Run([self] {
        Screen_Options* s = self.get();
        if (!s) return;
        // Clears the handle so that a new sync can start and on_disable does not try to stop a
        // finished routine.
        s->sync_ = 0;
        if (eng::ui::Button* b = s->SyncButton.get()) b->set_interactable(true);
    }));
}

}  // namespace vexlo
