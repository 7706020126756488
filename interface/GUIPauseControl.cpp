/*
 * Turns back, menu-key and disconnect input into opening or closing the run's pause and debug
 * screens. GenericBack is the hub: it looks at the paused flag and the top of the screen stack,
 * then passes the press to that screen, to a debug toggle or to TogglePauseMenu. Outside triggers
 * go through PauseFromExternalEvent, which can open the menu but not close it. The toggles are
 * static and find the HUD through Instance, so they do nothing when there is none.
 */
#include "interface/GUIPauseControl.h"

#include "actors/PlayerLogic.h"
#include "actors/PlayerMovement.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "foundations/SaveSystem.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "interface/kit/UIScreen.h"
#include "foundations/AudioOptions.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(GUIPauseControl);

namespace {
void play_back() {
    if (SoundManager::Instance) SoundManager::PlayBack();
}

// The hero's menu keys; the debug screens open while the game runs or over the pause menu.
const auto kMenuKeys = PlayerMovement::MenuKeyPressed.subscribe([](PlayerMovement::MenuKey key) {
    using K = PlayerMovement::MenuKey;
    // Back and benchmark are handled before the pause check below, so they also work while another
    // screen holds the pause.
    if (key == K::Back) {
        GUIPauseControl::GenericBack();
        return;
    }
    if (key == K::Benchmark) {
        GUIPauseControl::ToggleBenchmark();
        return;
    }
    if (GameLogic::run.Paused && !GUIPauseControl::InPauseMenu()) return;
    if (key == K::Cheats) GUIPauseControl::ToggleCheatsMenu();
    else GUIPauseControl::TogglePerformancesMenu();
});
const auto kBenchmarkKey = LevelSettings::benchmark_key_pressed.subscribe([] { GUIPauseControl::ToggleBenchmark(); });
}  // namespace

void GUIPauseControl::awake() {
    Instance = this;
    input_ = eng::InputSystem::current();
    if (input_)
        device_token_ = input_->device_changed.subscribe([](const eng::InputDevice&, eng::InputDeviceChange c) {
            if (c == eng::InputDeviceChange::Removed) PauseFromExternalEvent();
        });
}

void GUIPauseControl::start() {
    eng::GameObject* button = game_object().find("xPause");
    if (auto* b = button ? button->get_component<eng::ui::Button>() : nullptr) b->on_click.subscribe([] { GenericBack(); });
}

void GUIPauseControl::on_destroy() {
    // The stored pointer is compared with the current system before use, because the input system
    // may already be gone or replaced when the HUD is destroyed.
    if (input_ && input_ == eng::InputSystem::current()) input_->device_changed.unsubscribe(device_token_);
    input_ = nullptr;
    if (Instance == this) Instance = nullptr;
}

void GUIPauseControl::fixed_update() {
    // During a scene change the request stays set and is tried again on a later fixed step.
    if (need_pause && !GameLogic::process.ChangingScene) {
        PauseFromExternalEvent();
        need_pause = false;
    }
}

// Searches direct children only, so a screen nested deeper is not found. Null means no such child
// or one without a UIScreen.
UIScreen* GUIPauseControl::screen(const char* name) const {
    eng::Transform& t = game_object().transform();
    for (size_t i = 0; i < t.child_count(); ++i)
        if (t.child_object(i).name() == name) return t.child_object(i).get_component<UIScreen>();
    return nullptr;
}

UIScreen* GUIPauseControl::pauseScreen() const { return screen("xPauseScreen"); }
UIScreen* GUIPauseControl::cheatsScreen() const { return screen("xCheatsScreen"); }
UIScreen* GUIPauseControl::performanceScreen() const { return screen("xPerformancesScreen"); }

bool GUIPauseControl::InPauseMenu() {
    UIScreen* top = ScreenStack::get().top();
    return top && top->isPauseScreen();
}

