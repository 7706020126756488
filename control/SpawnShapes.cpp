/*
 * Computes spawn layouts as offsets around (0, 0), without any state between calls; a count below
 * 1 gives an empty list. The filled circle builds its rings from the circle generator, and the
 * arrow is made of two rotated lines. Only the filled circle uses random draws, one for each point
 * that its rings leave over.
 */
#include "control/SpawnShapes.h"

#include <cmath>

namespace vexlo {

using eng::Vec2;

std::vector<Vec2> SpawnShapes::GeneratePointOnLine(int n, float h) {
    std::vector<Vec2> out;
    if (n <= 0) return out;
    // A single point needs its own case, because the spacing below divides by n - 1.
    if (n == 1) {
        out.push_back({0.0f, 0.0f});
        return out;
    }
    out.reserve(static_cast<size_t>(n));
    // With n = 5 and h = 2 the points lie at x = -2, -1, 0, 1 and 2.
    for (int i = 0; i < n; ++i)
        out.push_back({-h + static_cast<float>(i) * 2.0f * h / static_cast<float>(n - 1), 0.0f});
    return out;
}

std::vector<Vec2> SpawnShapes::GeneratePointOnCircle(int n, float r) {
    std::vector<Vec2> out;
    if (n <= 0) return out;
    out.reserve(static_cast<size_t>(n));
    // Dividing by n keeps the last point off the first: 4 points stand at 0, 90, 180 and 270
    // degrees.
    const float step = 2.0f * 3.14159265358979323846f / static_cast<float>(n);
    for (int j = 0; j < n; ++j) {
        float a = static_cast<float>(j) * step;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

std::vector<Vec2> SpawnShapes::GeneratePointInsideCircle(int n, float total_radius, const Fraction& draw) {
    std::vector<Vec2> out;
    if (n < 1) return out;
    out.reserve(static_cast<size_t>(n));
    out.push_back({0.0f, 0.0f});
    int left = n - 1;
    if (left < 1) return out;
    // Ring factor 3: k rings of 6, 12, 18... points.
    const int k = static_cast<int>(std::ceil(std::sqrt(static_cast<float>((left - 1) / 3)) - 0.5f));
    // Example: n = 20 leaves 19 after the centre, 18 / 3 = 6, and the root 2.45 less 0.5 rounds up
    // to 2 rings. They hold 6 and 12 points, so one point is left to draw. Up to 4 points in all
    // give k = 0 and no ring.
    if (k > 0) {
        const float dr = total_radius / static_cast<float>(k);
        for (int i = 1; i <= k && static_cast<int>(out.size()) < n; ++i)
            for (Vec2 p : GeneratePointOnCircle(6 * i, dr * static_cast<float>(i))) {
                // A ring may be cut short: n = 5 takes only the first 4 of the 6 points.
                if (static_cast<int>(out.size()) >= n) break;
                out.push_back(p);
            }
    }
    while (static_cast<int>(out.size()) < n) out.push_back({draw(), 0.0f});
    return out;
}

std::vector<Vec2> SpawnShapes::GeneratePointInsideRectangle(int n, float h, float ratio) {
    std::vector<Vec2> out;
    if (n <= 0) return out;
    out.reserve(static_cast<size_t>(n));
    const float W = 2.0f * h;
    const float H = W * ratio;
    const float fn = static_cast<float>(n);
    const float cell = ratio > 1.0f ? std::sqrt(W * H / fn / ratio) : std::sqrt(W * H / fn);
    const float rows_f = cell > 0.0f ? std::floor(H / cell) : 0.0f;
    // The negated test also catches a row count that is not a number, and it protects the division
    // by rows_f.
    if (!(rows_f >= 1.0f)) {
        // Too flat for one row: every point is the lower-left corner.
        out.assign(static_cast<size_t>(n), Vec2{-W / 2.0f, -H / 2.0f});
        return out;
    }
    const float dy = H / rows_f;
    const float dx = W / std::ceil(fn / rows_f);
    for (float x = 0.0f; x <= W; x += dx)
        for (float y = 0.0f; y <= H; y += dy) {
            out.push_back({x - W / 2.0f, y - H / 2.0f});
            if (static_cast<int>(out.size()) >= n) return out;
        }
    return out;
}

std::vector<Vec2> SpawnShapes::GeneratePointOnRectangle(int n, float h, float ratio) {
    std::vector<Vec2> out;
    if (n <= 0) return out;
    out.reserve(static_cast<size_t>(n));
    const float W = 2.0f * h;
    const float H = W * ratio;
    // Dividing by n + 1 leaves a double gap before the start corner. A 4 by 4 outline with n = 7
    // has a step of 2; the point at d = 6 is (2, 0), and the last, at d = 12, is the lower-left
    // corner.
    const float step = 2.0f * (W + H) / static_cast<float>(n + 1);
    out.push_back({-W / 2.0f, H / 2.0f});
    for (int k = 1; k < n; ++k) {
        float d = static_cast<float>(k) * step;
        Vec2 p;
        if (d <= W) {
            p = {-W / 2.0f + d, H / 2.0f};  // top edge, rightward
        } else if (d <= W + H) {
            p = {W / 2.0f, H / 2.0f - (d - W)};  // right edge, downward
        } else if (d <= 2.0f * W + H) {
            p = {W / 2.0f - (d - W - H), -H / 2.0f};  // bottom edge, leftward
        } else {
            p = {-W / 2.0f, -H / 2.0f + (d - 2.0f * W - H)};  // left edge, upward
        }
        out.push_back(p);
    }
    return out;
}

std::vector<Vec2> SpawnShapes::GeneratePointArrow(int n, float size) {
    std::vector<Vec2> out;
    if (n <= 0) return out;
    // Each arm gets n / 2 points, so n = 7 gives 3, 3 and the centre, and n = 1 the centre alone.
    const float h = size * 0.5f;
    for (Vec2 p : GeneratePointOnLine(n / 2, h)) out.push_back(p.rotated(45.0f) + Vec2{0.0f, h - 0.6f});
    for (Vec2 p : GeneratePointOnLine(n / 2, h)) out.push_back(p.rotated(-45.0f) + Vec2{0.0f, 0.6f - h});
    if (n % 2 == 1) out.push_back({0.0f, 0.0f});
    return out;
}

}  // namespace vexlo
