// The forge's weapon editor as a player reaches it: from the title to the forge, a
// design chosen in the list and Modify. Its sliders, the power bar against the limit,
// saves that fit or are refused, revert, defaults behind the confirmation, the clip and
// penetration rules, the grid fit, and the game's own presets against the limits.
#include <gtest/gtest.h>

#include "actors/ForgeManager.h"
#include "actors/PlayerLogic.h"
#include "control/ChallengeManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "forge/ForgeDpsEstimate.h"
#include "forge/ForgeWeaponCustomization.h"
#include "forge/ForgeWeaponSelection.h"
#include "forge/WeaponSlider.h"
#include "foundations/DataBase.h"
#include "foundations/NotificationManager.h"
#include "interface/kit/Fillbar.h"
#include "forge/ForgeSceneFixture.h"

namespace vexlo {
namespace {

using T = WeaponFeatureType;
using Note = NotificationManager::Notification::Type;

// Counts what reaches the screen.
struct Recorder : NotificationManager::Presenter {
    void Show(NotificationManager::Notification& n) override {
        shown.push_back({n.type, n.message, n.duration});
        n.MarkVisible();
    }
    struct Shown {
        Note type;
        std::string message;
        float duration;
    };
    std::vector<Shown> shown;
};

class ForgeEditorTest : public testing::ForgeSceneFixture {
protected:
    void SetUp() override {
        ForgeSceneFixture::SetUp();
        saved_limit = DataBase::Instance().base_forge_dps_limit;
    }
    void TearDown() override {
        NotificationManager::UnregisterPresenter(&recorder);
        DataBase::Instance().base_forge_dps_limit = saved_limit;
        GameLogic::process.DebugMode = false;
        ForgeSceneFixture::TearDown();
    }
    // Title, the archetypes unlocked, the forge, the archetype's list.
    void open_archetype(int archetype = 0) {
        open_forge({14, 15, 16});
        ExtensionMethods::FindChildByNameRecursive(&list->game_object(), "xForgeWeaponTypeDropdown")
            ->get_component<eng::ui::Dropdown>()
            ->set_value(archetype);
        NotificationManager::RegisterPresenter(Note::Shout, &recorder);
        NotificationManager::RegisterPresenter(Note::Error, &recorder);
    }
    // Moves a slider to a position as a player drags it.
    void move(T type, float position) {
        WeaponSlider* s = slider(type);
        ASSERT_NE(s, nullptr) << NameOf(type);
        s->slider()->set_value(position);
    }
    void max_out() {
        for (auto& s : editor->sliders().all_sliders)
            if (s && s->game_object().active_self()) s->slider()->set_value(s->slider()->max_value());
    }
    static WeaponController* weapon() { return ForgeWeaponCustomization::current_weapon(); }
    int shouts() const {
        int n = 0;
        for (auto& s : recorder.shown) n += s.type == Note::Shout;
        return n;
    }
    static int32_t bar_max(const Fillbar& b) { return b.getAbsoluteValue(1.0f); }

    Recorder recorder;
    int32_t saved_limit = 0;
};

TEST_F(ForgeEditorTest, ModifyOpensTheEditorOnACopyAndBackSavesIt) {
    open_archetype();
    modify();
    EXPECT_FALSE(list->game_object().active_self());
    // The base design was copied first; the editor edits the copy on the test hero.
    ASSERT_EQ(ForgeManager::forgeWeaponProjectilesObjects.size(), 1u);
    EXPECT_EQ(weapon()->name, "Projectile(1)");
    EXPECT_EQ(editor->inputfield()->text(), "Projectile(1)");
    std::vector<T> types;
    for (auto& s : editor->sliders().all_sliders) types.push_back(s->type);
    EXPECT_EQ(types, (std::vector<T>{T::Damage, T::AmmoInClip, T::TimeBtwShots, T::ReloadTime, T::ManyShot,
                                     T::BulletSpeed, T::Penetration, T::EquiSpread}));
    EXPECT_EQ(slider(T::Damage)->title()->text, "Damage");
    EXPECT_EQ(slider(T::Damage)->textbox()->text(), "10");
    EXPECT_EQ(slider(T::ReloadTime)->textbox()->text(), "12");  // 0.8 s: 12.5 shots in ten seconds, to even
    // The power bar: the estimate against the limit, with a fifth of headroom.
    Fillbar* bar = editor->power_bar();
    ASSERT_NE(bar, nullptr);
    const int32_t limit = ForgeDpsEstimate::calcDPSMax(ForgeWeaponType::Projectile);
    EXPECT_EQ(bar_max(*bar), static_cast<int32_t>(limit * 1.2));
    EXPECT_EQ(bar->danger_limit(), limit);
    EXPECT_EQ(bar->value(), static_cast<int32_t>(ForgeDpsEstimate::Estimate(*weapon())));
    EXPECT_FALSE(bar->in_danger());
    EXPECT_EQ(eng::ui::EventSystem::current()->current_selected(), &slider(T::Damage)->slider()->game_object());

    // A rename and a stronger shot, then save.
    editor->inputfield()->set_text("Needle");
    editor->inputfield()->on_end_edit("Needle");
    move(T::Damage, 4);  // 12
    EXPECT_EQ(weapon()->damage, 12);
    frames(1);
    EXPECT_GT(bar->value(), 0);
    press_in_editor("BackButton");
    EXPECT_FALSE(editor->game_object().active_self());
    EXPECT_TRUE(list->game_object().active_self());
    const WeaponData& saved = ForgeManager::forgeWeaponProjectilesObjects[0];
    EXPECT_EQ(saved.name, "Needle");
    EXPECT_EQ(saved.damage, 12);
    EXPECT_NE(SaveSystem::GetString("armiForgia").find("\"Needle\""), std::string::npos);
    EXPECT_EQ(list->selected()->name, "Needle");
    EXPECT_EQ(list->all_buttons().back().button->game_object().get_component_in_children<eng::ui::Text>()->text,
              "Needle");

    // Editing again and reverting keeps the stored design.
    modify();
    move(T::Damage, 0);
    EXPECT_EQ(weapon()->damage, 4);
    press_in_editor("xRevertButton");
    EXPECT_TRUE(list->game_object().active_self());
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].damage, 12);
    EXPECT_EQ(weapon()->damage, 12);
}

