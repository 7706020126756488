#pragma once
// A short random jitter of UI rectangles that shake together: every rendered
// frame all of them move by the same random offset of up to shakeAmount on each
// axis, for shakeDuration seconds of the game's scaled time (so a shake started
// while paused lasts until StopShake), then go back to their rest places.
#include <vector>

#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace eng::ui {
class RectTransform;
}

namespace vexlo {

class UIShake : public eng::ComponentOf<UIShake> {
public:
    static constexpr const char* TypeName = "UIShake";
    static void describe(eng::Fields<UIShake>& f);

    // Elements that shake together; empty means the component's own rectangle.
    std::vector<eng::Ref<eng::ui::RectTransform>> uiElement;
    // Rest places (anchored positions), one per element, taken when it comes to life.
    std::vector<eng::Vec2> originalPosition;
    float shakeDuration = 0.5f;
    float shakeAmount = 10.0f;

    void StartShake();
    void StopShake();
    bool shaking() const { return shakeRoutine != 0; }

    void awake() override;

private:
    eng::Routine shake();
    void restore();
    eng::RoutineId shakeRoutine = 0;
};

}  // namespace vexlo
