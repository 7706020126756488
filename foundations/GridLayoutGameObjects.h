#pragma once
// Authoring helper: arranges the object's children on a grid centred on the object.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace vexlo {

class GridLayoutGameObjects : public eng::ComponentOf<GridLayoutGameObjects> {
public:
    static constexpr const char* TypeName = "GridLayoutGameObjects";
    static void describe(eng::Fields<GridLayoutGameObjects>& f) {
        f.add("size_x", &GridLayoutGameObjects::size_x)
            .add("delta_x", &GridLayoutGameObjects::delta_x)
            .add("delta_y", &GridLayoutGameObjects::delta_y);
    }

    int32_t size_x = 3;
    int32_t delta_x = 1;
    int32_t delta_y = 1;

    // Child i goes to column i mod size_x and row i div size_x; rows fill upward for a
    // positive delta_y. Nothing happens without children or with size_x below 1.
    void Align();
};

}  // namespace vexlo
