#include "interface/kit/ScreenStack.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {

ScreenStack& ScreenStack::get() {
    static ScreenStack stack;
    return stack;
}

void ScreenStack::drop_dead() {
    std::erase_if(screens_, [](const eng::Ref<UIScreen>& r) { return !r; });
}

void ScreenStack::watch_scene_changes() {
    eng::Engine* e = eng::Engine::current();
    if (!e || e == watched_) return;
    watched_ = e;
    e->scenes().scene_unloading.subscribe([](eng::Scene&) { ScreenStack::get().clear(); });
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

void ScreenStack::push(UIScreen* s) {
    watch_scene_changes();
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
    for (auto it = screens_.rbegin(); it != screens_.rend(); ++it) {
        if (!out.empty()) out += ",";
        out += (*it)->game_object().name();
    }
    return out;
}

}  // namespace vexlo