TEST_F(ForgeEditorTest, ASaveOverTheLimitIsRefusedAlsoJustAfterAChange) {
    open_archetype();
    modify();
    const float base = ForgeDpsEstimate::Estimate(*weapon());
    // A limit of exactly the estimate's whole part saves.
    DataBase::Instance().base_forge_dps_limit = static_cast<int32_t>(base);
    EXPECT_TRUE(editor->Back());
    EXPECT_EQ(editor->retry, 0);
    EXPECT_EQ(shouts(), 0);

    modify();
    // A change in the same frame as the save: the frame's estimate is stale, the save is not.
    move(T::Damage, 9);
    EXPECT_FALSE(editor->Back());
    EXPECT_EQ(editor->retry, 1);
    EXPECT_EQ(shouts(), 1);
    EXPECT_NE(recorder.shown.back().message.find("|Keep the weapon power in the green area to save it"),
              std::string::npos);
    EXPECT_EQ(recorder.shown.back().duration, 4.0f);
    EXPECT_TRUE(editor->game_object().active_self());
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].damage, 10);
    // A second press within 4 s shows nothing more; the count still rises.
    frames(60);
    EXPECT_FALSE(editor->Back());
    EXPECT_EQ(editor->retry, 2);
    EXPECT_EQ(shouts(), 1);
    EXPECT_TRUE(editor->power_bar()->in_danger());
    frames(200);  // past 4 s
    EXPECT_TRUE(editor->can_show_notification);
    EXPECT_FALSE(editor->Back());
    EXPECT_EQ(shouts(), 2);

    // Back under the limit saves and clears the count.
    move(T::Damage, 3);
    EXPECT_TRUE(editor->Back());
    EXPECT_EQ(editor->retry, 0);
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].damage, 10);
}

TEST_F(ForgeEditorTest, BacksErrorsShowForTenSecondsAndAnEmptyNameTakesTheForms) {
    open_archetype();
    modify();
    editor->inputfield()->on_end_edit("");
    EXPECT_TRUE(editor->Back());
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].name, "Spark Dart");

    modify();
    weapon()->forge_levelup_configuration_id = 0;
    EXPECT_FALSE(editor->Back());
    ASSERT_FALSE(recorder.shown.empty());
    EXPECT_EQ(recorder.shown.back().type, Note::Error);
    EXPECT_EQ(recorder.shown.back().duration, 10.0f);
    EXPECT_EQ(recorder.shown.back().message,
              "Error: Weaponselection is invalid : forge_levelup_configuration_id is invalid");
    // The list is shown again, the design untouched.
    EXPECT_TRUE(list->game_object().active_self());
    EXPECT_EQ(ForgeManager::forgeWeaponProjectilesObjects[0].forge_levelup_configuration_id, 1);
}

