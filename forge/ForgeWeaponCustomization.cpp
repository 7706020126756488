/*
 * Runs the screen on which one weapon is tuned: on_enable builds selectors, slider rows and bars
 * around the current weapon, and Back saves through the weapon list once the estimated power fits
 * the limit. RefreshDPSValid ties changes to the display: while it is false, update refills the
 * sliders and estimates again. awake has to come first, since it hands the grid its row template
 * and finds the selectors that on_enable sets up. Both ways out, Back and Revert, empty the
 * weapon's refresh callback before the list takes over.
 */
#include "forge/ForgeWeaponCustomization.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeSliderValues.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "forge/ForgeDpsEstimate.h"
#include "forge/ForgeSliderGrid.h"
#include "forge/ForgeTutorial.h"
#include "forge/ForgeWeaponSelection.h"
#include "forge/WeaponBulletSelector.h"
#include "forge/WeaponSlider.h"
#include "foundations/DataBase.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/Extensions.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NetworkLogic.h"
#include "foundations/NotificationManager.h"
#include "foundations/NumberFormat.h"
#include "input/ControlSchemeSwitcher.h"
#include "input/PlayerActions.h"
#include "interface/kit/Fillbar.h"
#include "interface/kit/GUISafeArea.h"
#include "presentation/SoundManager.h"

