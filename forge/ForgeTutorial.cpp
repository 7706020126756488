/*
 * Steps through a list of page objects and gives the opening screen its focus back when the
 * overlay closes. Open stores that focus and activates the object; on_enable then shows page 0 and
 * builds an input set whose callbacks, together with the touches polled in update, call the page
 * methods. Stick and touch turns share inputLocked and frameToWaitWithoutInput, which fixed_update
 * runs down, while the Accept action turns pages without that lock. close restores the focus and
 * deactivates the object, and on_disable then retires the input set.
 */
#include "forge/ForgeTutorial.h"

#include <cmath>

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "forge/ForgeTutorialOpener.h"
#include "input/ControlSchemeSwitcher.h"
#include "input/PlayerActions.h"
#include "interface/kit/GUIFocus.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(ForgeTutorial);

namespace {

// Fixed steps without a sideways report before the next turn by stick or touch.
constexpr int kQuietSteps = 3;

// Whether a control named `control` of a device of the layout went down this frame.
bool pressed_this_frame(const char* layout, const char* control) {
    eng::InputSystem* input = eng::InputSystem::current();
    if (!input) return false;
    // A device without the control gives a negative index and is passed over. The value test drops
    // a press that is already back at half or below in the same frame.
    for (auto& d : input->devices()) {
        if (d->layout() != layout) continue;
        const int c = d->find_control(control);
        if (c >= 0 && d->was_pressed_this_frame(c) && d->read_float(c) > 0.5f) return true;
    }
    return false;
}

}  // namespace

void ForgeTutorial::describe(eng::Fields<ForgeTutorial>& f) { f.add("tutorialObjects", &ForgeTutorial::tutorialObjects); }

ForgeTutorial::ForgeTutorial() = default;
ForgeTutorial::ForgeTutorial(const ForgeTutorial& o) : ComponentOf(o), tutorialObjects(o.tutorialObjects) {}
ForgeTutorial::~ForgeTutorial() = default;

void ForgeTutorial::Open(eng::Component& opener) {
    // Checked before the focus is touched, so an empty tutorial leaves the opener's controls as
    // they were.
    if (tutorialObjects.empty()) {
        eng::log_error(game_object().name() + ": the tutorial has no pages");
        return;
    }
    // Stored before MakeNotSelectable changes the controls, because close restores this earlier
    // state.
    GUIFocus::StoreSelectionState(opener.game_object());
    GUIFocus::MakeNotSelectable(opener.game_object());
    opener_ = &opener;
    game_object().set_active(true);
}

void ForgeTutorial::show_page(int index, bool on) {
    if (index < 0 || static_cast<size_t>(index) >= tutorialObjects.size()) return;
    if (eng::GameObject* page = tutorialObjects[static_cast<size_t>(index)].get()) page->set_active(on);
}

void ForgeTutorial::on_enable() {
    for (size_t i = 0; i < tutorialObjects.size(); ++i) show_page(static_cast<int>(i), i == 0);
    current_page = 0;
    drop_actions();
    if (!actions_) {
        actions_ = std::make_unique<PlayerActions>();
        eng::Ref<ForgeTutorial> self(this);
        auto on = [self](void (ForgeTutorial::*fn)()) {
            return [self, fn](const eng::InputAction::CallbackContext&) {
                if (ForgeTutorial* t = self.get(); t && t->is_active_and_enabled()) (t->*fn)();
            };
        };
        actions_->Gameplay().Cancel().performed().subscribe(on(&ForgeTutorial::OnBackPressed));
        actions_->Gameplay().Accept().performed().subscribe(on(&ForgeTutorial::OnAcceptPressed));
        actions_->Gameplay().Pause().performed().subscribe(on(&ForgeTutorial::OnClose));
        actions_->Gameplay().Movement().performed().subscribe([self](const eng::InputAction::CallbackContext& c) {
            if (ForgeTutorial* t = self.get(); t && t->is_active_and_enabled()) {
                const eng::Vec2 v = c.read_value<eng::Vec2>();
                t->OnMovement(v.x, v.y);
            }
        });
    }
    actions_->Gameplay().Enable();
    ControlSchemeSwitcher::ActivatePlatformControlScheme(actions_->asset());
}

