#pragma once
// The in-run HUD controller. It owns the darkening image shared by the overlay
// panels ("xDarkening") and runs one darkening fade at a time.
#include <functional>

#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"

namespace eng::ui {
class Image;
}

namespace vexlo {

class ScreenStack;

class GUILogic : public eng::ComponentOf<GUILogic> {
public:
    static constexpr const char* TypeName = "GUILogic";
    static void describe(eng::Fields<GUILogic>&) {}

    // The open overlay screens, top last.
    static ScreenStack& screen_stack();

    eng::ui::Image* darkening();
    // Fades the darkening from its current colour, replacing a running fade.
    eng::Tween FadeDarkening(eng::Color to, float duration, std::function<void()> done);

    void awake() override;
    void on_destroy() override;

private:
    eng::Ref<eng::ui::Image> darkening_;
    eng::Tween darkening_fade_;
};

}  // namespace vexlo
