#pragma once
// The two halves of the HUD ("xIngameUI" and "xIngameUI2" with their canvas
// groups) shown or hidden together by Left Ctrl+H (for clean screenshots). The end
// of a run hides them through GUILogic::HideGameplayForGameover.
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

    void awake() override;
    void update() override;
    void on_destroy() override;

private:
    void set_alpha(float a);
};

}  // namespace vexlo
