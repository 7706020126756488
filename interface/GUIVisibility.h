#pragma once
// The two halves of the HUD ("xIngameUI" and "xIngameUI2" with their canvas
// groups) shown or hidden together: Left Ctrl+H toggles them (for clean
// screenshots), and the end of a run hides them.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace eng::ui {
class CanvasGroup;
}

namespace vexlo {

class GUIVisibility : public eng::ComponentOf<GUIVisibility> {
public:
    static constexpr const char* TypeName = "GUIVisibility";
    static void describe(eng::Fields<GUIVisibility>&) {}

    static inline eng::Ref<GUIVisibility> Instance;

    eng::Ref<eng::ui::CanvasGroup> IngameUI_Group, IngameUI2_Group;

    // Both groups to alpha 1 when the first was below 0.5, else to 0.
    void ToggleUIVisibility();
    // Both groups to alpha 0 when the first is above 0.5.
    void HideGameplayForGameover();

    void awake() override;
    void update() override;
    void on_destroy() override;

private:
    void set_alpha(float a);
};

}  // namespace vexlo
