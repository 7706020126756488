#pragma once
// Point layouts of spawn batches, relative to the batch's centre (x right, y up).
// Each generator returns at most `limit` points, in the order the batch takes them.
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace vexlo {

class SpawnShapes {
public:
    SpawnShapes() = delete;

    // A uniform fraction in [0, 1), one draw of the stream that places spawns.
    using Fraction = std::function<float()>;

    // n points evenly along (-h, 0) .. (h, 0); (0, 0) alone for n = 1.
    static std::vector<eng::Vec2> GeneratePointOnLine(int n, float half_side);
    // n points on a circle of radius r, from +x counter-clockwise.
    static std::vector<eng::Vec2> GeneratePointOnCircle(int n, float radius);
    // The centre, then rings of 6, 12, 18... points out to total_radius; points the rings
    // cannot hold lie at (u, 0), u drawn from `draw`.
    static std::vector<eng::Vec2> GeneratePointInsideCircle(int n, float total_radius, const Fraction& draw);
    // A grid filling a 2h wide, 2h * ratio high rectangle, column by column from the lower left.
    static std::vector<eng::Vec2> GeneratePointInsideRectangle(int n, float half_side, float ratio);
    // n points along the outline, clockwise from the upper-left corner.
    static std::vector<eng::Vec2> GeneratePointOnRectangle(int n, float half_side, float ratio);
    // Two lines forming a chevron opening toward +x; (0, 0) last when n is odd.
    static std::vector<eng::Vec2> GeneratePointArrow(int n, float size);
};

}  // namespace vexlo
