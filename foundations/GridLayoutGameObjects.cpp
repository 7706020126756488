/*
 * Places an object's children in rows of size_x cells, centring the full grid on the object.
 */
#include "foundations/GridLayoutGameObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(GridLayoutGameObjects);

void GridLayoutGameObjects::Align() {
    eng::Transform& t = transform();
    const int32_t n = static_cast<int32_t>(t.child_count());
    if (n < 1) return;
    if (size_x < 1) {
        eng::log_warning("GridLayoutGameObjects on " + name() + ": size_x must be at least 1");
        return;
    }
    const int32_t cols = size_x;
    // Rounds up so a partly filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const int32_t rows = (n + cols - 1) / cols;
    const eng::Vec2 own = t.position();
    // Centre of the first cell. Dividing as float keeps half steps: 2 columns 1 apart start 0.5
    // left of the object.
    const eng::Vec2 start{own.x - static_cast<float>((cols - 1) * delta_x) / 2.0f,
                          own.y - static_cast<float>((rows - 1) * delta_y) / 2.0f};
    for (int32_t i = 0; i < n; ++i) {
        eng::Transform& child = t.child(static_cast<size_t>(i));
        child.set_position({start.x + static_cast<float>((i % cols) * delta_x),
                            start.y + static_cast<float>((i / cols) * delta_y)});
    }
}

}  // namespace vexlo
