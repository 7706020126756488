#pragma once
// The open overlay screens, last shown on top. Screens are held by handle: a
// destroyed screen drops out, and the stack empties whenever a scene unloads.
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {
class Engine;
}

namespace vexlo {

class UIScreen;

class ScreenStack {
public:
    static ScreenStack& get();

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
    void watch_scene_changes();
    std::vector<eng::Ref<UIScreen>> screens_;
    eng::Engine* watched_ = nullptr;
};

}  // namespace vexlo
