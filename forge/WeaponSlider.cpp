/*
 * Keeps a title, a slider and a text box in step with one integer stat of the edited weapon. Setup
 * takes the preset, finds and subscribes to the child widgets and shows the weapon's current
 * value. After that a slider move or an accepted text ends in internalSetValue, which updates the
 * widgets, writes the weapon through ForgeSliderValues and raises GameplayValidate. The slider
 * itself holds positions, not values, so two conversions stand between it and the weapon.
 * setting_value_ marks a change in progress, and while it is set neither input handler writes to
 * the weapon.
 */
#include "forge/WeaponSlider.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "actors/ForgeSliderValues.h"
#include "actors/WeaponController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "forge/ForgeWeaponSelection.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "presentation/SoundManager.h"

namespace vexlo {

using T = WeaponFeatureType;
using Target = SubWeaponFeatureTarget;

// fixed_values, type and target are not registered here; Setup fills them from presetData when
// there is one.
void WeaponSlider::describe(eng::Fields<WeaponSlider>& f) {
    f.add("numberOfSliderTicks", &WeaponSlider::numberOfSliderTicks)
        .add("tickSize", &WeaponSlider::tickSize)
        .add("minValue", &WeaponSlider::minValue)
        .add("maxValue", &WeaponSlider::maxValue);
}
VEXLO_REGISTER_COMPONENT(WeaponSlider);

namespace {

constexpr int kCursorDelayMs = 60;
const eng::Color kBadText{1.0f, 0.0f, 0.0f, 1.0f};

// A whole number and nothing else (spaces around it allowed).
std::optional<int32_t> parse_int(const std::string& s) {
    // Trims spaces and tabs, so " +12 " gives 12. A box with nothing else in it gives npos and is
    // refused before the pointers are built.
    size_t b = s.find_first_not_of(" \t");
    size_t e = s.find_last_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    const char* first = s.data() + b;
    const char* last = s.data() + e + 1;
    // from_chars does not accept a leading plus sign, so it is skipped by hand.
    if (*first == '+') ++first;
    int32_t v = 0;
    auto [p, ec] = std::from_chars(first, last, v);
    // A number beyond int32 sets ec, and leftover characters as in "12.5" leave p short of last;
    // both count as no number.
    if (ec != std::errc() || p != last) return std::nullopt;
    return v;
}

// Rounds ties to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4. NaN
// and infinity give 0, and large results stop at the int32 limits, because casting an out-of-range
// double is undefined.
int32_t to_int_half_even(double x) {
    const double r = std::nearbyint(x);
    if (!std::isfinite(r)) return 0;
    if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(r);
}

}  // namespace

// Copies the settings only. Widget references, subscription tokens and state flags start fresh, so
// the copy must run its own Setup and its on_destroy cannot release the original's subscriptions.
WeaponSlider::WeaponSlider(const WeaponSlider& o)
    : ComponentOf(o),
      presetData(o.presetData),
      numberOfSliderTicks(o.numberOfSliderTicks),
      tickSize(o.tickSize),
      fixed_values(o.fixed_values),
      minValue(o.minValue),
      maxValue(o.maxValue),
      type(o.type),
      target(o.target) {}

eng::ui::Slider* WeaponSlider::slider() const { return slider_.get(); }
eng::ui::InputField* WeaponSlider::textbox() const { return textbox_.get(); }
eng::ui::Text* WeaponSlider::title() const { return title_.get(); }
WeaponController* WeaponSlider::weapon() const { return weapon_.get(); }

// Setup returns early while the flag is set. Clearing it activates the row but does not call
// Setup.
void WeaponSlider::set_DisabledFromScene(bool disabled) {
    disabled_from_scene_ = disabled;
    game_object().set_active(!disabled);
}

// Passing no text only forgets the old one; the box keeps showing it until a number is next
// written.
void WeaponSlider::set_AlternativeValueForTextbox(std::optional<std::string> text) {
    alternative_text_ = std::move(text);
    if (!alternative_text_) return;
    if (eng::ui::InputField* box = textbox_.get()) box->set_text_without_notify(*alternative_text_);
}

void WeaponSlider::start() { Setup(false); }

// Uses the widgets that were subscribed to, not slider_ and textbox_, because the tokens belong to
// those.
void WeaponSlider::on_destroy() {
    if (eng::ui::Slider* s = subscribed_slider_.get()) s->on_value_changed.unsubscribe(slider_token_);
    if (eng::ui::InputField* b = subscribed_textbox_.get()) b->on_end_edit.unsubscribe(textbox_token_);
}

// Lights the marker while the selected object is this row or anything below it, found by climbing
// the parents. Without an event system or a selection the marker goes off.
void WeaponSlider::update() {
    eng::GameObject* marker = selector_.get();
    if (!marker) return;
    eng::ui::EventSystem* es = eng::ui::EventSystem::current();
    eng::GameObject* sel = es ? es->current_selected() : nullptr;
    bool on = false;
    for (eng::GameObject* g = sel; g && !on; g = g->transform().parent() ? &g->transform().parent()->game_object() : nullptr)
        on = g == &game_object();
    if (marker->active_self() != on) marker->set_active(on);
}

// Runs at each full Setup, so a widget already subscribed is skipped; a second subscription would
// handle one move twice. When the widget has changed, the old token is released first. The
// callbacks hold a Ref and test it, not a bare this pointer.
void WeaponSlider::subscribe_widgets() {
    eng::Ref<WeaponSlider> self(this);
    if (eng::ui::Slider* s = slider_.get(); s && subscribed_slider_.get() != s) {
        if (eng::ui::Slider* old = subscribed_slider_.get()) old->on_value_changed.unsubscribe(slider_token_);
        slider_token_ = s->on_value_changed.subscribe([self](float v) {
            if (WeaponSlider* me = self.get()) me->SliderInputValueChanged(static_cast<int32_t>(v));
        });
        subscribed_slider_ = s;
    }
    if (eng::ui::InputField* b = textbox_.get(); b && subscribed_textbox_.get() != b) {
        if (eng::ui::InputField* old = subscribed_textbox_.get()) old->on_end_edit.unsubscribe(textbox_token_);
        textbox_token_ = b->on_end_edit.subscribe([self](const std::string& text) {
            if (WeaponSlider* me = self.get()) me->TextInputValueChanged(text);
        });
        subscribed_textbox_ = b;
    }
}

void WeaponSlider::Setup(bool forced) {
    if ((initialized_ && !forced) || disabled_from_scene_) return;
    // Raised so that widget events arriving during setup are not taken for input and written to
    // the weapon.
    setting_value_ = true;
    // 1. The edited weapon: the test hero's first.
    weapon_ = ForgeWeaponSelection::current_weapon();
    game_object().set_active(true);
    // 2. The preset.
    std::string name;
    // The preset replaces the value list, the stat and the target. minValue, maxValue and tickSize
    // stay as they were on the row.
    if (presetData) {
        fixed_values = presetData->slider_values;
        type = presetData->sliderType;
        target = presetData->featureTarget;
        name = presetData->ElementName().value_or("");
    }
    // 3. The widgets.
    eng::GameObject* me = &game_object();
    selector_ = ExtensionMethods::FindChildByNameRecursive(me, "xSelector");
    eng::GameObject* t = ExtensionMethods::FindChildByNameRecursive(me, "xTitle");
    title_ = t ? t->get_component<eng::ui::Text>() : nullptr;
    auto set_title = [this](const std::string& s) {
        if (eng::ui::Text* tt = title_.get()) tt->text = s;
    };
    eng::GameObject* s = ExtensionMethods::FindChildByNameRecursive(me, "Slider");
    slider_ = s ? s->get_component<eng::ui::Slider>() : nullptr;
    textbox_ = me->get_component_in_children<eng::ui::InputField>(true);
    textbox_text_ = textbox_ ? textbox_->text_component.get() : nullptr;
    // These returns come before the subscription and before initialized_ is set, so a first setup
    // that failed can be tried again with Setup(false). setting_value_ stays raised, which keeps
    // the handlers from writing.
    if (!slider_) return set_title("ERROR SLIDER");
    if (!textbox_) return set_title("ERROR textbox");
    if (!textbox_text_) return set_title("ERROR textComponent");
    subscribe_widgets();
    set_title(name);
    // 4. The weapon's value and the title.
    int32_t value = 0;
    // A failure here does not stop the setup: value stays 0, the title shows the error and the row
    // still becomes initialized.
    try {
        WeaponController* w = weapon_.get();
        if (!w) throw ForgeSliderValues::MissingObject("Weapon is null");
        value = ForgeSliderValues::getValue(*w, type, target);
        // A preset without a name gets a title built from the stat and the target, such as "Sub
        // Damage"; without a preset the target is left out.
        if (name.empty()) set_title(presetData ? targetToName(typeToName(type), target) : typeToName(type));
    } catch (const std::exception& e) {
        eng::log_warning(std::string("Forge slider: ") + e.what());
        set_title("ERROR x001");
    }
    // 5. Positions and the shown value.
    try {
        // Kept so that the colour can be put back after a text that is not a number has turned the
        // box red.
        text_default_color_ = textbox_text_->color;
        // Five fixed values need positions 0 to 4, hence one less than the size. A list with a
        // single entry counts as no list. With tickSize 7 and a range of 1 to 99 there are 98 / 7
        // = 14 ticks; a tickSize of 0 or less keeps numberOfSliderTicks as it is.
        if (fixed_values.size() > 1) {
            numberOfSliderTicks = static_cast<int32_t>(fixed_values.size()) - 1;
        } else if (tickSize > 0) {
            numberOfSliderTicks = static_cast<int32_t>((maxValue - minValue) / static_cast<float>(tickSize));
        }
        eng::ui::Slider& sl = *slider_;
        // The range must be set before the position, since calc_slider_value_from_absolute_value
        // reads the limits back from the slider.
        sl.set_range(0.0f, static_cast<float>(numberOfSliderTicks));
        sl.set_whole_numbers(true);
        sl.set_value_without_notify(static_cast<float>(calc_slider_value_from_absolute_value(static_cast<float>(value))));
        if (alternative_text_) {
            textbox_->set_text_without_notify(*alternative_text_);
        } else {
            show_value(value);
        }
    } catch (const std::exception& e) {
        eng::log_warning(std::string("Forge slider: ") + e.what());
        set_title("ERROR x002");
    }
    initialized_ = true;
    setting_value_ = false;
}

void WeaponSlider::show_value(int32_t v) {
    if (eng::ui::InputField* box = textbox_.get()) box->set_text_without_notify(NumberFormat::ToString(int64_t{v}));
}

// Turns a value into a slider position. With fixed values {1, 5, 10, -1}, 5 gives position 1, 7
// also gives 1 as the last step reached, and -1 gives 3.
int32_t WeaponSlider::calc_slider_value_from_absolute_value(float x) const {
    const eng::ui::Slider* s = slider_.get();
    const float smin = s ? s->min_value() : 0.0f;
    const float smax = s ? s->max_value() : static_cast<float>(numberOfSliderTicks);
    if (fixed_values.size() > 1) {
        // Casting NaN or infinity to an integer is undefined, so they are compared as 0.
        const int64_t whole = std::isfinite(x) ? static_cast<int64_t>(std::trunc(x)) : 0;
        // An entry the value equals wins wherever it stands: a list may end in a
        // special value (-1, no limit) below the others.
        for (size_t i = 0; i < fixed_values.size(); ++i)
            if (whole == fixed_values[i]) return static_cast<int32_t>(i);
        // The search starts at the second entry, so a value below the first one lands on position
        // 0.
        for (size_t i = 1; i < fixed_values.size(); ++i)
            if (x < static_cast<float>(fixed_values[i])) return static_cast<int32_t>(i - 1);
    }
    // An empty range would divide by zero below, so the slider's lowest position is used.
    // Otherwise the mapping is linear: for values 1 to 99 on positions 0 to 50, 50 gives 49 / 98 *
    // 50 = 25.
    if (maxValue - minValue <= 0.0f) return to_int_half_even(smin);
    return to_int_half_even(static_cast<double>(smin) + static_cast<double>(x - minValue) /
                                                            static_cast<double>(maxValue - minValue) *
                                                            static_cast<double>(smax - smin));
}

int32_t WeaponSlider::GetAbsoluteValue() const {
    const eng::ui::Slider* s = slider_.get();
    const float pos = s ? s->value() : 0.0f;
    if (fixed_values.size() > 1) {
        const int32_t i = to_int_half_even(pos);
        const int32_t last = static_cast<int32_t>(fixed_values.size()) - 1;
        // The clamp keeps the index inside the list even when the slider's range does not match
        // it.
        return fixed_values[static_cast<size_t>(std::clamp(i, 0, last))];
    }
    const float smin = s ? s->min_value() : 0.0f;
    const float smax = s ? s->max_value() : 0.0f;
    if (smax - smin <= 0.0f) return static_cast<int32_t>(std::trunc(minValue));
    return to_int_half_even(static_cast<double>(minValue) + static_cast<double>(pos - smin) /
                                                                static_cast<double>(smax - smin) *
                                                                static_cast<double>(maxValue - minValue));
}

// The weapon is checked first, so a missing one throws before any widget has changed.
// GameplayValidate comes last, when the weapon has been given v, and both callers hold
// setting_value_ up during it. v is not checked against minValue and maxValue here.
void WeaponSlider::internalSetValue(int32_t v) {
    WeaponController* w = weapon_.get();
    if (!w) throw ForgeSliderValues::MissingObject("Weapon is null");
    if (eng::ui::Slider* s = slider_.get())
        s->set_value_without_notify(static_cast<float>(calc_slider_value_from_absolute_value(static_cast<float>(v))));
    if (eng::ui::Text* t = textbox_text_.get()) t->color = text_default_color_;
    show_value(v);
    ForgeSliderValues::SetValueWeapon(v, w, type, target, true);
    GameplayValidate(this, v);
}

// Restores the earlier flag instead of clearing it, so a SetValue called from a GameplayValidate
// listener does not lower the guard of the outer call. Exceptions, such as the one for a missing
// weapon, restore the flag too and then reach the caller.
void WeaponSlider::SetValue(int32_t v) {
    const bool held = setting_value_;
    setting_value_ = true;
    try {
        internalSetValue(v);
    } catch (...) {
        setting_value_ = held;
        throw;
    }
    setting_value_ = held;
}

// Ignores its argument and reads the slider, because the number is a position that
// GetAbsoluteValue must turn into a value. The sound is requested before the guard is tested.
void WeaponSlider::SliderInputValueChanged(int32_t) {
    SoundManager::PlayCursor(kCursorDelayMs);
    if (!initialized_) Setup(false);
    if (setting_value_) return;
    SetValue(GetAbsoluteValue());
}

void WeaponSlider::TextInputValueChanged(const std::string& text) {
    // Leaving the box with the alternative text untouched is not an entry, so that text stays. Any
    // other text drops it for good.
    if ((alternative_text_ && text == *alternative_text_) || setting_value_) return;
    alternative_text_.reset();
    eng::ui::InputField* box = textbox_.get();
    if (!box) return;
    setting_value_ = true;
    const std::optional<int32_t> v = parse_int(box->text());
    try {
        // Text that is no number stays in the box in red, and the weapon is not written.
        if (!v) {
            if (eng::ui::Text* t = textbox_text_.get()) t->color = kBadText;
        } else if (static_cast<float>(*v) < minValue || static_cast<float>(*v) > maxValue) {
            // Out of range: the weapon keeps its value and the box shows it again.
            if (eng::ui::Text* t = textbox_text_.get()) t->color = text_default_color_;
            if (WeaponController* w = weapon_.get()) show_value(ForgeSliderValues::getValue(*w, type, target));
            else show_value(GetAbsoluteValue());
        } else {
            // A typed value need not be one of the fixed values: with {1, 5, 10}, 7 goes to the
            // weapon as 7 while the slider rests on the position of 5.
            internalSetValue(*v);
        }
    } catch (const std::exception& e) {
        eng::log_warning(std::string("Forge slider: ") + e.what());
    }
    setting_value_ = false;
}

// Pairs each stat with a localization key and an English text. A stat without a row here is titled
// "UNDEFINED".
std::string WeaponSlider::typeToName(T type) {
    struct Title {
        T type;
        const char* key;
        const char* text;
    };
    static const Title titles[] = {
        {T::Damage, "forge_slider_damage", "Damage"},
        {T::AmmoInClip, "forge_slider_clipsize", "Clip Size"},
        {T::ManyShot, "forge_slider_multishot", "Multi Shot"},
        {T::BulletLife, "forge_slider_duration", "Bul. Duration"},
        {T::BulletSpeed, "forge_slider_bull_speed", "Bul. Speed"},
        {T::ReloadTime, "forge_slider_reload_rate", "Reload Rate"},
        {T::TimeBtwShots, "forge_slider_fire_rate", "Fire Rate"},
        {T::EquiSpread, "forge_slider_arc", "Arc"},
        {T::RandomSpread, "forge_slider_spread", "Spread"},
        {T::Penetration, "forge_slider_penetration", "Penetration"},
        {T::AreaOfEffect, "forge_slider_aoeffect", "Area Of Effect"},
        {T::NormalSpeed, "forge_slider_rotvelocity", "Rot. Velocity"},
        {T::KickBack, "forge_slider_kickback", "Kickback"},
        {T::ExplosionRadius, "forge_slider_expradius", "Explosion Radius"},
        {T::ExplosionDamage, "forge_slider_expdamage", "Explosion Damage"},
        {T::CriticalChance, "forge_slider_critical_chance", "Critical %"},
        {T::CriticalMultiplier, "forge_slider_critical_mult", "Critical Multiplier"},
        {T::CriticalBonus, "forge_slider_critical_bonus", "Critical Bonus"},
        {T::StartDistance, "forge_slider_rot_distance", "Rot. Distance"},
        {T::RandomizedStart, "forge_slider_rand_start", "Random Start"},
        {T::ForgeScaleMultiplier, "forge_slider_size_percent", "Size %"},
        {T::BulletTransformLife, "forge_slider_transform_duration", "Tr. Duration"},
        {T::FixedSpread, "forge_slider_fixedspread", "Start Angle"},
    };
    if (type == T::ScaleBullet) return "OLD SIZE";
    for (const Title& t : titles)
        if (t.type == type) return LocalizationHelper::GetLocalization(t.key, t.text);
    return "UNDEFINED";
}

std::string WeaponSlider::targetToName(const std::string& name, Target target) {
    switch (target) {
        case Target::MainWeapon: return name;
        case Target::Bullet1OnEndW:
        case Target::Bullet1SubObjW:
        case Target::Bullet1FeatureW:
        case Target::Bullet2OnEndW:
        case Target::Bullet2SubObjW:
        case Target::Bullet2FeatureW: return "Sub " + name;
        // Targets outside the main weapon and the six above show their own name, and the stat's
        // name is dropped.
        default: return NameOf(target);
    }
}

}  // namespace vexlo
