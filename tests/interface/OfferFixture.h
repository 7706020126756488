/*
 * Prepares what a level-up offer touches, so that a test can open a screen, run it in real time
 * and read its buttons. SetUp clears static state first, then builds the sounds, the level, the
 * HUD with its screens and the event system, and ends with the random seeds and the hero's
 * counters. The class and weapon screens come from one template and differ by object name. The
 * helpers make classes and weapons with a chosen number of levels. TearDown clears the static
 * state again, so that a test leaves nothing to the next.
 */
#pragma once
// A level with a hero, a HUD canvas with an event system, the audio manager with
// tones for its system sounds, and the two level-up screens made from their template.
#include <memory>
#include <string>
#include <vector>

#include "control/Game_Equip.h"
#include "control/LevelFixture.h"
#include "control/Statistics.h"
#include "actors/WeaponController.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundations/GameOptions.h"
#include "foundations/NetworkLogic.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/GUILogic.h"
#include "interface/LevelupScreen.h"
#include "foundations/NotificationManager.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "presentation/SoundFixture.h"
#include "presentation/SoundManager.h"

namespace vexlo::testing {

class OfferFixture : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Statistics::ResetClassState();
        NotificationManager::Clear();
        ScreenStack::get().clear();
        // At 0.02 s a step, 50 fixed steps make one second, which open_fully counts on.
        GameLogic::process.GamePlayFixedDeltaTimeUnscaled = 0.02f;
        // Dropped before Init, so that the options do not carry over from an earlier test.
        GameOptions::Reset();
        GameOptions::Init();
        GameOptions::Instance()->BG_volume = 0.8f;
        GameOptions::Instance()->effect_volume = 0.8f;
        auto* sm = eng::GameObject::create("SoundManager");
        sound = sm->add_component<SoundManager>();
        // Each system sound gets a clip of its own name, so a test can tell which one was played.
        sound->SE_ok.audioClip = test_tone("t_ok", 0.1f);
        sound->SE_back.audioClip = test_tone("t_back", 0.1f);
        sound->SE_buzzer.audioClip = test_tone("t_buzzer", 0.1f);
        sound->SE_cursor.audioClip = test_tone("t_cursor", 0.05f);
        make_level();
        hud = eng::GameObject::create("HUD");
        auto* canvas = hud->add_component<eng::ui::Canvas>();
        // The canvas does not scale with the screen, so sizes and positions stay in plain pixels.
        canvas->scale_mode = eng::ui::CanvasScaleMode::ConstantPixelSize;
        // Inactive until its children are in place, so that GUILogic comes to life with the
        // darkening and both screens already beneath it.
        hud->set_active(false);
        gui = hud->add_component<GUILogic>();
        auto* dark = eng::GameObject::create("xDarkening", hud);
        auto* drt = dark->add_component<eng::ui::RectTransform>();
        // Anchored to all four corners with no extra size, so the darkening covers the whole HUD.
        // It starts hidden.
        drt->set_anchors({0, 0}, {1, 1});
        drt->set_size_delta({0, 0});
        dark->add_component<eng::ui::Image>();
        dark->set_active(false);
        eng::GameObject& tpl = engine->templates().get("LevelupScreen");
        class_screen = eng::instantiate(tpl, hud)->get_component<LevelupScreen>();
        eng::GameObject* w = eng::instantiate(tpl, hud);
        // Renamed before the HUD is activated, because the name is what sets the weapon screen
        // apart from the class screen.
        w->set_name(LevelupScreen::WeaponScreenName);
        weapon_screen = w->get_component<LevelupScreen>();
        hud->set_active(true);
        events = eng::GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
        // Fixed seeds, set before the first frames, make the random choices repeat from one test
        // run to the next.
        NetworkLogic::weapons_random = Random(7);
        NetworkLogic::server_random = Random(11);
        frames(2, 1.0f / 60.0f);
        hero->rerolls_amount_current = 2;  // after the hero's start sets its figures
        hero->banish_amount_current = 1;
    }
    void TearDown() override {
        // The stack refers to screens that live in the level, so it is emptied while they still
        // exist.
        ScreenStack::get().clear();
        NotificationManager::Clear();
        Statistics::ResetClassState();
        LevelFixture::TearDown();
        GameOptions::Reset();
    }

    // Rendered frames of real time; fixed steps follow the time scale.
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) engine->step_frame(1.0f / 60.0f);
    }
    // Until the opening has ended and the side buttons work (1 s of 50 steps plus the slide).
    void open_fully() { run(1.2f); }

    // Level 1 needs no upgrade entry, so 4 levels give 3 entries. levels must be at least 1: with
    // 0, the size of -1 would turn into a huge unsigned number.
    std::shared_ptr<Game_Equip> a_class(int id, const std::string& name, int level, int levels = 4) {
        auto d = std::make_shared<EquipData>();
        d->ID = id;
        d->name = name;
        d->levelup_configuration.resize(static_cast<size_t>(levels - 1));
        auto g = std::make_shared<Game_Equip>(d);
        g->level = level;
        return g;
    }
    // Builds a weapon outside any scene and hands it to the engine's templates under its name. The
    // templates own it; the caller gets only a reference. The rule for levels is the same as in
    // a_class.
    eng::GameObject& weapon_template(int id, const std::string& name, int levels = 4) {
        auto root = std::make_unique<eng::GameObject>(name);
        auto* w = root->add_component<WeaponController>();
        w->unique_id = id;
        w->name = name;
        w->levelup_configuration.resize(static_cast<size_t>(levels - 1));
        return engine->templates().add(name, std::move(root));
    }
    // The prize buttons' titles as shown, active ones only.
    std::vector<std::string> titles(LevelupScreen& s) {
        std::vector<std::string> out;
        // Empty and inactive slots are skipped, so the result can be shorter than choice_buttons,
        // and its positions need not match the k that button() takes.
        for (auto& b : s.choice_buttons)
            if (b && b->active_self()) out.push_back(b->get_component_in_children<eng::ui::Text>(true)->text);
        return out;
    }
    // k counts all the slots, hidden ones included, and is not checked: the slot must exist and
    // hold a button.
    eng::ui::Button* button(LevelupScreen& s, int k) { return s.choice_buttons[static_cast<size_t>(k)]->get_component<eng::ui::Button>(); }

    // Borrowed pointers, set by SetUp and usable until the base class tears down. The fixture
    // deletes none of them.
    SoundManager* sound = nullptr;
    eng::GameObject* hud = nullptr;
    GUILogic* gui = nullptr;
    LevelupScreen* class_screen = nullptr;
    LevelupScreen* weapon_screen = nullptr;
    eng::ui::EventSystem* events = nullptr;
};

}  // namespace vexlo::testing
