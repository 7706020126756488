/*
 * Runs a coroutine that offsets a group of rectangles from their recorded rest places once a frame
 * and puts them back at the end. awake records those places, so it has to run before StartShake.
 * uiElement and originalPosition are matched by index, and both the shake and the restore do
 * nothing if their lengths differ.
 */
#include "interface/kit/UIShake.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "foundations/Random.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(UIShake);

namespace {
// Shared by every shake; none of the game's named streams.
Random& jitter() {
    static Random r(0x5eed);
    return r;
}
// Stretches 0..1 to -1..1, so 0.75 becomes 0.5.
float unit() { return static_cast<float>(jitter().NextDouble()) * 2.0f - 1.0f; }
}  // namespace

void UIShake::describe(eng::Fields<UIShake>& f) {
    f.add("uiElement", &UIShake::uiElement)
        .add("shakeDuration", &UIShake::shakeDuration)
        .add("shakeAmount", &UIShake::shakeAmount);
}

void UIShake::awake() {
    if (uiElement.empty()) uiElement.emplace_back(game_object().get_component<eng::ui::RectTransform>());
    // An empty entry still gets a zero placeholder, keeping the indices of both lists aligned.
    for (auto& e : uiElement) originalPosition.push_back(e ? e->anchored_position() : eng::Vec2{});
}

void UIShake::StartShake() {
    // Ending the old shake first stops two coroutines from moving the same elements.
    if (shakeRoutine) StopShake();
    if (uiElement.empty()) {
        eng::log_warning("UI element not assigned for shaking!");
        return;
    }
    shakeRoutine = start_routine(shake());
}

void UIShake::StopShake() {
    if (!shakeRoutine) return;
    stop_routine(shakeRoutine);
    restore();
    shakeRoutine = 0;
}

void UIShake::restore() {
    if (originalPosition.size() != uiElement.size()) return;
    for (size_t i = 0; i < uiElement.size(); ++i)
        if (eng::ui::RectTransform* e = uiElement[i].get()) e->set_anchored_position(originalPosition[i]);
}

eng::Routine UIShake::shake() {
    if (originalPosition.size() != uiElement.size()) co_return;
    float elapsed = 0.0f;
    while (elapsed < shakeDuration) {
        const eng::Vec2 d{unit() * shakeAmount, unit() * shakeAmount};
        // The offset is added to the rest place, not to the current one, so the elements cannot
        // drift away over many frames.
        for (size_t i = 0; i < uiElement.size(); ++i)
            if (eng::ui::RectTransform* e = uiElement[i].get()) e->set_anchored_position(originalPosition[i] + d);
        elapsed += eng::Time::delta_time();
        co_await eng::NextFrame{};
    }
    restore();
}

}  // namespace vexlo
