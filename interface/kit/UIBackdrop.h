#pragma once
// The darkening behind overlay screens: one image shared by the screens under this
// object, faded one fade at a time. A screen's animator finds the nearest one among
// its parents; the HUD carries one in a level, a menu scene its own. The image is
// the descendant named "xDarkening".
#include <functional>

#include "engine/core/Registry.h"
#include "engine/tween/Tween.h"

namespace eng::ui {
class Image;
}

namespace vexlo {

class UIBackdrop : public eng::ComponentOf<UIBackdrop> {
public:
    static constexpr const char* TypeName = "UIBackdrop";

    eng::ui::Image* darkening();
    // Fades the darkening from its current colour on real time, replacing a running fade.
    eng::Tween FadeDarkening(eng::Color to, float duration, std::function<void()> done);

    void on_destroy() override;

private:
    eng::Ref<eng::ui::Image> darkening_;
    eng::Tween fade_;
};

}  // namespace vexlo
