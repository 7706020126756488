#pragma once
// Fits the HUD to the screen's safe area: the screen-edge collider under the main
// camera is pulled in by the side insets (64 pixels a unit) from its authored
// points, so applying again gives the same points, and the HUD and forge panels
// are anchored between the safe area's left and right edges. It applies when the
// HUD starts and again when the screen changes size.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace eng {
class EdgeCollider2D;
}

namespace vexlo {

class GUISafeArea : public eng::ComponentOf<GUISafeArea> {
public:
    static constexpr const char* TypeName = "GUISafeArea";
    static void describe(eng::Fields<GUISafeArea>&) {}

    static inline eng::Ref<GUISafeArea> Instance;

    static constexpr float kPixelsPerUnit = 64.0f;

    // Nothing when the player chose to use the whole screen.
    void ApplySafeArea();

    void awake() override { Instance = this; }
    void start() override;
    void update() override;
    void on_destroy() override;

private:
    void fit_edges(const eng::Rect& safe, eng::Vec2 screen);
    void fit_panels(const eng::Rect& safe, eng::Vec2 screen);
    eng::GameObject* find_anywhere(const char* name);

    eng::Ref<eng::EdgeCollider2D> edge_;
    std::vector<eng::Vec2> authored_;
    eng::Vec2 last_screen_{};
};

}  // namespace vexlo
