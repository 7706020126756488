#include "control/DestructableRegistry.h"

#include <algorithm>

namespace vexlo {

void DestructableRegistry::UnregisterDestructable(int64_t id) {
    auto it = std::lower_bound(allDestructableIds.begin(), allDestructableIds.end(), id);
    if (it == allDestructableIds.end() || *it != id) return;
    auto i = it - allDestructableIds.begin();
    allDestructableIds.erase(it);
    allDestructables.erase(allDestructables.begin() + i);
}

void DestructableRegistry::DestroyDestructableWithId(int64_t id) {
    // The breakable object's own reload death runs here once breakable objects exist.
    UnregisterDestructable(id);
}

void DestructableRegistry::clear() {
    allDestructableIds.clear();
    allDestructables.clear();
}

}  // namespace vexlo
