/*
 * Toggles the debug mode from hidden input on the title. A click only raises a counter and
 * restarts a timer; update(), run once a frame, judges both and then gathers the digits of a code
 * into entered_sequence. Both routes end in activate_deactivate_debug_mode(), which flips the
 * shared flag, marks the options screen dirty and brings the forge button up to date.
 */
#include "menus/TitleDebugSwitch.h"

#include <algorithm>
#include <string>

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "foundations/NotificationManager.h"
#include "input/PlayerActions.h"
#include "menus/Screen_Options.h"
#include "menus/TitleScreenLogic.h"

namespace vexlo {

namespace {

using Type = NotificationManager::Notification::Type;

// A missing keyboard and an unknown control name both end up as -1, so kb is dereferenced only
// when it exists.
bool key_pressed(eng::InputDevice* kb, const char* name) {
    const int c = kb ? kb->find_control(name) : -1;
    return c >= 0 && kb->was_pressed_this_frame(c);
}

}  // namespace

TitleDebugSwitch::TitleDebugSwitch(TitleScreenLogic& title) : title_(title) {}

void TitleDebugSwitch::activate_deactivate_debug_mode() {
    GameLogic::process.DebugMode = !GameLogic::process.DebugMode;
    Screen_Options::debugDirty = true;
    // RefreshForgeActivation throws when the forge button or its lock image is missing, hence the
    // call through safe_call. It comes after the flip.
    eng::safe_call("forge gate", [this] { title_.RefreshForgeActivation(); });
    NotificationManager::ShowNotification(Type::Shout,
                                          std::string("Debug mode = ") + (GameLogic::process.DebugMode ? "True" : "False"), 2.0f);
}

void TitleDebugSwitch::OnDebugButtonClicked() {
    ++click_on_debug_rect;
    timer_between = 0.0f;
}

void TitleDebugSwitch::update(PlayerActions* actions, float max_timer_between_debug) {
    auto* input = eng::InputSystem::current();
    eng::InputDevice* kb = input ? input->find_device("Keyboard") : nullptr;
    if (int f2 = kb ? kb->find_control("f2") : -1; f2 >= 0 && kb->was_released_this_frame(f2))
        NotificationManager::ShowNotification(Type::MajorUnlockTitleMessage, "Archetype_16", 0.0f);
    update_sequence_unlock(actions);
    // The gap is tested before the count: with a limit of 0.5, a timer at 0.49 plus a step of 0.02
    // gives 0.51 and the clicks start again from 0. The test for 5 is >= because several clicks
    // may arrive between two updates.
    if (click_on_debug_rect >= 0) {
        timer_between += GameLogic::process.GamePlayFixedDeltaTime;
        if (timer_between > max_timer_between_debug) {
            click_on_debug_rect = 0;
            timer_between = 0.0f;
        } else if (click_on_debug_rect >= 5) {
            activate_deactivate_debug_mode();
            click_on_debug_rect = 0;
        }
    }
}

void TitleDebugSwitch::update_sequence_unlock(PlayerActions* actions) {
    auto* input = eng::InputSystem::current();
    if (!input) return;
    eng::InputDevice* kb = input->find_device("Keyboard");
    // The loop stops at the lowest digit pressed, so 1 and 2 in the same frame add only 1.
    static const char* const digits[4][2] = {{"1", "numpad1"}, {"2", "numpad2"}, {"3", "numpad3"}, {"4", "numpad4"}};
    for (int i = 0; i < 4; ++i)
        if (key_pressed(kb, digits[i][0]) || key_pressed(kb, digits[i][1])) {
            add_to_sequence(i + 1);
            break;
        }
    if (!actions || !actions->Gameplay().LT().is_pressed() || !actions->Gameplay().RT().is_pressed()) return;
    // The position gives the code: down 1, left 2, right 3, up 4, so public_sequencei (4, 4, 1, 2,
    // 3) is up, up, down, left, right. The same direction on two pads in one frame counts once.
    static const char* const pad[4] = {"dpad/down", "dpad/left", "dpad/right", "dpad/up"};
    for (int i = 0; i < 4; ++i) {
        bool pressed = false;
        for (auto& d : input->devices())
            if (eng::InputDevice::same_name(d->layout(), "Gamepad") && key_pressed(d.get(), pad[i])) pressed = true;
        if (pressed) {
            add_to_sequence(i + 1);
            break;
        }
    }
}

void TitleDebugSwitch::add_to_sequence(int code) {
    entered_sequence.Add(code);
    check_if_sequence_match();
}

void TitleDebugSwitch::check_if_sequence_match() {
    // The comparison below reads five entries from the list, so a shorter one must leave here.
    if (entered_sequence.size() != 5) return;
    auto equals = [this](const Sequence& s) { return std::equal(s.begin(), s.end(), entered_sequence.begin()); };
    if (equals(mv_sequencei) || equals(public_sequencei)) {
        entered_sequence.clear();
        activate_deactivate_debug_mode();
    } else if (equals(log_sequencei)) {
        entered_sequence.clear();
    }
}

}  // namespace vexlo
