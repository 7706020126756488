#include "engine/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

b2AABB aabb_of(const WorldShape& s) {
    b2Vec2 e = s.h;
    if (s.kind == ColliderShape::Box) {
        float ac = std::fabs(s.q.c), as = std::fabs(s.q.s);
        e = {s.h.x * ac + s.h.y * as, s.h.x * as + s.h.y * ac};
    }
    b2AABB a;
    a.lowerBound = s.c - e;
    a.upperBound = s.c + e;
    return a;
}

static bool circle_box(b2Vec2 c, float r, const WorldShape& box) {
    b2Vec2 d = b2MulT(box.q, c - box.c);
    float dx = d.x - std::clamp(d.x, -box.h.x, box.h.x);
    float dy = d.y - std::clamp(d.y, -box.h.y, box.h.y);
    return dx * dx + dy * dy < r * r;
}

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
    return l > 0 ? b2Vec2(v.x / l, v.y / l) : b2Vec2(0.0f, 0.0f);
}

bool ray_shape(const WorldShape& s, b2Vec2 p1, b2Vec2 d, float max_t, float& t_hit, b2Vec2& normal) {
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
        const float disc = b * b - a * c;
        if (a <= 0 || disc < 0) return false;
        const float t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > max_t) return false;
        t_hit = t;
        normal = unit(m + t * d);
        return true;
    }
    const b2Vec2 lp = b2MulT(s.q, p1 - s.c);
    const b2Vec2 ld = b2MulT(s.q, d);
    if (std::fabs(lp.x) < s.h.x && std::fabs(lp.y) < s.h.y) {
        t_hit = 0;
        normal = -unit(d);
        return true;
    }
    float tmin = 0, tmax = max_t;
    b2Vec2 n(0.0f, 0.0f);
    const float p[2] = {lp.x, lp.y}, v[2] = {ld.x, ld.y}, h[2] = {s.h.x, s.h.y};
    for (int i = 0; i < 2; ++i) {
        if (v[i] == 0) {
            if (std::fabs(p[i]) > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - p[i]) / v[i], t2 = (h[i] - p[i]) / v[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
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
        if (!t) return false;
        const Vec2 ls = t->local_scale();
        p = {p.x * ls.x, p.y * ls.y};
        const float r = t->local_rotation();
        if (r != 0) p = p.rotated(r);
        p += t->local_position();
        a += r;
        s = {s.x * ls.x, s.y * ls.y};
    }
    out = p;
    rot = a;
    scale = s;
    return true;
}

}  // namespace eng