namespace vexlo {

using T = WeaponFeatureType;
using Target = SubWeaponFeatureTarget;
using Note = NotificationManager::Notification::Type;

namespace {

// Also the pause before refuse_save shows another shout, so repeated presses do not pile them up.
constexpr float kShoutSeconds = 4.0f;
constexpr float kErrorSeconds = 10.0f;
constexpr int kCursorDelayMs = 200;

// The writing half of the presetData field, whose reading half is ForgeSliderPresetData::FromJson;
// a field added to one belongs in the other too, or a round trip loses it. Enums go out as names,
// and the two display names are left out when empty.
nlohmann::json preset_to_json(const ForgeSliderPresetData& p) {
    nlohmann::json j;
    j["sliderType"] = NameOf(p.sliderType);
    j["featureTarget"] = NameOf(p.featureTarget);
    j["slider_values"] = p.slider_values;
    j["slider_enabled"] = p.slider_enabled;
    j["override_bullet_default"] = p.override_bullet_default;
    j["slider_default_value"] = p.slider_default_value;
    if (!p.displayName.empty()) j["displayName"] = p.displayName;
    if (!p.displayNameLoc.is_empty()) j["displayNameLoc"] = localized_to_json(p.displayNameLoc);
    return j;
}

// The error's kind and message, as shown to the player.
std::string describe_error(const std::exception& e) {
    // The two MissingObject classes are separate types, so each needs its own cast to get the
    // shared label. Other exceptions fall through, as in "Error: current_weapon is null".
    const char* kind = dynamic_cast<const ForgeSliderValues::MissingObject*>(&e)   ? "MissingObject"
                       : dynamic_cast<const ForgeDpsEstimate::MissingObject*>(&e) ? "MissingObject"
                                                                                   : "Error";
    return std::string(kind) + ": " + e.what();
}

eng::ui::Selectable* selectable_on(eng::GameObject* go) {
    return go ? go->get_component<eng::ui::Selectable>() : nullptr;
}

// Truncates toward zero and clamps to the int32_t range, since casting a double outside it is
// undefined: 1200.7 gives 1200, -3.9 gives -3 and 3e9 gives 2147483647.
int32_t whole(double v) {
    // Has to come before the comparisons: NaN fails both of them and would reach the cast. Either
    // infinity also ends here as the maximum.
    if (!std::isfinite(v)) return std::numeric_limits<int32_t>::max();
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(std::trunc(v));
}

}  // namespace

void ForgeWeaponCustomization::describe(eng::Fields<ForgeWeaponCustomization>& f) {
    f.custom(
         "bullet_type",
         [](ForgeWeaponCustomization& c, const nlohmann::json& j) {
             // The reader looks values up by key, so the bare value is wrapped in an object with
             // one key.
             const nlohmann::json node{{"bullet_type", j}};
             DesignDataReader r(node, "", "");
             ReadForgeWeaponType(r, "bullet_type", c.bullet_type);
         },
         [](const ForgeWeaponCustomization& c) {
             return enum_to_json(ForgeWeaponTypeNames(), static_cast<int32_t>(c.bullet_type));
         })
        .custom(
            "presetData",
            [](ForgeWeaponCustomization& c, const nlohmann::json& j) {
                // Loading replaces the list; without this a second load would append to the first.
                c.presetData.clear();
                const nlohmann::json node{{"presetData", j}};
                DesignDataReader r(node, "", "");
                r.each("presetData",
                       [&](const DesignDataReader& p) { c.presetData.push_back(ForgeSliderPresetData::FromJson(p)); });
            },
            [](const ForgeWeaponCustomization& c) {
                nlohmann::json a = nlohmann::json::array();
                for (const auto& p : c.presetData) a.push_back(preset_to_json(p));
                return a;
            })
        .add("showLevelBarsInDebugMode", &ForgeWeaponCustomization::showLevelBarsInDebugMode)
        .add("showWeaponOverrideSelectorInDebugMode", &ForgeWeaponCustomization::showWeaponOverrideSelectorInDebugMode);
}
VEXLO_REGISTER_COMPONENT(ForgeWeaponCustomization);

ForgeWeaponCustomization::ForgeWeaponCustomization() = default;
// Copies the design settings alone. Input set, grid and found objects belong to one instance, and
// the copy gets its own in awake and on_enable.
ForgeWeaponCustomization::ForgeWeaponCustomization(const ForgeWeaponCustomization& o)
    : ComponentOf(o),
      bullet_type(o.bullet_type),
      presetData(o.presetData),
      showLevelBarsInDebugMode(o.showLevelBarsInDebugMode),
      showWeaponOverrideSelectorInDebugMode(o.showWeaponOverrideSelectorInDebugMode) {}
ForgeWeaponCustomization::~ForgeWeaponCustomization() = default;

WeaponController* ForgeWeaponCustomization::current_weapon() { return ForgeWeaponSelection::current_weapon(); }
WeaponController* ForgeWeaponCustomization::startingWeapon() const { return starting_weapon_.get(); }
Fillbar* ForgeWeaponCustomization::power_bar() const { return power_bar_.get(); }
// Index 0 is the bar of level 2 and index 3 that of level 5; an index outside 0 to 3 gives null.
Fillbar* ForgeWeaponCustomization::level_bar(int i) const {
    return i >= 0 && i < 4 ? level_bars_[static_cast<size_t>(i)].get() : nullptr;
}
eng::ui::InputField* ForgeWeaponCustomization::inputfield() const { return inputfield_.get(); }

// Children are found by name at any depth, so renaming one in the layout cuts it off from this
// code. The result may be null.
eng::GameObject* ForgeWeaponCustomization::find(const std::string& name) const {
    return ExtensionMethods::FindChildByNameRecursive(const_cast<eng::GameObject*>(&game_object()), name);
}

eng::ui::Selectable* ForgeWeaponCustomization::selectable(const std::string& name) const {
    return selectable_on(find(name));
}

// Meant for awake, which runs once: each call adds a handler, so wiring in on_enable would make
// one click act once per opening. A missing button costs a warning, not the screen.
void ForgeWeaponCustomization::wire(const std::string& name, void (ForgeWeaponCustomization::*fn)()) {
    eng::GameObject* go = find(name);
    auto* b = go ? go->get_component<eng::ui::Button>() : nullptr;
    if (!b) {
        eng::log_warning("Forge editor: the button " + name + " is missing");
        return;
    }
    eng::Ref<ForgeWeaponCustomization> self(this);
    b->on_click.subscribe([self, fn] {
        if (ForgeWeaponCustomization* s = self.get()) (s->*fn)();
    });
}

void ForgeWeaponCustomization::awake() {
    actions_ = std::make_unique<PlayerActions>();
    actions_->Gameplay().Enable();
    ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
    eng::Ref<ForgeWeaponCustomization> self(this);
    auto bind = [&](eng::InputAction& a, void (ForgeWeaponCustomization::*fn)()) {
        // Tokens are stored in binding order, down, up, cancel; on_destroy pairs them with its own
        // list by position, so both orders must change together.
        action_tokens_.push_back(a.performed().subscribe([self, fn](const eng::InputAction::CallbackContext&) {
            // The Ref turns null once the editor is gone, and the second test keeps a hidden
            // editor from acting on input.
            if (ForgeWeaponCustomization* s = self.get(); s && s->is_active_and_enabled()) (s->*fn)();
        }));
    };
    bind(actions_->Gameplay().UIDown(), &ForgeWeaponCustomization::on_down);
    bind(actions_->Gameplay().UIUp(), &ForgeWeaponCustomization::on_up);
    bind(actions_->Gameplay().Cancel(), &ForgeWeaponCustomization::on_cancel);
    grid_.SetTemplate(find("xSliderTemplate"));
    wire("BackButton", &ForgeWeaponCustomization::Back_pressed);
    wire("xRevertButton", &ForgeWeaponCustomization::Revert);
    wire("xDefaultButton", &ForgeWeaponCustomization::OpenDefaultsConfirm);
    wire("xHelp", &ForgeWeaponCustomization::Help);
    confirm_.Bind(
        game_object(),
        [self] {
            if (ForgeWeaponCustomization* s = self.get()) s->ContinueWindowConfirm();
        },
        [self] {
            if (ForgeWeaponCustomization* s = self.get()) s->BackWindowConfirm();
        });
    selectors_.Find(game_object());
    if (eng::Scene* scene = game_object().scene()) tutorial_ = scene->find_object_of_type<ForgeTutorial>(true);
}

void ForgeWeaponCustomization::on_destroy() {
    if (actions_) {
        actions_->Gameplay().Disable();
        eng::InputAction* acts[] = {&actions_->Gameplay().UIDown(), &actions_->Gameplay().UIUp(),
                                    &actions_->Gameplay().Cancel()};
        // Token i belongs to acts[i]. The bound on the token count covers an editor with fewer
        // bindings made than actions listed.
        for (size_t i = 0; i < action_tokens_.size() && i < 3; ++i) acts[i]->performed().unsubscribe(action_tokens_[i]);
    }
    watch(nullptr);
}

void ForgeWeaponCustomization::on_enable() {
    // 1. Safe area, old sliders, input, the weapon.
    if (GUISafeArea* safe = GUISafeArea::Instance.get()) safe->ApplySafeArea();
    grid_.Clear();
    if (actions_) {
        actions_->Gameplay().Enable();
        ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
    }
    WeaponController* weapon = current_weapon();
    // Remembered so that ApplyChangeWeapon can return to this weapon when the override selector
    // hands it null.
    starting_weapon_ = weapon;
    // 2. The window, the frame and the bars.
    confirm_.Prepare(GameLogic::confirmWindowScale, find("Frame"));
    time_bar_ = find("DPSTimebar");
    if (eng::GameObject* t = time_bar_.get()) t->set_active(false);
    eng::GameObject* bar = find("DPSPowerLimit");
    power_bar_ = bar ? bar->get_component<Fillbar>() : nullptr;
    // Kept from the layout, because refresh_dps writes it back before setting the bar.
    if (Fillbar* p = power_bar_.get()) dps_saved_format_ = p->counterFormat;
    for (int i = 0; i < 4; ++i) {
        // The layout names the bars by level, so indices 0 to 3 look for "Level 2" to "Level 5".
        eng::GameObject* b = find("Level " + std::to_string(i + 2));
        level_bars_[static_cast<size_t>(i)] = b ? b->get_component<Fillbar>() : nullptr;
    }
    // 4. The debug switches.
    show_level_bars_ = GameLogic::process.DebugMode && showLevelBarsInDebugMode;
    show_weapon_override_selector_ = GameLogic::process.DebugMode && showWeaponOverrideSelectorInDebugMode;
    if (!show_level_bars_)
        for (auto& b : level_bars_)
            if (Fillbar* f = b.get()) f->game_object().set_active(false);
    // Selectors, rows and navigation all need a weapon, so the set-up stops here with the override
    // selector hidden.
    if (!weapon) {
        if (WeaponBulletSelector* o = selectors_.weapon_override()) o->game_object().set_active(false);
        eng::log_error("Forge editor: the test hero carries no weapon");
        return;
    }
    // 3 to 5. The part selectors on the weapon.
    eng::Ref<ForgeWeaponCustomization> self(this);
    // The selector reports the chosen weapon through this callback; the Ref covers a choice that
    // arrives after the editor is gone.
    selectors_.Setup(*this, bullet_type, *weapon, show_weapon_override_selector_, [self](WeaponController* wc) {
        if (ForgeWeaponCustomization* me = self.get()) me->ApplyChangeWeapon(wc);
    });
    // 6 to 10. The rows, their rules, the grid fit, the navigation.
    std::shared_ptr<const ForgeBullet_Data> f = form();
    // The form is null when no bullet matches the weapon's id. The same form feeds both the preset
    // list and the rows, so the two agree.
    grid_.Build(*weapon, f, getAllPreset(f.get()), bullet_type == ForgeWeaponType::Support);
    eng::GameObject* name = find("xEditWeaponName");
    inputfield_ = name ? name->get_component<eng::ui::InputField>() : nullptr;
    // Links the rows that Build has just made and the name box found above, so it has to follow
    // both.
    grid_.LinkNavigation(inputfield_.get(), selectors_.form_button(),
                         {selectors_.form_button(), selectors_.growth_button(), selectable("xDefaultButton"),
                          selectable("xRevertButton")});
    // 11. The name box, the sliders' values, a new estimate on the next frame.
    if (eng::ui::InputField* box = inputfield_.get()) {
        // on_enable runs at every opening while the box stays the same, so the old handler goes
        // before a new one is added; otherwise one edit would submit the name several times.
        if (name_token_) box->on_end_edit.unsubscribe(name_token_);
        box->on_end_edit.clear();
        name_token_ = box->on_end_edit.subscribe([self](const std::string& text) {
            if (ForgeWeaponCustomization* me = self.get()) me->titleSubmitT(text);
        });
    }
    AssignWeaponToSliders();
    RefreshDPSValid = false;
    watch(weapon);
}

void ForgeWeaponCustomization::on_disable() {
    if (actions_) actions_->Gameplay().Disable();
    // The rows go with the screen; the next on_enable builds new ones for whatever weapon is
    // current then.
    grid_.Clear();
}

void ForgeWeaponCustomization::watch(WeaponController* w) {
    eng::Ref<ForgeWeaponCustomization> self(this);
    if (!w) return;
    // The weapon has one slot for this callback, so assigning replaces the earlier handler. Code
    // that lets go of a weapon empties the slot itself, as ApplyChangeWeapon does.
    w->weapon_stats_refreshed = [self] {
        if (ForgeWeaponCustomization* me = self.get()) me->StartRefreshDPS();
    };
}

// Finds the bullet data whose ID the weapon carries; the first match wins, and no weapon or no
// match gives null. The shared pointer keeps the data alive for the caller.
std::shared_ptr<const ForgeBullet_Data> ForgeWeaponCustomization::form() const {
    WeaponController* w = current_weapon();
    if (!w) return nullptr;
    for (const auto& b : DataBase::Instance().bullets)
        if (b && b->ID == w->forgebullet_id) return b;
    return nullptr;
}

std::vector<ForgeSliderPresetData> ForgeWeaponCustomization::getAllPreset(const ForgeBullet_Data* f) const {
    return ForgeSliderValues::getAllPreset(presetData, f);
}

void ForgeWeaponCustomization::DefinitiveButtonDefault() { grid_.ApplyDefaults(); }

void ForgeWeaponCustomization::DefaultApplyPreset(WeaponController& weapon, const ForgeBullet_Data* f,
                                                  const ForgeSliderPresetData& preset, SliderMap* map,
                                                  bool immediate_refresh) {
    ForgeSliderGrid::DefaultApplyPreset(weapon, f, preset, map, immediate_refresh);
}

void ForgeWeaponCustomization::AssignWeaponToSliders() {
    // The name is written without notifying, so filling the box is not taken for an edit by the
    // player.
    if (eng::ui::InputField* box = inputfield_.get())
        if (WeaponController* w = current_weapon()) box->set_text_without_notify(w->name);
    grid_.SetupAll();
}

void ForgeWeaponCustomization::update() {
    // Set when the tutorial closes. Clearing it here limits the block to input that arrives before
    // this screen's next update.
    IgnoreNextInput = false;
    // However many changes fall between two updates, they cost one estimate.
    if (!RefreshDPSValid) refresh_dps();
}

// Refills the sliders first, so they follow the weapon even when no estimate can be made. The
// valid flag is raised only at the end: an early return leaves it down and the next update tries
// again.
void ForgeWeaponCustomization::refresh_dps() {
    if (!selectors_.form()) eng::log_error("bullet_dropdown is null");
    else if (!selectors_.form()->selected_option()) eng::log_error("bullet is null");
    AssignWeaponToSliders();
    WeaponController* w = current_weapon();
    if (!w) return;
    const int32_t limit = ForgeDpsEstimate::calcDPSMax(bullet_type);
    float estimate = 0.0f;
    try {
        estimate = ForgeDpsEstimate::Estimate(*w);
        // A success forgets the last message, so the same failure is logged again if it comes back
        // later.
        last_estimate_error_.clear();
    } catch (const std::exception& e) {
        // Tried again next frame; logged once per kind of failure.
        if (last_estimate_error_ != e.what()) eng::log_error(std::string("Forge editor: no estimate: ") + e.what());
        last_estimate_error_ = e.what();
        return;
    }
    RefreshDPSResult = estimate;
    if (Fillbar* bar = power_bar_.get()) {
        bar->counterFormat = dps_saved_format_;
        // The bar reaches a fifth past the limit, so an overshoot still shows: a limit of 1000
        // gives a maximum of 1200. An estimate that is not finite fills the bar.
        const int32_t max = whole(static_cast<double>(limit) * 1.2);
        bar->Set(max, std::isfinite(estimate) ? whole(estimate) : max, limit);
    }
    if (eng::GameObject* t = time_bar_.get()) t->set_active(false);
    if (show_level_bars_) {
        PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
        for (int i = 0; i < 4 && hero; ++i) {
            Fillbar* bar = level_bars_[static_cast<size_t>(i)].get();
            if (!bar) continue;
            const int level = i + 2;
            // The bar is only hidden, since a weapon with more levels may be swapped in and need
            // it again.
            if (level > w->max_level()) {
                bar->game_object().set_active(false);
                continue;
            }
            bar->game_object().set_active(true);
            // The level is set on the real weapon, because the estimate reads the weapon itself;
            // level 1 is put back after the loop.
            hero->setWeaponLevel(*w, level);
            // Stays 0 when the estimate throws, so the bar shows empty and the remaining levels
            // are still measured.
            float at_level = 0.0f;
            try {
                at_level = ForgeDpsEstimate::Estimate(*w);
            } catch (const std::exception& e) {
                eng::log_error(std::string("Forge editor: no estimate at level ") + std::to_string(level) + ": " + e.what());
            }
            // The limit grows with the level: at a limit of 1000, level 3 gets a maximum of 3600
            // and a limit of 3000.
            const int32_t max = whole(static_cast<double>(limit) * 1.2 * level);
            bar->Set(max, std::isfinite(at_level) ? whole(at_level) : max, limit * level);
        }
        if (hero) hero->setWeaponLevel(*w, 1);
    }
    // Raised after the level changes above, so a stats refresh they might cause cannot leave the
    // flag down and repeat this work every frame.
    RefreshDPSValid = true;
}

// Returns true only when the weapon was saved and the list is back. If the power is too high or
// cannot be measured, the editor stays open.
bool ForgeWeaponCustomization::Back() {
    const int32_t limit = ForgeDpsEstimate::calcDPSMax(bullet_type);
    // Judged on a fresh estimate: the last one may be older than the last change.
    WeaponController* w = current_weapon();
    if (w) {
        try {
            RefreshDPSResult = ForgeDpsEstimate::Estimate(*w);
        } catch (const std::exception& e) {
            show_error(LocalizationHelper::GetLocalization("forge_dps_unknown", "The weapon's power cannot be measured") +
                       " (" + describe_error(e) + ")");
            return false;
        }
    }
    // Compared as whole numbers, so with a limit of 1000 an estimate of 1000.9 passes and 1001 is
    // refused. A value that is not finite counts as over.
    const bool over = !std::isfinite(RefreshDPSResult) || whole(RefreshDPSResult) > limit;
    // The debug override works only after a refusal: the first press raises retry to 1, and a
    // later one with the override input held goes through.
    if (over && !(retry >= 1 && GameLogic::GetDebugOverrideInput())) {
        refuse_save();
        return false;
    }
    retry = 0;
    // Declared outside the try so that the handler knows whether a list was found to return to.
    ForgeWeaponSelection* list = nullptr;
    try {
        list = list_screen();
        if (!list) throw std::runtime_error("Weaponselection screen is null");
        if (const std::string invalid = list->checkifvalid(); !invalid.empty())
            throw std::runtime_error("Weaponselection is invalid : " + invalid);
        if (!w) throw std::runtime_error("current_weapon is null");
        if (DataBase::Instance().bullets.empty()) throw std::runtime_error("DataBase.Instance.bullets is null");
        // A weapon is not saved nameless: an empty name takes the element name of its form, which
        // is why a missing form stops the save here.
        if (w->name.empty()) {
            const std::shared_ptr<const ForgeBullet_Data> f = form();
            if (!f) throw std::runtime_error("corresponding bullet is null");
            w->name = f->ElementName();
        }
        list->SaveModifications();
    } catch (const std::exception& e) {
        show_error(describe_error(e));
        // With a list at hand a failed save still leaves the editor; without one the editor stays,
        // as there is no screen to go to.
        if (list) return_to_list(false);
        return false;
    }
    return_to_list(true);
    return true;
}

void ForgeWeaponCustomization::refuse_save() {
    // Counted before the notification check, so presses made while a shout is still up also count
    // toward the debug override.
    ++retry;
    if (!can_show_notification) return;
    can_show_notification = false;
    eng::Ref<ForgeWeaponCustomization> self(this);
    eng::TweenManager::get()
        .delayed_call(kShoutSeconds,
                      [self] {
                          if (ForgeWeaponCustomization* me = self.get()) me->can_show_notification = true;
                      })
        .set_unscaled()
        .set_owner(game_object().id());
    // A roll of 95 or more picks the rarer pair of texts; both pairs give the same instruction.
    const bool rare = Extensions::Range(NetworkLogic::graphics_random, 0, 100) >= 95;
    const std::string title =
        rare ? LocalizationHelper::GetLocalization("forge_dps_over_limit_shout_title_1", "It's over 9,000!")
             : LocalizationHelper::GetLocalization("forge_dps_over_limit_shout_title_2", "It's too powerful!");
    const std::string line =
        rare ? LocalizationHelper::GetLocalization("forge_dps_over_limit_shout_text_1",
                                                   "Keep the weapon power in the green area to save it")
             : LocalizationHelper::GetLocalization("forge_dps_over_limit_shout_text_2",
                                                   "Keep the weapon power in the green area to save it");
    NotificationManager::ShowNotification(Note::Shout, title + "|" + line, kShoutSeconds);
}

void ForgeWeaponCustomization::show_error(const std::string& text) {
    eng::log_error("Forge editor: " + text);
    NotificationManager::ShowNotification(Note::Error, text, kErrorSeconds);
}

// The list is looked for under this screen's parent, so the two have to share that parent in the
// layout. No parent, object or component gives null.
ForgeWeaponSelection* ForgeWeaponCustomization::list_screen() const {
    eng::GameObject* parent = game_object().parent();
    eng::GameObject* go = parent ? ExtensionMethods::FindChildByNameRecursive(parent, "ForgeWeaponSelection") : nullptr;
    return go ? go->get_component<ForgeWeaponSelection>() : nullptr;
}

void ForgeWeaponCustomization::return_to_list(bool) {
    ForgeWeaponSelection* list = list_screen();
    watch(nullptr);
    // Emptied before the switch, so later stat refreshes of the weapon no longer call into the
    // hidden editor.
    if (WeaponController* w = current_weapon()) w->weapon_stats_refreshed = nullptr;
    game_object().set_active(false);
    if (!list) return;
    list->game_object().set_active(true);
    list->RefreshList(false);
}

// Leaves without calling SaveModifications, and refreshes the list with true where return_to_list
// passes false.
void ForgeWeaponCustomization::Revert() {
    if (WeaponController* w = current_weapon()) w->weapon_stats_refreshed = nullptr;
    game_object().set_active(false);
    if (ForgeWeaponSelection* list = list_screen()) {
        list->game_object().set_active(true);
        list->RefreshList(true);
    }
    if (GUISafeArea* safe = GUISafeArea::Instance.get()) safe->ApplySafeArea();
}

void ForgeWeaponCustomization::titleSubmitT(const std::string& text) {
    // An empty text is accepted here; Back replaces it with the form's element name when saving.
    if (WeaponController* w = current_weapon()) w->name = text;
}

void ForgeWeaponCustomization::OpenWindowConfirm(bool fromDefaultButton) {
    confirm_.Open(fromDefaultButton);
}

void ForgeWeaponCustomization::ContinueWindowConfirm() {
    confirm_.Close();
    // One window serves two questions, and its flag tells which was asked: apply the defaults, or
    // go on to pick another form. It is read after Close, so Close has to leave it unchanged.
    if (confirm_.windowConfirmFromDefault()) DefinitiveButtonDefault();
    else if (WeaponBulletSelector* f = selectors_.form()) f->OpenBulletSelection();
    else eng::log_error("Forge editor: no form selector \"xTypeOfBullet\" to pick a form with");
}

void ForgeWeaponCustomization::BackWindowConfirm() {
    confirm_.Close();
    SoundManager::PlayBack();
}

bool ForgeWeaponCustomization::tutorial_open() const {
    const ForgeTutorial* t = tutorial_.get();
    return t && t->game_object().active_self();
}

void ForgeWeaponCustomization::Help() {
    // The press that closed the tutorial could otherwise click this button again and reopen the
    // overlay at once.
    if (IgnoreNextInput) return;
    // The overlay is shared with the list: it keeps this editor as its one opener.
    if (ForgeTutorial* t = tutorial_.get()) t->Open(*this);
    else eng::log_warning("Forge editor: the scene has no tutorial");
}

void ForgeWeaponCustomization::on_up() {
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* sel = es ? es->current_selected() : nullptr;
    WeaponSlider* first = grid_.first();
    // Silent when nothing is selected or when the first row's slider is. The slider's own object
    // is compared, not the row's, as that is what holds the selection.
    if (sel && (!first || sel != &first->slider()->game_object())) SoundManager::PlayCursor(kCursorDelayMs);
}

void ForgeWeaponCustomization::on_down() {
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* sel = es ? es->current_selected() : nullptr;
    WeaponSlider* last = grid_.last();
    if (sel && (!last || sel != &last->slider()->game_object())) SoundManager::PlayCursor(kCursorDelayMs);
    // Moving down from the name box ends text entry. The selection may sit on the box or on a
    // direct child, so both are tested.
    if (eng::ui::InputField* box = inputfield_.get(); box && sel &&
                                                      (sel == &box->game_object() || sel->parent() == &box->game_object()))
        box->deactivate(false);
}

void ForgeWeaponCustomization::on_cancel() {
    // The tutorial over the editor takes the back action for itself.
    if (IgnoreNextInput || tutorial_open()) return;
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    if (es) {
        // Cancel only moves the selection to the way out, the window's cancel button or the
        // editor's back button; it does not press it.
        eng::GameObject* target = confirm_.shown() ? confirm_.cancel_button() : find("BackButton");
        if (target) es->set_selected(target);
    }
    if (GUISafeArea* safe = GUISafeArea::Instance.get()) safe->ApplySafeArea();
}

// Activation comes first, because on_enable builds the rows that may be selected below. The
// selection then falls back from the named button to the first row, its own control before a
// child's, and last to any control on the screen.
void ForgeWeaponCustomization::ActivateFromOtherScreen(const std::string& button_to_select) {
    game_object().set_active(true);
    if (!button_to_select.empty() && GameObjectExtensions::Select(game_object(), button_to_select)) return;
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    if (!es) return;
    if (WeaponSlider* s = grid_.first()) {
            if (auto* own = s->game_object().get_component<eng::ui::Selectable>()) return es->set_selected(&own->game_object());
            if (auto* inner = s->game_object().get_component_in_children<eng::ui::Selectable>())
                return es->set_selected(&inner->game_object());
        }
    if (auto* any = game_object().get_component_in_children<eng::ui::Selectable>()) es->set_selected(&any->game_object());
}

void ForgeWeaponCustomization::DeactivateFormOtherScreen() { game_object().set_active(false); }

// Puts the given weapon on the hero at level 1, or the weapon the editor opened with when given
// null. Without a hero nothing changes.
void ForgeWeaponCustomization::ApplyChangeWeapon(WeaponController* wc) {
    PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    if (!hero) return;
    WeaponController* cur = current_weapon();
    if (wc) {
        // Compared by unique id, so choosing the weapon already in use does not remove it.
        if (cur && cur->unique_id != wc->unique_id) {
            // The callback is emptied before the removal, so the outgoing weapon no longer reports
            // to the editor.
            cur->weapon_stats_refreshed = nullptr;
            hero->removeWeapon(*cur);
        }
        hero->setWeaponLevel(*wc, 1);
    } else {
        if (cur && cur != starting_weapon_.get()) {
            cur->weapon_stats_refreshed = nullptr;
            hero->removeWeapon(*cur);
        }
        if (WeaponController* s = starting_weapon_.get()) hero->setWeaponLevel(*s, 1);
    }
    // The old estimate belonged to the previous weapon, so the next update measures again.
    RefreshDPSValid = false;
    AssignWeaponToSliders();
    // Read anew instead of using wc, which is null when the starting weapon returns.
    watch(current_weapon());
}

}  // namespace vexlo
