/*
 * Searches an object hierarchy by name, depth first. FindChildByNameRecursive recurses and stops
 * at the first match. ChildNameSearch::iterator keeps its own stack of frames instead, so it can
 * pause at a match and resume below it; it points back to its search, which must outlive it.
 */
#include "foundations/ExtensionMethods.h"

#include <algorithm>

namespace vexlo {

eng::GameObject* ExtensionMethods::FindChildByNameRecursive(eng::GameObject* target, std::string_view name) {
    if (!target) return nullptr;
    if (target->name() == name) return target;
    eng::Transform& t = target->transform();
    for (size_t i = 0; i < t.child_count(); ++i)
        if (eng::GameObject* found = FindChildByNameRecursive(&t.child_object(i), name)) return found;
    return nullptr;
}

bool ChildNameSearch::matches(const std::string& name) const {
    return std::find(names_.begin(), names_.end(), name) != names_.end();
}

ChildNameSearch::iterator::iterator(const ChildNameSearch* search) : search_(search) {
    if (eng::GameObject* root = search->target_.get()) stack_.push_back({root, 0, false});
    advance();
}

void ChildNameSearch::iterator::advance() {
    current_.reset();
    while (!stack_.empty()) {
        Frame& top = stack_.back();
        eng::GameObject* go = top.object.get();
        if (!go) {
            stack_.pop_back();
            continue;
        }
        if (!top.visited) {
            // Marked before the return, so the next advance goes on to this object's children
            // instead of matching it again.
            top.visited = true;
            if (search_->matches(go->name())) {
                current_ = go;
                return;
            }
        }
        eng::Transform& t = go->transform();
        if (top.next_child < t.child_count()) {
            // The index moves on before push_back, which may reallocate the stack and leave top
            // dangling.
            eng::GameObject* child = &t.child_object(top.next_child++);
            stack_.push_back({child, 0, false});
        } else {
            stack_.pop_back();
        }
    }
    done_ = true;
}

}  // namespace vexlo
