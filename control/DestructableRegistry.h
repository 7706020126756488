#pragma once
// The level's breakable objects by their authored id, ascending, index-aligned.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace vexlo {

class DestructableRegistry {
public:
    std::vector<int64_t> allDestructableIds;
    std::vector<eng::Ref<eng::Component>> allDestructables;

    void RegisterRuntimeAddedDestructable(eng::Component*) {}
    void UnregisterDestructable(int64_t id);
    void DestroyDestructableWithId(int64_t id);
    void clear();
};

}  // namespace vexlo