void GUIPauseControl::TogglePauseMenu() {
    GUIPauseControl* self = Instance.get();
    const LevelSettings* level = LevelSettings::Instance.get();
    if (!self || !level || level->IsForge || !GameLogic::run.Player) return;
    if (const auto* hero = GameLogic::run.Player->get_component<PlayerLogic>(); hero && hero->ForgeMode()) return;
    UIScreen* menu = self->pauseScreen();
    if (!menu) {
        eng::log_warning("GUILogic: no \"xPauseScreen\" to open");
        return;
    }
    // Presses during the opening or closing animation are dropped, so a quick double press cannot
    // reverse it halfway.
    if (const UIAnimator* anim = menu->animator(); anim && anim->Transitioning()) return;
    if (!GameLogic::CanPause()) return;  // also once the victory has begun
    if (SoundManager* sound = SoundManager::Instance.get()) sound->resumeBGM();
    const bool open = InPauseMenu();
    if (GameLogic::run.Paused && !open) return;  // another screen holds the pause
    if (!open) {
        GameLogic::Pause();
        menu->Show(0.0f);
    } else {
        // The pause screen resumes the game once it has closed.
        menu->Hide();
        // Settings are stored and a save requested on closing only, once the player may have
        // changed them.
        AudioOptions::Store();
        SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
    }
    play_back();
}

// Closes s when it is on top, opens it when the run is not paused, and otherwise returns without a
// sound.
void GUIPauseControl::ToggleDebugScreen(UIScreen* s) {
    if (!s) return;
    // Only the screen itself on top closes: under the pause menu the game stays paused.
    if (ScreenStack::get().top() == s) {
        GameLogic::UnPause();
        s->Hide();
    } else {
        if (GameLogic::run.Paused) return;
        GameLogic::Pause();
        s->Show(0.0f);
    }
    play_back();
}

void GUIPauseControl::ToggleCheatsMenu() {
    if (GUIPauseControl* self = Instance.get()) ToggleDebugScreen(self->cheatsScreen());
}

void GUIPauseControl::TogglePerformancesMenu() {
    if (GUIPauseControl* self = Instance.get()) ToggleDebugScreen(self->performanceScreen());
}

void GUIPauseControl::ToggleBenchmark() {
    GUIPauseControl* self = Instance.get();
    eng::GameObject* hud = self ? &self->game_object() : nullptr;
    eng::GameObject* group = hud ? hud->find("xIngameUI") : nullptr;
    eng::GameObject* overlay = group ? group->find("Benchmark") : nullptr;
    if (!overlay) {
        if (hud) eng::log_warning("GUILogic: no \"Benchmark\" under \"xIngameUI\" to toggle");
        return;
    }
    // Flips the overlay's own active flag and leaves the pause state alone.
    overlay->set_active(!overlay->active_self());
}

void GUIPauseControl::GenericBack() {
    ScreenStack& stack = ScreenStack::get();
    UIScreen* top = stack.top();
    if (GameLogic::run.Paused && !(top && top->isPauseScreen())) {
        // With a non-pause screen on top, the press goes to that screen if others lie beneath it;
        // a lone screen ignores it. The size check also ensures that top is not null.
        if (stack.size() > 1) top->OnBackEscPressed();
        return;
    }
    // A debug screen can itself count as a pause screen. It has to be caught here, since
    // TogglePauseMenu would take it for the open pause menu and hide that instead.
    if (GameLogic::run.Paused && top) {
        GUIPauseControl* self = Instance.get();
        if (self && top == self->cheatsScreen()) {
            ToggleCheatsMenu();
            return;
        }
        if (self && top == self->performanceScreen()) {
            TogglePerformancesMenu();
            return;
        }
    }
    TogglePauseMenu();
}

void GUIPauseControl::PauseFromExternalEvent() {
    // TogglePauseMenu works both ways, so the paused check keeps a lost device from closing a menu
    // that is already open.
    if (!GameLogic::run.Paused && GameLogic::CanPause()) TogglePauseMenu();
}

}  // namespace vexlo
