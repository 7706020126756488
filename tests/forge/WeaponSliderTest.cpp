// A forge slider row over the test hero's weapon: set-up from its preset, positions of
// fixed and continuous values, moving it and typing into its box, titles and the
// widgets it misses.
#include <gtest/gtest.h>

#include "actors/WeaponsFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "forge/WeaponSlider.h"
#include "foundations/ExtensionMethods.h"

namespace vexlo {
namespace {

using T = WeaponFeatureType;
using Target = SubWeaponFeatureTarget;

class WeaponSliderTest : public testing::WeaponsFixture {
protected:
    // A row with its widgets; without_widget names one left out.
    WeaponSlider& row(const ForgeSliderPresetData& preset, const std::string& without_widget = "") {
        eng::GameObject* go = eng::GameObject::create("Row");
        auto* s = go->add_component<WeaponSlider>();
        s->presetData = preset;
        auto* title = eng::GameObject::create("xTitle", go);
        title->add_component<eng::ui::Text>();
        eng::GameObject::create("xSelector", go)->set_active(false);
        if (without_widget != "Slider") eng::GameObject::create("Slider", go)->add_component<eng::ui::Slider>();
        if (without_widget != "textbox") {
            auto* box = eng::GameObject::create("Box", go);
            auto* field = box->add_component<eng::ui::InputField>();
            if (without_widget != "textComponent") {
                auto* text = eng::GameObject::create("Text", box)->add_component<eng::ui::Text>();
                text->color = {0.2f, 0.2f, 0.2f, 1.0f};
                field->text_component = text;
            }
        }
        frames(1);
        return *s;
    }
    static ForgeSliderPresetData preset(T type, std::vector<int32_t> values, Target target = Target::MainWeapon) {
        ForgeSliderPresetData p;
        p.sliderType = type;
        p.featureTarget = target;
        p.slider_values = std::move(values);
        return p;
    }
    static std::string title(const WeaponSlider& s) { return s.title() ? s.title()->text : "none"; }
    static std::string box(const WeaponSlider& s) { return s.textbox() ? s.textbox()->text() : "none"; }
};

TEST_F(WeaponSliderTest, FixedValuesGivePositionsAndTheWeaponsValueShows) {
    WeaponController& w = hero_weapon({}, false);
    w.damage = 5;
    WeaponSlider& s = row(preset(T::Damage, {1, 2, 4, 8}));
    ASSERT_TRUE(s.initialized());
    EXPECT_EQ(s.slider()->max_value(), 3.0f);
    EXPECT_EQ(s.slider()->value(), 2.0f);  // 5 lies between 4 and 8
    EXPECT_EQ(box(s), "5");
    EXPECT_EQ(title(s), "Damage");  // no display name: the stat's own title

    struct Case {
        float value;
        int32_t position;
    };
    // Above every entry: the continuous mapping over 1..99 onto 0..3.
    for (const Case& c : {Case{1, 0}, Case{4, 2}, Case{8, 3}, Case{0, 0}, Case{4.9f, 2}, Case{99, 3}, Case{50, 2}})
        EXPECT_EQ(s.calc_slider_value_from_absolute_value(c.value), c.position) << c.value;

    // A list ending in a value below the others still finds it.
    s.fixed_values = {0, 1, 2, 3, -1};
    for (const Case& c : {Case{-1, 4}, Case{0, 0}, Case{2, 2}, Case{2.5f, 2}})
        EXPECT_EQ(s.calc_slider_value_from_absolute_value(c.value), c.position) << c.value;
    s.Setup(true);

    // Moving the slider writes the entry at its place, and the box shows it.
    s.slider()->set_value(3.0f);
    EXPECT_EQ(w.damage, 8);
    EXPECT_EQ(box(s), "8");
}

TEST_F(WeaponSliderTest, AContinuousSliderMapsItsRangeOntoItsTicks) {
    WeaponController& w = hero_weapon({}, false);
    w.penetration = 50;
    WeaponSlider& s = row(preset(T::Penetration, {}));
    EXPECT_EQ(s.slider()->max_value(), 50.0f);  // the default ticks
    EXPECT_EQ(s.slider()->value(), 25.0f);       // (50 - 1) / 98 * 50 = 25
    EXPECT_EQ(s.GetAbsoluteValue(), 50);
    s.slider()->set_value(50.0f);
    EXPECT_EQ(w.penetration, 99);
    s.tickSize = 7;
    s.Setup(true);
    EXPECT_EQ(s.slider()->max_value(), 14.0f);  // (99 - 1) / 7
}

TEST_F(WeaponSliderTest, TypedTextIsTakenInRangeAndRejectedOtherwise) {
    WeaponController& w = hero_weapon({}, false);
    w.damage = 20;
    WeaponSlider& s = row(preset(T::Damage, {10, 20, 30}));
    int validated = 0;
    s.GameplayValidate.subscribe([&](WeaponSlider*, int32_t) { ++validated; });
    eng::ui::InputField& field = *s.textbox();
    eng::ui::Text& text = *field.text_component;
    const eng::Color plain = text.color;

    struct Case {
        std::string typed;
        int32_t damage;  // the weapon afterwards
        std::string shown;
        bool red;
    };
    for (const Case& c : {Case{"150", 20, "20", false},  // over the range: nothing changes
                          Case{"abc", 20, "abc", true},  // no number: the text turns red
                          Case{"12x", 20, "12x", true},
                          Case{"25", 25, "25", false},  // in range, not a fixed value: taken
                          Case{"0", 25, "25", false},   // under the range
                          Case{" 7 ", 7, "7", false}}) {
        field.set_text_without_notify(c.typed);
        s.TextInputValueChanged(c.typed);
        EXPECT_EQ(w.damage, c.damage) << c.typed;
        EXPECT_EQ(field.text(), c.shown) << c.typed;
        EXPECT_EQ(text.color == plain, !c.red) << c.typed;
    }
    EXPECT_EQ(validated, 2);
    EXPECT_EQ(s.slider()->value(), 0.0f);  // 7 is under the first entry

    // The alternative text, and typing while a value is being set, are ignored.
    s.set_AlternativeValueForTextbox("Inf.");
    EXPECT_EQ(field.text(), "Inf.");
    s.TextInputValueChanged("Inf.");
    EXPECT_EQ(w.damage, 7);
    EXPECT_EQ(validated, 2);
}

TEST_F(WeaponSliderTest, TitlesNameTheStatAndItsTargetOrWhatIsMissing) {
    struct Case {
        T type;
        Target target;
        const char* shown;
    };
    for (const Case& c : {Case{T::TimeBtwShots, Target::MainWeapon, "Fire Rate"},
                          Case{T::Damage, Target::Bullet1OnEndW, "Sub Damage"},
                          Case{T::ExplosionDamage, Target::Bullet2FeatureW, "Sub Explosion Damage"},
                          Case{T::Damage, Target::Bullet3OnEndW, "Bullet3OnEndW"},
                          Case{T::ScaleBullet, Target::MainWeapon, "OLD SIZE"},
                          Case{static_cast<T>(99), Target::MainWeapon, "UNDEFINED"}})
        EXPECT_EQ(WeaponSlider::targetToName(WeaponSlider::typeToName(c.type), c.target), c.shown);

    hero_weapon({}, false);
    ForgeSliderPresetData named = preset(T::Damage, {1, 2});
    named.displayName = "Power";
    EXPECT_EQ(title(row(named)), "Power");
    // A target without a weapon (the weapon has no projectile carrying one) is shown as an error.
    WeaponSlider& sub = row(preset(T::BulletSpeed, {1, 2}, Target::Bullet1OnEndW));
    EXPECT_EQ(title(sub), "ERROR x001");
    EXPECT_TRUE(sub.initialized());

    for (const auto& [missing, shown] : {std::pair{"Slider", "ERROR SLIDER"}, std::pair{"textbox", "ERROR textbox"},
                                         std::pair{"textComponent", "ERROR textComponent"}}) {
        WeaponSlider& s = row(preset(T::Damage, {1, 2}), missing);
        EXPECT_EQ(title(s), shown);
        EXPECT_FALSE(s.initialized());
        EXPECT_TRUE(s.setting_value()) << "a broken row ignores input";
    }
}

TEST_F(WeaponSliderTest, AHiddenRowIsNotSetUpAndShowsItsMarkerOnlyWhenSelected) {
    WeaponController& w = hero_weapon({}, false);
    w.damage = 2;
    WeaponSlider& s = row(preset(T::Damage, {1, 2, 4}));
    s.set_DisabledFromScene(true);
    EXPECT_FALSE(s.game_object().active_self());
    w.damage = 4;
    s.Setup(true);
    EXPECT_EQ(box(s), "2");
    s.set_DisabledFromScene(false);
    s.Setup(true);
    EXPECT_EQ(box(s), "4");

    eng::GameObject* marker = ExtensionMethods::FindChildByNameRecursive(&s.game_object(), "xSelector");
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->active_self());
    eng::GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
    s.slider()->select();
    frames(1);
    EXPECT_TRUE(marker->active_self());
}

}  // namespace
}  // namespace vexlo
