/*
 * Keeps the open screens in a vector whose back is the top of the stack. The queries, push and pop
 * first sweep out handles of destroyed screens, so back() and the name listing meet live objects.
 * The stack belongs to the engine as a system, and unloading a scene removes that scene's entries.
 */
#include "interface/kit/ScreenStack.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {

ScreenStack& ScreenStack::get() {
    eng::Engine& e = eng::Engine::get();
    if (ScreenStack* s = e.find_system<ScreenStack>()) return *s;
    // The engine takes ownership, so later calls find this same instance through find_system.
    return static_cast<ScreenStack&>(*e.own_system(std::make_unique<ScreenStack>(e)));
}

ScreenStack::ScreenStack(eng::Engine& engine) {
    // The scene manager goes before the engine's systems, taking this handler with it.
    engine.scenes().scene_unloading.subscribe([this](eng::Scene& s) { forget(s); });
}

void ScreenStack::drop_dead() {
    std::erase_if(screens_, [](const eng::Ref<UIScreen>& r) { return !r; });
}

void ScreenStack::forget(const eng::Scene& scene) {
    std::erase_if(screens_, [&scene](const eng::Ref<UIScreen>& r) { return !r || r->game_object().scene() == &scene; });
}

UIScreen* ScreenStack::top() {
    drop_dead();
    return screens_.empty() ? nullptr : screens_.back().get();
}

bool ScreenStack::empty() { return top() == nullptr; }

size_t ScreenStack::size() {
    drop_dead();
    return screens_.size();
}

bool ScreenStack::contains(const UIScreen* s) {
    drop_dead();
    return std::any_of(screens_.begin(), screens_.end(), [s](const eng::Ref<UIScreen>& r) { return r.get() == s; });
}

// Does not look for duplicates; UIScreen::Show checks contains() before it pushes.
void ScreenStack::push(UIScreen* s) {
    drop_dead();
    screens_.emplace_back(s);
}

void ScreenStack::pop() {
    drop_dead();
    if (!screens_.empty()) screens_.pop_back();
}

std::string ScreenStack::names() {
    drop_dead();
    std::string out;
    // Walks from the back, so with A pushed before B the result is "B,A".
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
        if (!out.empty()) out += ",";
        out += (*it)->game_object().name();
    }
    return out;
}

}  // namespace vexlo
