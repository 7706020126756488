/*
 * Puts an input system on top of the engine that SpineFixture provides, then loads the title scene
 * and keeps raw pointers to three components found in it. The lookup and press helpers search
 * below the title's object, so open_title must have succeeded before they run. Opening the title
 * again replaces all three pointers.
 */
#pragma once
// The title scene from the game's own data, started as a player starts it, with its
// controller, main menu and selection screens at hand.
#include <string>

#include "control/SpineFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "foundations/ExtensionMethods.h"
#include "menus/Screen_HeroSelect.h"
#include "menus/Screen_LevelSelect.h"
#include "menus/TitleScreenLogic.h"
#include "services/AnalitycsManager.h"

namespace vexlo::testing {

class TitleFixture : public SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // A static flag that outlives each test, so it is set again on both sides for the intro to
        // play in full.
        TitleScreenLogic::s_firstStart = true;
        input = std::make_unique<eng::InputSystem>(engine.get());
    }
    void TearDown() override {
        TitleScreenLogic::s_firstStart = true;
        // The input system was built on the engine pointer, so it goes before the base class tears
        // down.
        input.reset();
        SpineFixture::TearDown();
    }
    // Loads the title and runs its start-up and first frame, then its intro unless asked not to.
    void open_title(bool through_intro = true) {
        engine->scenes().load_scene_now("TitleScreen");
        frames(3);
        // At 0.02 s a frame this is 4.5 s, just past the point where the menu becomes
        // interactable.
        if (through_intro) frames(225);
        title = engine->scenes().active_scene().find_object_of_type<TitleScreenLogic>(true);
        ASSERT_NE(title, nullptr);
        heroes = title->game_object().get_component_in_children<Screen_HeroSelect>(true);
        levels = title->game_object().get_component_in_children<Screen_LevelSelect>(true);
        ASSERT_NE(heroes, nullptr);
        ASSERT_NE(levels, nullptr);
    }
    eng::GameObject* find(const std::string& name) const {
        return ExtensionMethods::FindChildByNameRecursive(&title->game_object(), name);
    }
    bool shown(const std::string& name) const {
        eng::GameObject* g = find(name);
        return g && g->active_in_hierarchy();
    }
    void press(const std::string& name) {
        eng::GameObject* g = find(name);
        ASSERT_NE(g, nullptr) << name;
        auto* b = g->get_component<eng::ui::Button>();
        ASSERT_NE(b, nullptr) << name;
        b->press();
    }
    std::string selected() const {
        auto* es = eng::ui::EventSystem::current();
        eng::GameObject* g = es ? es->current_selected() : nullptr;
        return g ? g->name() : "none";
    }
    // Runs frames until the named scene is the active one (at most max_frames).
    bool wait_for_scene(const std::string& name, int max_frames = 120) {
        // The name is checked before each frame, so a scene already active costs none.
        for (int i = 0; i < max_frames && engine->scenes().active_scene().name() != name; ++i) frames(1);
        return engine->scenes().active_scene().name() == name;
    }
    float alpha(const char* name) const {
        eng::GameObject* g = find(name);
        auto* c = g ? g->get_component<eng::ui::CanvasGroup>() : nullptr;
        // -1 lies outside the 0 to 1 range, so a missing object or group can't pass for a faded
        // one.
        return c ? c->alpha : -1.0f;
    }
    int last_choice() const {
        const auto& e = AnalitycsManager::LastEvent;
        // 0 is a real choice, so -1 stands for no review event.
        if (e.name != "reviewChoice" || e.parameters.empty()) return -1;
        return std::get<int32_t>(e.parameters[0].second);
    }

    std::unique_ptr<eng::InputSystem> input;
    TitleScreenLogic* title = nullptr;
    Screen_HeroSelect* heroes = nullptr;
    Screen_LevelSelect* levels = nullptr;
};

}  // namespace vexlo::testing
