#pragma once
// A line of connected segments through `points` (local space, scaled with the
// object). The points are read and written freely. It carries the geometry only:
// the contact and query passes do not see it yet.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace eng {

class EdgeCollider2D : public ComponentOf<EdgeCollider2D> {
public:
    static constexpr const char* TypeName = "EdgeCollider2D";
    static void describe(Fields<EdgeCollider2D>& f);

    std::vector<Vec2> points{{-1.0f, 0.0f}, {1.0f, 0.0f}};
};

}  // namespace eng
