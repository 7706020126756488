#pragma once
// The open overlay screens of one engine, last shown on top. Screens are held by
// handle: a destroyed screen drops out, and a scene's screens leave the stack when
// that scene unloads.
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {
class Scene;
}

namespace vexlo {

class UIScreen;

class ScreenStack : public eng::EngineSystem {
public:
    // The current engine's stack, made on first use; throws when there is no engine.
    static ScreenStack& get();

    explicit ScreenStack(eng::Engine& engine);

    UIScreen* top();
    bool empty();
    size_t size();
    bool contains(const UIScreen* s);
    void push(UIScreen* s);
    void pop();
    void clear() { screens_.clear(); }
    // Object names from the top down, joined by ",".
    std::string names();

private:
    void drop_dead();
    void forget(const eng::Scene& scene);
    std::vector<eng::Ref<UIScreen>> screens_;
};

}  // namespace vexlo
