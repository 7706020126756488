#pragma once
// Settings shared by a UI subtree: alpha multiplies every graphic below it;
// interactable false turns off the selectables below it; blocks_raycasts false
// lets pointer rays pass through its graphics. ignore_parent_groups stops the
// combination with groups further up.
#include "engine/core/Registry.h"

namespace eng::ui {

class CanvasGroup : public ComponentOf<CanvasGroup> {
public:
    static constexpr const char* TypeName = "CanvasGroup";
    static void describe(Fields<CanvasGroup>& f);

    float alpha = 1.0f;
    bool interactable = true;
    bool blocks_raycasts = true;
    bool ignore_parent_groups = false;

    // Combined over the enabled groups of an object and its ancestors.
    static float alpha_of(const GameObject& go);
    static bool interactable_of(const GameObject& go);
    static bool blocks_raycasts_of(const GameObject& go);
};

}  // namespace eng::ui
