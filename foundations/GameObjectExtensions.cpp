/*
 * Moves the UI selection by searching object trees for a child name. The named searches check
 * direct children first, then search_children calls SelectRecursive on each child in sibling
 * order, so the two recurse into each other. The first selection made ends the walk, and true
 * travels back up.
 */
#include "foundations/GameObjectExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace vexlo {

namespace {

eng::GameObject* direct_child(eng::GameObject& go, std::string_view name) {
    eng::Transform& t = go.transform();
    // With duplicate names only the first sibling is returned; later ones are not tried at this
    // level.
    for (size_t i = 0; i < t.child_count(); ++i)
        if (t.child_object(i).name() == name) return &t.child_object(i);
    return nullptr;
}

bool select_on(eng::GameObject& go) {
    auto* s = go.get_component<eng::ui::Selectable>();
    if (!s) return false;
    s->select();
    return true;
}

bool search_children(eng::GameObject& go, std::string_view name) {
    eng::Transform& t = go.transform();
    for (size_t i = 0; i < t.child_count(); ++i)
        if (GameObjectExtensions::SelectRecursive(t.child_object(i), name)) return true;
    return false;
}

}  // namespace

bool GameObjectExtensions::Select(eng::GameObject& go, std::string_view child_name) {
    if (eng::GameObject* child = direct_child(go, child_name); child && select_on(*child)) return true;
    return search_children(go, child_name);
}

bool GameObjectExtensions::SelectRecursive(eng::GameObject& go, std::string_view child_name) {
    if (eng::GameObject* child = direct_child(go, child_name)) {
        if (select_on(*child)) return true;
        // The named child may just wrap the real control, so the first selectable below it is
        // taken whatever its name.
        if (SelectRecursive(*child)) return true;
    }
    return search_children(go, child_name);
}

bool GameObjectExtensions::SelectRecursive(eng::GameObject& go) {
    eng::Transform& t = go.transform();
    for (size_t i = 0; i < t.child_count(); ++i) {
        eng::GameObject& child = t.child_object(i);
        if (select_on(child) || SelectRecursive(child)) return true;
    }
    return false;
}

}  // namespace vexlo