TEST_F(ForgeEditorTest, DefaultsComeBehindTheConfirmationAndTheClipRuleHidesTheFireRate) {
    open_archetype();
    modify();
    WeaponSlider* rate = slider(T::TimeBtwShots);
    ASSERT_NE(rate, nullptr);
    EXPECT_TRUE(rate->game_object().active_self());  // the base design fires bursts of 3
    move(T::TimeBtwShots, 0);                         // 20: 0.5 s apart
    EXPECT_FLOAT_EQ(weapon()->burstTimeBtwProjectiles, 0.5f);
    // A clip of one hides the fire rate and puts back its default; the arrows skip it.
    move(T::AmmoInClip, 0);
    EXPECT_FALSE(rate->game_object().active_self());
    EXPECT_FLOAT_EQ(weapon()->burstTimeBtwProjectiles, 10.0f / 67.0f);
    EXPECT_EQ(slider(T::AmmoInClip)->slider()->select_on_down.get(), slider(T::ReloadTime)->slider());
    EXPECT_EQ(slider(T::ReloadTime)->slider()->select_on_up.get(), slider(T::AmmoInClip)->slider());
    move(T::AmmoInClip, 1);
    EXPECT_TRUE(rate->game_object().active_self());
    EXPECT_EQ(rate->textbox()->text(), "67");
    EXPECT_EQ(slider(T::AmmoInClip)->slider()->select_on_down.get(), rate->slider());

    // Penetration without limit reads "Inf.".
    move(T::Penetration, 4);
    EXPECT_EQ(weapon()->penetration, -1);
    EXPECT_EQ(slider(T::Penetration)->textbox()->text(), "Inf.");
    move(T::Penetration, 1);
    EXPECT_EQ(slider(T::Penetration)->textbox()->text(), "1");

    // Defaults: cancelled first, then confirmed.
    move(T::Damage, 9);
    press_in_editor("xDefaultButton");
    ASSERT_TRUE(editor->window_confirm_shown());
    EXPECT_EQ(in_editor("xPrompt")->get_component<eng::ui::Text>()->text, "Set default values for this bullet?");
    EXPECT_EQ(eng::ui::EventSystem::current()->current_selected(), in_editor("xCancel"));
    press_in_editor("xCancel");
    EXPECT_FALSE(editor->window_confirm_shown());
    EXPECT_EQ(weapon()->damage, 30);
    press_in_editor("xDefaultButton");
    press_in_editor("xContinue");
    EXPECT_EQ(weapon()->damage, 10);
    EXPECT_EQ(weapon()->penetration, 0);
    EXPECT_EQ(weapon()->burstClipSize, 3);
    EXPECT_EQ(slider(T::Damage)->textbox()->text(), "10");
    // The change-of-form prompt.
    editor->OpenWindowConfirm(false);
    EXPECT_EQ(in_editor("xPrompt")->get_component<eng::ui::Text>()->text,
              "When changing bullet, the settings of the current weapon will be lost, do you want to continue?");
    editor->BackWindowConfirm();
}

TEST_F(ForgeEditorTest, TheDebugLevelBarsScaleTheLimitAndThreeSlidersFitTheirGrid) {
    DataBase::Instance().base_forge_dps_limit = 1000;
    open_archetype();
    GameLogic::process.DebugMode = true;
    modify();
    EXPECT_EQ(bar_max(*editor->power_bar()), 1200);
    EXPECT_EQ(editor->power_bar()->danger_limit(), 1000);
    ASSERT_TRUE(editor->show_level_bars());
    Fillbar* level3 = editor->level_bar(1);
    ASSERT_NE(level3, nullptr);
    EXPECT_TRUE(level3->game_object().active_self());
    EXPECT_EQ(bar_max(*level3), 3600);
    EXPECT_EQ(level3->danger_limit(), 3000);
    EXPECT_GT(level3->value(), editor->power_bar()->value());
    EXPECT_EQ(weapon()->level, 1);  // set back after the bars

    // Three sliders in a 300-unit grid, spacing 10, no insets.
    editor->game_object().set_active(false);
    editor->presetData.resize(3);
    auto* grid = in_editor("xSliders");
    grid->get_component<eng::ui::RectTransform>()->set_size_delta({600, 300});
    auto* g = grid->get_component<eng::ui::GridLayoutGroup>();
    g->spacing = {0, 10};
    g->padding = {0, 0, 0, 0};
    editor->ActivateFromOtherScreen("");
    EXPECT_EQ(editor->sliders().all_sliders.size(), 3u);
    EXPECT_EQ(g->cell_size.y, 93.0f);
}

// The game's own presets: each archetype's base design fits its limit, its sliders all
// at their top do not.
TEST_F(ForgeEditorTest, EveryArchetypesMaxedSlidersPassItsLimit) {
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        if (a == 0) open_archetype(0);
        else ExtensionMethods::FindChildByNameRecursive(&list->game_object(), "xForgeWeaponTypeDropdown")
                 ->get_component<eng::ui::Dropdown>()
                 ->set_value(a);
        modify();
        const int32_t limit = ForgeDpsEstimate::calcDPSMax(ForgeWeaponTypeOf(a));
        EXPECT_LE(ForgeDpsEstimate::Estimate(*weapon()), static_cast<float>(limit));
        max_out();
        max_out();  // the fire rate shows once the clip is raised
        EXPECT_GT(ForgeDpsEstimate::Estimate(*weapon()), static_cast<float>(limit));
        EXPECT_FALSE(editor->Back());
        if (a == 1) {
            for (int32_t v : slider(T::BulletSpeed)->fixed_values) EXPECT_GT(v, 0) << "support shots fly forward";
        }
        press_in_editor("xRevertButton");
    }
}

}  // namespace
}  // namespace vexlo
