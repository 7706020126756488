/*
 * Combines the settings of canvas groups by walking from an object up through its ancestors. The
 * three queries share walk_groups and differ in how they fold each group into the result.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::describe(Fields<CanvasGroup>& f) {
    f.add("alpha", &CanvasGroup::alpha)
        .add("interactable", &CanvasGroup::interactable)
        .add("blocks_raycasts", &CanvasGroup::blocks_raycasts)
        .add("ignore_parent_groups", &CanvasGroup::ignore_parent_groups);
}

namespace {
template <class F>
void walk_groups(const GameObject& go, F&& f) {
    for (const GameObject* g = &go; g; g = g->parent()) {
        auto* cg = g->get_component<CanvasGroup>();
        if (!cg || !cg->enabled()) continue;
        // The group that ignores its parents still counts itself; the walk ends after it.
        if (!f(*cg) || cg->ignore_parent_groups) return;
    }
}
}  // namespace

float CanvasGroup::alpha_of(const GameObject& go) {
    float a = 1.0f;
    walk_groups(go, [&](const CanvasGroup& g) {
        // Groups of 0.5 and 0.4 give 0.2.
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::interactable_of(const GameObject& go) {
    bool on = true;
    // The assigned value is also the return value, so the first false ends the walk and stands as
    // the answer.
    walk_groups(go, [&](const CanvasGroup& g) { return on = g.interactable; });
    return on;
}

bool CanvasGroup::blocks_raycasts_of(const GameObject& go) {
    bool on = true;
    walk_groups(go, [&](const CanvasGroup& g) { return on = g.blocks_raycasts; });
    return on;
}

}  // namespace eng::ui