void ForgeTutorial::drop_actions() {
    if (!retired_) return;
    retired_->Dispose();
    retired_.reset();
}

void ForgeTutorial::on_disable() {
    for (size_t i = 0; i < tutorialObjects.size(); ++i) show_page(static_cast<int>(i), false);
    // Closing often happens inside one of the set's own callbacks: it is disabled now
    // and disposed of at the next opening.
    if (actions_) actions_->Gameplay().Disable();
    // An older retired set is disposed of first, so at most one waits at a time.
    drop_actions();
    retired_ = std::move(actions_);
}

void ForgeTutorial::on_destroy() {
    if (actions_) actions_->Gameplay().Disable();
    // No later opening will dispose of a set, so both the retired one and one still in use go
    // here.
    drop_actions();
    retired_ = std::move(actions_);
    drop_actions();
}

void ForgeTutorial::OnNextPressed() {
    show_page(current_page, false);
    current_page += 1;
    // With three pages, turning on from page 2 gives 3, which is no page, so the overlay closes.
    if (current_page < static_cast<int>(tutorialObjects.size())) show_page(current_page, true);
    else close();
}

void ForgeTutorial::OnPreviousPressed() {
    if (current_page <= 0) {
        SoundManager::PlayBuzzer();
        return;
    }
    show_page(current_page, false);
    current_page -= 1;
    show_page(current_page, true);
}

void ForgeTutorial::OnMovement(float x, float y) {
    // Mostly vertical and exactly diagonal reports turn nothing: (0.6, 0.6) is dropped here.
    if (std::fabs(x) <= std::fabs(y)) return;
    if (x > 0.5f) {
        // A strong sideways report restarts the count even while locked, so a run of close reports
        // from one push turns a single page.
        frameToWaitWithoutInput = kQuietSteps;
        if (!inputLocked) OnNextPressed();
        inputLocked = true;
    } else if (x < -0.5f) {
        frameToWaitWithoutInput = kQuietSteps;
        if (!inputLocked) OnPreviousPressed();
        inputLocked = true;
    }
}

void ForgeTutorial::fixed_update() {
    if (inputLocked) {
        // From 3 the steps count 2, 1, 0, and the fourth step releases the lock.
        if (frameToWaitWithoutInput <= 0) inputLocked = false;
        else --frameToWaitWithoutInput;
    } else if (frameToWaitWithoutInput > 0) {
        --frameToWaitWithoutInput;
    }
}

void ForgeTutorial::update() {
    bool touch = false;
    if constexpr (GameLogic::phone) {
        // A mouse click stands in for a touch, as for the on-screen stick.
        touch = pressed_this_frame("Touchscreen", "press") || pressed_this_frame("Mouse", "leftButton");
    } else if (GameLogic::process.DebugMode) {
        touch = pressed_this_frame("Mouse", "leftButton");
        // Going back by the right button neither checks nor sets the lock.
        if (pressed_this_frame("Mouse", "rightButton")) OnPreviousPressed();
    }
    if (!touch) return;
    frameToWaitWithoutInput = kQuietSteps;
    if (inputLocked) return;
    OnNextPressed();
    inputLocked = true;
}

void ForgeTutorial::close() {
    // One opener, given its controls back once: a second restore would find the record
    // already spent.
    if (eng::Component* o = opener_.get()) {
        // The press that closes the overlay can also reach the screen below. The editor, for one,
        // drops help and cancel while this flag is set.
        if (auto* f = dynamic_cast<ForgeTutorialOpener*>(o)) f->SetIgnoreNextInput();
        GUIFocus::RestoreSelectionState(o->game_object());
    }
    opener_.reset();
    game_object().set_active(false);
}

}  // namespace vexlo
