/*
 * Counts down in game seconds and performs an action when the time is up, once or on a period.
 * start loads the countdown, fixed_update spends it and calls perform, and a destruction with X
 * above 0 moves on to the fade_out routine. performing_task and task_completed link the two: the
 * countdown stands still during a fade, and the first fixed step after its end calls finish, which
 * destroys the object.
 */
#include "control/TimedAction.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "foundations/NetworkLogic.h"

namespace vexlo {

using AT = ActivatedAction::ActionType;

void TimedAction::describe(eng::Fields<TimedAction>& f) {
    f.add("time_s", &TimedAction::time_s).add("repeat", &TimedAction::repeat).add("action", &TimedAction::action);
}

VEXLO_REGISTER_COMPONENT(TimedAction);

void TimedAction::start() {
    countdown_s = time_s;
    if (repeat && time_s <= 0.0f)
        eng::log_warning("TimedAction on " + game_object().name() +
                         ": repeating with time_s not above 0; it acts at most once a step");
}

// Changes only the running countdown, so later periods keep time_s.
void TimedAction::updateTimerOnce(float temp_seconds, TimeAccumulationMode mode) {
    switch (mode) {
        case TimeAccumulationMode::Add:
            countdown_s += temp_seconds;
            return;
        case TimeAccumulationMode::Max:
            countdown_s = std::max(countdown_s, temp_seconds);
            return;
    }
    throw std::logic_error("TimedAction::updateTimerOnce: time accumulation mode not implemented");
}

void TimedAction::fixed_update() {
    if (performing_task) {
        if (task_completed) finish();
        return;
    }
    // A one-shot action that has fired stays at or below 0 and so idle, until updateTimerOnce
    // lifts the countdown again.
    if (countdown_s <= 0.0f) return;
    countdown_s -= GameLogic::process.GamePlayFixedDeltaTime;
    // One step may cover several periods: with time_s 0.25, 0.125 left and a step of 0.5, the
    // countdown goes to -0.375, -0.125 and 0.125, so the action runs twice.
    while (countdown_s <= 0.0f) {
        if (perform() || !repeat) return;
        // A period of 0 or less would never catch up: once a step at most.
        if (time_s <= 0.0f) {
            countdown_s = std::numeric_limits<float>::min();  // due again next step
            return;
        }
        countdown_s += time_s;
    }
}

bool TimedAction::perform() {
    bool fading = false;
    eng::safe_call("timed action", [&] {
        switch (action.action_type) {
            case AT::ForceDown:
                if (auto* b = game_object().get_component<eng::Rigidbody2D>()) b->add_force({0.0f, -1.0f});
                break;
            case AT::Istantiate:
                action.instantiate_at(game_object());
                break;
            case AT::DestroySelf:
                if (action.X > 0.0f) {
                    fadeOutAndDestroy();
                    fading = true;
                } else {
                    action.destroy_target(game_object());
                }
                break;
            default:
                break;
        }
    });
    return fading;
}

void TimedAction::finish() {
    performing_task = task_completed = false;
    if (action.action_type == AT::ForceDown) {
        if (auto* b = game_object().get_component<eng::Rigidbody2D>()) b->add_force({0.0f, -1.0f});
    } else if (action.action_type == AT::DestroySelf && action.O) {
        NetworkLogic::MyDestroy(action.O);
    }
    NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&game_object()));
}

void TimedAction::fadeOutAndDestroy() {
    performing_task = true;
    task_completed = false;
    start_routine(fade_out());
}

eng::Routine TimedAction::fade_out() {
    // Looked up again each frame through the reference, because the sprite may be gone when the
    // routine resumes; without one the fade still takes its X seconds.
    eng::Ref<eng::SpriteRenderer> sprite(game_object().get_component<eng::SpriteRenderer>());
    const float start_alpha = sprite ? sprite->color.a : 1.0f;
    action.temp_value1 = action.X;
    while (action.temp_value1 > 0.0f) {
        // The frame's game time, so the fade lasts X game seconds at any frame rate.
        action.temp_value1 -= eng::Time::delta_time();
        // With X 2, 0.5 left and a start alpha of 0.8 the result is 0.25 * 0.8 = 0.2; the clamp
        // keeps the last frame's overshoot from going negative.
        if (eng::SpriteRenderer* s = sprite.get())
            s->color.a = std::clamp(action.temp_value1 / action.X, 0.0f, 1.0f) * start_alpha;
        co_await eng::NextFrame{};
    }
    task_completed = true;
}

}  // namespace vexlo
