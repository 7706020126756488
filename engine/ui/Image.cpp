/*
 * Draws a sprite or plain colour as one or more textured quads. draw settles the final colour and
 * rectangle, then picks the sliced, filled or whole path; each path hands local rectangles with
 * matching 0..1 sprite coordinates to draw_part. draw_part turns these into world corners and an
 * image region for the painter. The sprite data may be absent, in which case the quad goes out
 * with an empty region.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"
#include "engine/ui/UiPainter.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Image);

VEXLO_UI_ENUM_JSON(ImageType, "image type",
                   {{ImageType::Simple, "Simple"}, {ImageType::Sliced, "Sliced"}, {ImageType::Filled, "Filled"}})
VEXLO_UI_ENUM_JSON(FillMethod, "fill method", {{FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"}})

void Image::describe(Fields<Image>& f) {
    describe_graphic(f);
    f.add("sprite", &Image::sprite)
        .add("image_type", &Image::image_type)
        .add("preserve_aspect", &Image::preserve_aspect)
        .add("fill_center", &Image::fill_center)
        .add("pixels_per_unit_multiplier", &Image::pixels_per_unit_multiplier)
        .add("fill_method", &Image::fill_method)
        .add("fill_origin", &Image::fill_origin)
        .add("fill_amount", &Image::fill_amount);
}

Vec2 Image::native_size() const {
    const SpriteData* d = sprite.data();
    return d ? Vec2{d->rect.w, d->rect.h} : Vec2{};
}

void Image::draw_part(UiPainter& p, const Basis& b, const Rect& local, float u0, float v0, float u1, float v1,
                      Color c) const {
    // Empty pieces are normal here: a zero border or a fully squeezed middle slice ends up with no
    // width or height.
    if (local.w <= 0 || local.h <= 0) return;
    Vec2 corners[4];
    corners_of(b, local, corners);
    const SpriteData* d = sprite.data();
    Rect region;
    if (d) {
        // u, v: 0..1 of the sprite, v up; the region is in image pixels, y down.
        const Rect& r = d->rect;
        // The vertical flip uses v1 because the top of the piece is the region's first row. For a
        // 64 pixel high sprite at y 0, v from 0 to 0.25 gives y 48 and height 16, the bottom
        // quarter.
        region = {r.x + u0 * r.w, r.y + (1 - v1) * r.h, (u1 - u0) * r.w, (v1 - v0) * r.h};
    }
    p.quad(d, corners, region, c);
}

void Image::draw(UiPainter& p, float alpha) {
    RectTransform* rt = rect_transform();
    if (!rt) return;
    Rect r = rt->rect();
    Color c{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * alpha};
    // Besides skipping invisible work, this guarantees a positive height for the aspect division
    // below.
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    const SpriteData* d = sprite.data();
    const Basis b = basis();

    // Without a sprite there are no borders to read, so a sliced image falls through and is drawn
    // as one plain quad.
    if (image_type == ImageType::Sliced && d) {
        const float m = pixels_per_unit_multiplier > 0 ? pixels_per_unit_multiplier : 1.0f;
        float l = d->border[0] * m, bo = d->border[1] * m, rr = d->border[2] * m, t = d->border[3] * m;
        // Borders wider than the rectangle shrink together.
        if (l + rr > r.w) {
            // Scaling both sides by one factor keeps their proportion: borders 30 and 10 in a
            // width of 20 get k = 0.5 and become 15 and 5, leaving no middle.
            float k = r.w / (l + rr);
            l *= k, rr *= k;
        }
        if (bo + t > r.h) {
            float k = r.h / (bo + t);
            bo *= k, t *= k;
        }
        const float xs[4] = {r.x, r.x + l, r.x_max() - rr, r.x_max()};
        const float ys[4] = {r.y, r.y + bo, r.y_max() - t, r.y_max()};
        // The cuts in the sprite use the unscaled border pixels. The multiplier and the shrinking
        // change only the drawn size, not which part of the sprite a slice shows.
        const float us[4] = {0, d->border[0] / d->rect.w, 1 - d->border[2] / d->rect.w, 1};
        const float vs[4] = {0, d->border[1] / d->rect.h, 1 - d->border[3] / d->rect.h, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fill_center) continue;
                draw_part(p, b, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, us[i], vs[j], us[i + 1], vs[j + 1],
                          c);
            }
        return;
    }

    if (preserve_aspect && d && d->rect.w > 0 && d->rect.h > 0) {
        const float aspect = d->rect.w / d->rect.h;
        // The rectangle is wider than the sprite, so the height is kept and the width reduced. The
        // pivot shares out the gap: a square sprite in 200 by 100 with pivot x 0.5 moves right by
        // 50.
        if (r.w / r.h > aspect) {
            float w = r.h * aspect;
            r.x += (r.w - w) * rt->pivot().x;
            r.w = w;
        } else {
            float h = r.w / aspect;
            r.y += (r.h - h) * rt->pivot().y;
            r.h = h;
        }
    }

    // Runs after the aspect fit, so the amount is measured on the fitted rectangle.
    if (image_type == ImageType::Filled) {
        const float a = std::clamp(fill_amount, 0.0f, 1.0f);
        if (a <= 0) return;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        Rect part = r;
        if (fill_method == FillMethod::Horizontal) {
            part.w = r.w * a;
            // Position and sprite range are cropped together, so the sprite is uncovered rather
            // than squashed. Amount 0.25 on a width of 200 from the right draws the last 50 units
            // with u from 0.75 to 1.
            if (fill_origin == 1) part.x = r.x_max() - part.w, u0 = 1 - a;
            else u1 = a;
        } else {
            part.h = r.h * a;
            if (fill_origin == 1) part.y = r.y_max() - part.h, v0 = 1 - a;
            else v1 = a;
        }
        draw_part(p, b, part, u0, v0, u1, v1, c);
        return;
    }
    draw_part(p, b, r, 0, 0, 1, 1, c);
}

}  // namespace eng::ui
