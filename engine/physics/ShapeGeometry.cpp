/*
 * Answers geometric questions about circles, boxes and edge lines: bounds, overlap and ray hits,
 * plus the pose of a point under a chain of transforms. overlap() and ray_shape() branch on the
 * shape kind; box tests mostly work in the box's own frame, and lines are taken one segment at a
 * time through any_segment(). Shapes that merely touch do not overlap, except two edge lines,
 * where a shared point counts. Nothing is kept between calls.
 */
#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Positive when b lies counterclockwise from a, zero when they are parallel.
float cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

// The edge's points in world space, one at a time.
template <class F>
void edge_points(const WorldShape& e, F&& fn) {
    if (!e.pts) return;
    for (const b2Vec2& p : *e.pts) fn(e.c + b2Mul(e.q, p));
}

// Calls fn(a, b) for each segment in world space, until it returns true; a line of one
// point is one segment of no length. True when a call did.
template <class F>
bool any_segment(const WorldShape& e, F&& fn) {
    if (!e.pts || e.pts->empty()) return false;
    const std::vector<b2Vec2>& v = *e.pts;
    b2Vec2 a = e.c + b2Mul(e.q, v[0]);
    if (v.size() == 1) return fn(a, a);
    for (size_t i = 1; i < v.size(); ++i) {
        const b2Vec2 b = e.c + b2Mul(e.q, v[i]);
        if (fn(a, b)) return true;
        // Neighbouring segments share a point, so each one is transformed only once.
        a = b;
    }
    return false;
}

float segment_distance_squared(b2Vec2 p, b2Vec2 a, b2Vec2 b) {
    const b2Vec2 ab = b - a;
    const float len2 = b2Dot(ab, ab);
    // Clamping keeps the nearest point on the segment: for p (5, 1) and the segment (0, 0) to (4,
    // 0), 20 / 16 becomes 1 and the squared distance is 2. A segment of no length uses a, avoiding
    // a division by zero.
    const float t = len2 > 0 ? std::clamp(b2Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return b2DistanceSquared(p, a + t * ab);
}

bool edge_circle(const WorldShape& e, b2Vec2 c, float r) {
    return any_segment(e, [&](b2Vec2 a, b2Vec2 b) { return segment_distance_squared(c, a, b) < r * r; });
}

// Separating axes: the box's two and the segment's normal; touching is no overlap.
bool edge_box(const WorldShape& e, const WorldShape& box) {
    return any_segment(e, [&](b2Vec2 wa, b2Vec2 wb) {
        // In the box's frame its axes are x and y, so the half extents can be compared directly.
        const b2Vec2 a = b2MulT(box.q, wa - box.c), b = b2MulT(box.q, wb - box.c);
        if (std::max(a.x, b.x) <= -box.h.x || std::min(a.x, b.x) >= box.h.x) return false;
        if (std::max(a.y, b.y) <= -box.h.y || std::min(a.y, b.y) >= box.h.y) return false;
        const b2Vec2 n(a.y - b.y, b.x - a.x);
        // A single point has no normal; having passed both axis tests, it is inside.
        if (n.x == 0 && n.y == 0) return true;
        // The normal needs no unit length, since both sides grow with it. For half extents (1, 1)
        // and the segment (0, 3) to (3, 0), n is (3, 3) and 9 < 6 fails: apart, though both axis
        // tests passed.
        return std::fabs(b2Dot(n, a)) < box.h.x * std::fabs(n.x) + box.h.y * std::fabs(n.y);
    });
}

bool segments_cross(b2Vec2 a, b2Vec2 b, b2Vec2 c, b2Vec2 d) {
    const float o1 = cross(b - a, c - a), o2 = cross(b - a, d - a);
    const float o3 = cross(d - c, a - c), o4 = cross(d - c, b - c);
    // A proper crossing: the ends of each segment lie strictly on opposite sides of the other.
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
    // An end on the other segment (collinear overlaps included).
    auto on = [](b2Vec2 p, b2Vec2 s0, b2Vec2 s1) { return segment_distance_squared(p, s0, s1) <= 1e-12f; };
    return on(c, a, b) || on(d, a, b) || on(a, c, d) || on(b, c, d);
}

bool edge_edge(const WorldShape& x, const WorldShape& y) {
    return any_segment(x, [&](b2Vec2 a, b2Vec2 b) {
        return any_segment(y, [&](b2Vec2 c, b2Vec2 d) { return segments_cross(a, b, c, d); });
    });
}

}  // namespace

