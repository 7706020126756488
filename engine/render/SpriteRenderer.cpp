/*
 * Works out where a sprite lies in the world. world_quad() spans the drawn size around the pivot,
 * then flips, scales, rotates and moves the corners by the transform's pose. bounds() keeps only
 * the box from that.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace eng {

void SpriteRenderer::describe(Fields<SpriteRenderer>& f) {
    f.add("sprite", &SpriteRenderer::sprite)
        .add("color", &SpriteRenderer::color)
        .add("flip_x", &SpriteRenderer::flip_x)
        .add("flip_y", &SpriteRenderer::flip_y)
        .add("material", &SpriteRenderer::material)
        .add("integrity", &SpriteRenderer::integrity)
        .add("size", &SpriteRenderer::size)
        .add("tiled", &SpriteRenderer::tiled);
    describe_renderer(f);
}

bool SpriteRenderer::world_quad(Vec2 c[4], Rect& box, Vec2* position) const {
    const Transform& t = transform();
    Vec2 p, s;
    float rot = 0.0f;
    // The box is filled here too, with no size, because bounds() ignores the result; the corners
    // stay unset.
    if (!sprite) {
        p = t.position();
        if (position) *position = p;
        box = {p.x, p.y, 0, 0};
        return false;
    }
    t.world_pose(p, rot, s);
    if (position) *position = p;
    Vec2 size = drawn_size(), piv = sprite.pivot();
    // Offsets from the pivot: a size of 2 by 1 with pivot (0.5, 0) gives x from -1 to 1 and y from
    // 0 to 1.
    float x0 = -piv.x * size.x, x1 = (1 - piv.x) * size.x;
    float y0 = -piv.y * size.y, y1 = (1 - piv.y) * size.y;
    // A negated scale mirrors about the pivot, not the centre of the image.
    float sx = flip_x ? -s.x : s.x, sy = flip_y ? -s.y : s.y;
    Vec2 l[4] = {{x0 * sx, y0 * sy}, {x1 * sx, y0 * sy}, {x1 * sx, y1 * sy}, {x0 * sx, y1 * sy}};
    if (rot != 0.0f) {
        float cs = std::cos(rot * kDeg2Rad), sn = std::sin(rot * kDeg2Rad);
        for (auto& v : l) v = {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
    }
    // Taken after flips and rotation, which change the corner that is leftmost or lowest: 2 by 1
    // turned by 90 degrees has a box of 1 by 2.
    float minx = l[0].x, maxx = l[0].x, miny = l[0].y, maxy = l[0].y;
    for (int i = 0; i < 4; ++i) {
        c[i] = p + l[i];
        minx = std::min(minx, l[i].x), maxx = std::max(maxx, l[i].x);
        miny = std::min(miny, l[i].y), maxy = std::max(maxy, l[i].y);
    }
    box = {p.x + minx, p.y + miny, maxx - minx, maxy - miny};
    return true;
}

Vec2 SpriteRenderer::drawn_size() const {
    // Both sides must be positive: (3, 0) gives the sprite's own size.
    if (size.x > 0.0f && size.y > 0.0f) return size;
    return sprite.size();
}

Rect SpriteRenderer::bounds() const {
    Vec2 c[4];
    Rect box;
    world_quad(c, box);
    return box;
}

VEXLO_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace eng
