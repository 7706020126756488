/*
 * Compares the point generators of SpawnShapes with points worked out by hand. A table covers the
 * shapes with small counts, where both the positions and their order are fixed. Two further tests
 * look at how often the circle asks for a random number and whether the rectangle grid keeps its
 * count and bounds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/SpawnShapes.h"

using eng::Vec2;
using vexlo::SpawnShapes;

namespace {

struct ShapeCase {
    std::string name;
    std::vector<Vec2> got;
    std::vector<Vec2> want;
};

// Points are compared by index, so order counts. The size assertion leaves only this function when
// it fails, which prevents reading past the end and still lets the remaining cases run.
void expect_points(const ShapeCase& c) {
    ASSERT_EQ(c.got.size(), c.want.size()) << c.name;
    for (size_t i = 0; i < c.want.size(); ++i) {
        EXPECT_NEAR(c.got[i].x, c.want[i].x, 1e-4f) << c.name << " point " << i;
        EXPECT_NEAR(c.got[i].y, c.want[i].y, 1e-4f) << c.name << " point " << i;
    }
}

// Stands in for the random source: at radius 1 a spilled point lands at x = 0.25.
float fixed_draw() { return 0.25f; }

}  // namespace

TEST(SpawnShapes, ShapeTable) {
    // Sine and cosine of 45 degrees, the end of a diagonal arm of half-length 1.
    const float s = std::sqrt(0.5f);
    // Sine of 60 degrees. Six ring points stand 60 degrees apart, so the second is (0.5, k60).
    const float k60 = std::sqrt(3.0f) / 2.0f;
    // The rectangle fills column by column from the lower left. In the circle one point takes the
    // centre and the first ring needs 6: 7 points fit exactly, 8 leave one over, and 3 leave two,
    // too few for a ring. The arrow's arms lie on y = x + 0.4 and y = -x - 0.4, so they meet at
    // (-0.4, 0).
    std::vector<ShapeCase> cases = {
        {"InsideRectangle(4,1,1)",
         SpawnShapes::GeneratePointInsideRectangle(4, 1, 1),
         {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}}},
        {"OnRectangle(3,1,1)", SpawnShapes::GeneratePointOnRectangle(3, 1, 1), {{-1, 1}, {1, 1}, {1, -1}}},
        {"OnRectangle(1,1,1)", SpawnShapes::GeneratePointOnRectangle(1, 1, 1), {{-1, 1}}},
        {"InsideCircle(7,1)",
         SpawnShapes::GeneratePointInsideCircle(7, 1, fixed_draw),
         {{0, 0}, {1, 0}, {0.5f, k60}, {-0.5f, k60}, {-1, 0}, {-0.5f, -k60}, {0.5f, -k60}}},
        {"InsideCircle(8,1) spills one point onto the x axis",
         SpawnShapes::GeneratePointInsideCircle(8, 1, fixed_draw),
         {{0, 0}, {1, 0}, {0.5f, k60}, {-0.5f, k60}, {-1, 0}, {-0.5f, -k60}, {0.5f, -k60}, {0.25f, 0}}},
        {"InsideCircle(3,1) has no ring",
         SpawnShapes::GeneratePointInsideCircle(3, 1, fixed_draw),
         {{0, 0}, {0.25f, 0}, {0.25f, 0}}},
        {"Line(3,2)", SpawnShapes::GeneratePointOnLine(3, 2), {{-2, 0}, {0, 0}, {2, 0}}},
        {"Line(1,2)", SpawnShapes::GeneratePointOnLine(1, 2), {{0, 0}}},
        {"Line(0,2)", SpawnShapes::GeneratePointOnLine(0, 2), {}},
        {"OnCircle(4,2)", SpawnShapes::GeneratePointOnCircle(4, 2), {{2, 0}, {0, 2}, {-2, 0}, {0, -2}}},
        // Arrow(5, 2): arms of two points each at half-length 1, then the centre.
        {"Arrow(5,2)",
         SpawnShapes::GeneratePointArrow(5, 2),
         {{-s, -s + 0.4f}, {s, s + 0.4f}, {-s, s - 0.4f}, {s, -s - 0.4f}, {0, 0}}},
        {"Arrow(4,2) has no centre",
         SpawnShapes::GeneratePointArrow(4, 2),
         {{-s, -s + 0.4f}, {s, s + 0.4f}, {-s, s - 0.4f}, {s, -s - 0.4f}}},
        // Too flat for one row: the whole batch stacks on the lower-left corner.
        {"InsideRectangle(3,1,0.1)",
         SpawnShapes::GeneratePointInsideRectangle(3, 1, 0.1f),
         {{-1, -0.1f}, {-1, -0.1f}, {-1, -0.1f}}},
    };
    for (auto& c : cases) expect_points(c);
}

TEST(SpawnShapes, InsideCircleDrawsOnlyForSpilledPoints) {
    int draws = 0;
    // Captures the counter by reference, so calls made through a copy of the lambda are counted
    // too.
    auto counting = [&] {
        ++draws;
        return 0.5f;
    };
    SpawnShapes::GeneratePointInsideCircle(7, 3, counting);
    EXPECT_EQ(draws, 0);
    auto pts = SpawnShapes::GeneratePointInsideCircle(20, 3, counting);
    // 19 left after the centre: 2 rings (6 + 12) and one spilled point.
    ASSERT_EQ(pts.size(), 20u);
    // Index 0 is the centre, 1 to 6 the inner ring, 7 to 18 the outer ring, and 19 the spilled
    // point that costs the single draw.
    EXPECT_EQ(draws, 1);
    EXPECT_NEAR(pts[7].magnitude(), 3.0f, 1e-4f);   // first point of the outer ring
    EXPECT_NEAR(pts[1].magnitude(), 1.5f, 1e-4f);   // inner ring at half the radius
}

TEST(SpawnShapes, RectangleGridStopsAtCountAndStaysInside) {
    for (int n : {1, 5, 9, 17, 40}) {
        // The third argument scales the height: half-width 2 times 0.5 gives half-height 1, hence
        // the y bounds below.
        auto pts = SpawnShapes::GeneratePointInsideRectangle(n, 2, 0.5f);
        EXPECT_EQ(static_cast<int>(pts.size()), n);
        for (Vec2 p : pts) {
            EXPECT_GE(p.x, -2.0001f);
            EXPECT_LE(p.x, 2.0001f);
            EXPECT_GE(p.y, -1.0001f);
            EXPECT_LE(p.y, 1.0001f);
        }
    }
}