b2AABB aabb_of(const WorldShape& s) {
    if (s.kind == ColliderShape::Edge) {
        b2AABB a;
        // A line without points keeps this empty box at its centre. Otherwise the first point
        // replaces it, so the centre does not widen the bounds.
        a.lowerBound = a.upperBound = s.c;
        bool first = true;
        edge_points(s, [&](b2Vec2 p) {
            a.lowerBound = first ? p : b2Min(a.lowerBound, p);
            a.upperBound = first ? p : b2Max(a.upperBound, p);
            first = false;
        });
        return a;
    }
    b2Vec2 e = s.h;
    if (s.kind == ColliderShape::Box) {
        float ac = std::fabs(s.q.c), as = std::fabs(s.q.s);
        // Half extents of the turned box along the world axes: (2, 1) turned by 90 degrees gives
        // (1, 2).
        e = {s.h.x * ac + s.h.y * as, s.h.x * as + s.h.y * ac};
    }
    b2AABB a;
    a.lowerBound = s.c - e;
    a.upperBound = s.c + e;
    return a;
}

static bool circle_box(b2Vec2 c, float r, const WorldShape& box) {
    // What clamping removes is the offset from the box's nearest point, zero on an axis where the
    // centre is within the box. With half extents (1, 1), d (3, 0.5) leaves (2, 0), so a radius of
    // 2 only touches.
    b2Vec2 d = b2MulT(box.q, c - box.c);
    float dx = d.x - std::clamp(d.x, -box.h.x, box.h.x);
    float dy = d.y - std::clamp(d.y, -box.h.y, box.h.y);
    return dx * dx + dy * dy < r * r;
}

// Two rectangles are apart exactly when one of their four side directions separates them, so no
// other axis needs testing.
static bool box_box(const WorldShape& a, const WorldShape& b) {
    const b2Vec2 ax[2] = {a.q.GetXAxis(), a.q.GetYAxis()};
    const b2Vec2 bx[2] = {b.q.GetXAxis(), b.q.GetYAxis()};
    const b2Vec2 t = b.c - a.c;
    auto separated = [&](b2Vec2 l) {
        float ra = a.h.x * std::fabs(b2Dot(ax[0], l)) + a.h.y * std::fabs(b2Dot(ax[1], l));
        float rb = b.h.x * std::fabs(b2Dot(bx[0], l)) + b.h.y * std::fabs(b2Dot(bx[1], l));
        return std::fabs(b2Dot(t, l)) >= ra + rb;
    };
    return !(separated(ax[0]) || separated(ax[1]) || separated(bx[0]) || separated(bx[1]));
}

bool overlap(const WorldShape& a, const WorldShape& b) {
    if (a.kind == ColliderShape::Edge || b.kind == ColliderShape::Edge) {
        const WorldShape& e = a.kind == ColliderShape::Edge ? a : b;
        // Compares addresses, not kinds, because both shapes may be edges.
        const WorldShape& o = &e == &a ? b : a;
        if (o.kind == ColliderShape::Circle) return edge_circle(e, o.c, o.h.x);
        if (o.kind == ColliderShape::Box) return edge_box(e, o);
        return edge_edge(e, o);
    }
    if (a.kind == ColliderShape::Circle) {
        if (b.kind == ColliderShape::Circle) {
            float r = a.h.x + b.h.x;
            return b2DistanceSquared(a.c, b.c) < r * r;
        }
        return circle_box(a.c, a.h.x, b);
    }
    if (b.kind == ColliderShape::Circle) return circle_box(b.c, b.h.x, a);
    return box_box(a, b);
}

b2Vec2 unit(b2Vec2 v) {
    float l = v.Length();
    // A zero vector stays zero instead of dividing by its length.
    return l > 0 ? b2Vec2(v.x / l, v.y / l) : b2Vec2(0.0f, 0.0f);
}

