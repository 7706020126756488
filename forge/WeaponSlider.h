#pragma once
// One row of the forge editor: a title, a slider stepping through fixed integer values
// (or a continuous range), a text box taking a typed value and a selection marker. It
// shows and sets one stat of the edited weapon (the test hero's first weapon), of the
// main weapon or of one of its sub-weapons, through ForgeSliderValues.
//
// Widgets are children of the row: "xSelector", "xTitle", "Slider" and the first text
// input below the row. A missing one leaves the title reading what is missing and the
// row ignoring input.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "foundations/ForgeSliderPresetData.h"
#include "foundations/WeaponFeatureTypes.h"

namespace eng::ui {
class InputField;
class Slider;
class Text;
}  // namespace eng::ui

namespace vexlo {

class WeaponController;

class WeaponSlider : public eng::ComponentOf<WeaponSlider> {
public:
    static constexpr const char* TypeName = "WeaponSlider";
    static void describe(eng::Fields<WeaponSlider>& f);

    WeaponSlider() = default;
    WeaponSlider(const WeaponSlider& o);

    // The preset shown; none leaves the title to the stat's own name.
    std::optional<ForgeSliderPresetData> presetData;
    int32_t numberOfSliderTicks = 50;
    int32_t tickSize = -1;
    std::vector<int32_t> fixed_values;
    float minValue = 1.0f, maxValue = 99.0f;
    WeaponFeatureType type = WeaponFeatureType::Damage;
    SubWeaponFeatureTarget target = SubWeaponFeatureTarget::MainWeapon;

    // Raised after each value set through the row, with the value.
    eng::Event<WeaponSlider*, int32_t> GameplayValidate;

    bool initialized() const { return initialized_; }
    bool setting_value() const { return setting_value_; }
    bool DisabledFromScene() const { return disabled_from_scene_; }
    // Hides (true) or shows (false) the row; a hidden row is not set up.
    void set_DisabledFromScene(bool disabled);
    const std::optional<std::string>& AlternativeValueForTextbox() const { return alternative_text_; }
    // A text shown in the box in place of the number (written as a code change).
    void set_AlternativeValueForTextbox(std::optional<std::string> text);

    // Reads the weapon and the preset again; a row already set up only when forced.
    void Setup(bool forced);
    // Moves the row to v and writes it into the weapon.
    void SetValue(int32_t v);
    // The value at the slider's position.
    int32_t GetAbsoluteValue() const;
    // The slider position of a value: the fixed value it reaches, else the continuous mapping.
    int32_t calc_slider_value_from_absolute_value(float current_value) const;
    void SliderInputValueChanged(int32_t number);
    void TextInputValueChanged(const std::string& text);

    eng::ui::Slider* slider() const;
    eng::ui::InputField* textbox() const;
    eng::ui::Text* title() const;
    WeaponController* weapon() const;

    // The stat's own title (localised) and its target's prefix.
    static std::string typeToName(WeaponFeatureType type);
    static std::string targetToName(const std::string& name, SubWeaponFeatureTarget target);

    void start() override;
    void update() override;
    void on_destroy() override;

private:
    void internalSetValue(int32_t v);
    void show_value(int32_t v);
    void subscribe_widgets();

    eng::Ref<eng::GameObject> selector_;
    eng::Ref<eng::ui::Text> title_;
    eng::Ref<eng::ui::Slider> slider_;
    eng::Ref<eng::ui::InputField> textbox_;
    eng::Ref<eng::ui::Text> textbox_text_;
    eng::Ref<WeaponController> weapon_;
    eng::Color text_default_color_{};
    std::optional<std::string> alternative_text_;
    bool setting_value_ = false;
    bool initialized_ = false;
    bool disabled_from_scene_ = false;
    // The widgets whose events reach this row (subscribed once).
    eng::Ref<eng::ui::Slider> subscribed_slider_;
    eng::Ref<eng::ui::InputField> subscribed_textbox_;
    uint64_t slider_token_ = 0, textbox_token_ = 0;
};

}  // namespace vexlo
