#pragma once
// The forge scene reached as a player reaches it: the title, the projectile archetype
// (and any others asked for) unlocked, the title's forge button; with the scene's
// picker, sounds and the editor opened by the list's Modify at hand.
#include <initializer_list>
#include <string>
#include <vector>

#include "actors/WeaponController.h"
#include "control/ChallengeManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Slider.h"
#include "forge/Screen_ForgeOptionSelection.h"
#include "forge/ForgeWeaponCustomization.h"
#include "forge/WeaponBulletSelector.h"
#include "forge/ForgeWeaponSelection.h"
#include "forge/WeaponSlider.h"
#include "menus/TitleFixture.h"

namespace vexlo::testing {

class ForgeSceneFixture : public TitleFixture {
protected:
    void open_forge(std::initializer_list<size_t> unlocked = {14}) {
        open_title();
        for (size_t entry : unlocked)
            ChallengeManager::DebugUnlock(
                &GameLogic::Instance->weaponObjects[entry]->get_component<WeaponController>()->locking_challenge);
        title->OnForgePressed();
        ASSERT_TRUE(wait_for_scene("WeaponRoom_Scene"));
        frames(3);
        list = engine->scenes().active_scene().find_object_of_type<ForgeWeaponSelection>(true);
        picker = WeaponBulletSelector::FindPicker();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(picker, nullptr);
    }
    eng::GameObject* in_scene(const std::string& name) const { return engine->scenes().active_scene().find(name); }
    // The ids of the picker's grid, in grid order.
    std::vector<int> grid_ids() const {
        std::vector<int> out;
        for (auto& e : picker->all_buttons())
            if (auto* el = e.element.get()) out.push_back(el->ElementID());
        return out;
    }
    void press_grid(int id) {
        for (auto& e : picker->all_buttons())
            if (auto* el = e.element.get(); el && el->ElementID() == id) {
                e.button->press();
                return;
            }
        ADD_FAILURE() << "no grid button for " << id;
    }
    void press_in_picker(const std::string& name) {
        eng::GameObject* g = ExtensionMethods::FindChildByNameRecursive(&picker->game_object(), name);
        ASSERT_NE(g, nullptr) << name;
        g->get_component<eng::ui::Button>()->press();
    }
    // Effect sources playing the named clip now.
    int playing(const std::string& clip) const {
        int n = 0;
        for (auto& r : engine->scenes().active_scene().roots())
            if (auto* src = r->get_component<eng::AudioSource>(); src && src->effect_voice() && src->is_playing() &&
                                                                 src->clip().name() == clip)
                ++n;
        return n;
    }
    WeaponController* edited() const { return WeaponBulletSelector::EditedWeapon(); }

    // Modify on the list's selection, then the editor's first frame.
    void modify() {
        ExtensionMethods::FindChildByNameRecursive(&list->game_object(), "xModify")
            ->get_component<eng::ui::Button>()
            ->press();
        editor = nullptr;
        for (auto* e : engine->scenes().active_scene().find_objects_of_type<ForgeWeaponCustomization>(true))
            if (e->game_object().active_in_hierarchy()) editor = e;
        ASSERT_NE(editor, nullptr);
        frames(1);
    }
    eng::GameObject* in_editor(const std::string& name) const {
        return ExtensionMethods::FindChildByNameRecursive(&editor->game_object(), name);
    }
    void press_in_editor(const std::string& name) {
        eng::GameObject* g = in_editor(name);
        ASSERT_NE(g, nullptr) << name;
        g->get_component<eng::ui::Button>()->press();
    }
    // The editor's slider of a main-weapon feature.
    WeaponSlider* slider(WeaponFeatureType type) const {
        for (auto& s : editor->sliders().all_sliders)
            if (s && s->type == type && s->target == SubWeaponFeatureTarget::MainWeapon) return s.get();
        return nullptr;
    }

    ForgeWeaponSelection* list = nullptr;
    Screen_ForgeOptionSelection* picker = nullptr;
    ForgeWeaponCustomization* editor = nullptr;
};

}  // namespace vexlo::testing