// t counts in lengths of d, so d need not be a unit vector. t_hit and normal are written only on a
// hit.
bool ray_shape(const WorldShape& s, b2Vec2 p1, b2Vec2 d, float max_t, float& t_hit, b2Vec2& normal) {
    if (s.kind == ColliderShape::Edge) {
        bool found = false;
        any_segment(s, [&](b2Vec2 a, b2Vec2 b) {
            // p1 + t * d = a + u * (b - a), t in [0, max_t], u in [0, 1].
            const b2Vec2 e = b - a;
            const float den = cross(d, e);
            // Skips segments parallel to the ray, those lying along it and those of no length,
            // before dividing by den.
            if (std::fabs(den) < 1e-12f) return false;
            const b2Vec2 w = a - p1;
            // Crossing the equation with e removes u, and crossing it with d removes t.
            const float t = cross(w, e) / den, u = cross(w, d) / den;
            if (t < 0 || t > max_t || u < 0 || u > 1 || (found && t >= t_hit)) return false;
            found = true;
            t_hit = t;
            normal = unit(b2Vec2(-e.y, e.x));
            if (b2Dot(normal, d) > 0) normal = -normal;  // facing the ray's start
            // Returning false keeps the walk going, since a later segment may be hit sooner.
            return false;
        });
        return found;
    }
    if (s.kind == ColliderShape::Circle) {
        const float r = s.h.x;
        const b2Vec2 m = p1 - s.c;
        const float c = b2Dot(m, m) - r * r;
        if (c < 0) {
            t_hit = 0;
            normal = -unit(d);
            return true;
        }
        const float a = b2Dot(d, d);
        const float b = b2Dot(m, d);
        // The quadratic with half its middle term. From (-3, 0) along (1, 0) at a unit circle on
        // the origin: c = 8, b = -3, disc = 1, so t = 2.
        const float disc = b * b - a * c;
        if (a <= 0 || disc < 0) return false;
        // The smaller root is where the ray enters; a negative one means the circle is not ahead.
        const float t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > max_t) return false;
        t_hit = t;
        normal = unit(m + t * d);
        return true;
    }
    // Rotation keeps lengths, so t found in the box's frame holds in the world too.
    const b2Vec2 lp = b2MulT(s.q, p1 - s.c);
    const b2Vec2 ld = b2MulT(s.q, d);
    if (std::fabs(lp.x) < s.h.x && std::fabs(lp.y) < s.h.y) {
        t_hit = 0;
        normal = -unit(d);
        return true;
    }
    // tmin is the latest entry into the box's two slabs, tmax the earliest exit. The ray hits
    // while tmin does not pass tmax.
    float tmin = 0, tmax = max_t;
    b2Vec2 n(0.0f, 0.0f);
    const float p[2] = {lp.x, lp.y}, v[2] = {ld.x, ld.y}, h[2] = {s.h.x, s.h.y};
    for (int i = 0; i < 2; ++i) {
        // Parallel to this slab: a start outside it can never enter, one within it sets no limit.
        if (v[i] == 0) {
            if (std::fabs(p[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - p[i]) / v[i], t2 = (h[i] - p[i]) / v[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            // The face entered looks against the ray's direction on this axis.
            n = i == 0 ? b2Vec2(v[i] > 0 ? -1.0f : 1.0f, 0.0f) : b2Vec2(0.0f, v[i] > 0 ? -1.0f : 1.0f);
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    t_hit = tmin;
    normal = b2Mul(s.q, n);
    return true;
}

bool compose(const Transform* t, const Transform* stop, Vec2 local, Vec2& out, float& rot, Vec2& scale) {
    Vec2 p = local;
    float a = 0;
    Vec2 s{1.0f, 1.0f};
    for (; t != stop; t = t->parent()) {
        // Past the root without meeting stop. The outputs are left as they were.
        if (!t) return false;
        const Vec2 ls = t->local_scale();
        // Scale, then rotation, then position, at each level: (1, 0) under scale 2 and position
        // (5, 0) becomes (7, 0), not (12, 0).
        p = {p.x * ls.x, p.y * ls.y};
        const float r = t->local_rotation();
        if (r != 0) p = p.rotated(r);
        p += t->local_position();
        a += r;
        // Scales multiply per axis without regard to the rotations between levels.
        s = {s.x * ls.x, s.y * ls.y};
    }
    out = p;
    rot = a;
    scale = s;
    return true;
}

}  // namespace eng
