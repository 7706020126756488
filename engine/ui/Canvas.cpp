/*
 * Sizes a UI tree to the screen and walks it for layout, drawing and hit tests. Enabled canvases
 * sit in the shared live_ set, from which all_sorted gives the draw order. update_layout computes
 * the scale and root size, then layout_node passes rectangles down from parent to child. draw and
 * raycast walk the same tree in opposite orders and read the rectangles layout left behind, so
 * layout has to run before them.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasPass.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEnum.h"
#include "engine/ui/UiPainter.h"

namespace eng::ui {

VEXLO_REGISTER_COMPONENT(Canvas);

VEXLO_UI_ENUM_JSON(CanvasScaleMode, "canvas scale mode",
                   {{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                    {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})

void Canvas::describe(Fields<Canvas>& f) {
    f.add("scale_mode", &Canvas::scale_mode)
        .add("scale_factor", &Canvas::scale_factor)
        .add("reference_resolution", &Canvas::reference_resolution)
        .add("match_width_or_height", &Canvas::match_width_or_height)
        .add("sort_order", &Canvas::sort_order);
}

// Copies the settings only. slot_ and serial_ keep their defaults, because they describe the
// original's place in live_.
Canvas::Canvas(const Canvas& o)
    : ComponentOf<Canvas>(o),
      scale_mode(o.scale_mode),
      scale_factor(o.scale_factor),
      reference_resolution(o.reference_resolution),
      match_width_or_height(o.match_width_or_height),
      sort_order(o.sort_order) {}

// live_ holds plain pointers that all_sorted hands out, so a canvas must leave the set before it
// dies.
Canvas::~Canvas() { live_.remove(slot_); }

void Canvas::awake() { rect_transform(); }

void Canvas::on_enable() {
    // A new serial on each enable: a canvas switched off and on again moves in front of the others
    // with its sort_order.
    serial_ = ++next_serial_;
    live_.add(this, slot_);
    // Makes sure the system that draws canvases exists as soon as there is one to draw.
    if (Engine::current()) CanvasPass::get();
}

void Canvas::on_disable() { live_.remove(slot_); }

// Adds the component when it is missing, so update_layout can count on having one.
RectTransform& Canvas::rect_transform() {
    if (auto* rt = game_object().get_component<RectTransform>()) return *rt;
    return *game_object().add_component<RectTransform>();
}

// Falls back to 1 for zero or negative sizes and factors, as update_layout divides by the result.
float Canvas::scale_for(Vec2 screen) const {
    if (scale_mode == CanvasScaleMode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1.0f;
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
    const float lw = std::log2(screen.x / reference_resolution.x);
    const float lh = std::log2(screen.y / reference_resolution.y);
    // Blending logarithms makes opposite changes cancel. At match 0.5, twice the reference width
    // and half its height give 1 and -1, so the scale is 2^0 = 1; a plain average of 2 and 0.5
    // would give 1.25.
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::screen_size() {
    if (RenderSystem* r = RenderSystem::current()) {
        int w = 0, h = 0;
        r->backend().output_size(w, h);
        if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
    }
    return fallback_screen_;
}

Rect Canvas::safe_area() {
    const Vec2 screen = screen_size();
    if (!has_safe_area_) return {0.0f, 0.0f, screen.x, screen.y};
    const float x0 = std::clamp(safe_area_.x, 0.0f, screen.x), y0 = std::clamp(safe_area_.y, 0.0f, screen.y);
    // The far edge is clamped to no less than the near one, so the size cannot be negative. On a
    // 1280 wide screen, x = -50 with w = 200 becomes 0 to 150.
    const float x1 = std::clamp(safe_area_.x + safe_area_.w, x0, screen.x);
    const float y1 = std::clamp(safe_area_.y + safe_area_.h, y0, screen.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The flip is its own inverse: at height 720, y = 700 becomes 20, and 20 becomes 700.
Vec2 Canvas::screen_to_world(Vec2 s) { return {s.x, screen_size().y - s.y}; }
Vec2 Canvas::world_to_screen(Vec2 w) { return {w.x, screen_size().y - w.y}; }

std::vector<Canvas*> Canvas::all_sorted() {
    // A copy, so canvases enabled or disabled while a caller loops do not disturb its list.
    std::vector<Canvas*> out = live_.items();
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        // std::sort does not keep the order of equal elements, so the serial settles ties.
        return a->serial_ < b->serial_;
    });
    return out;
}

void Canvas::force_update_canvases() {
    for (Canvas* c : all_sorted()) c->update_layout();
}

namespace {

// Works in a fixed order: fit_self on the node's controllers, then the node's own rectangle, then
// layout_children, then the children, which need the finished parent rectangle. A node without a
// RectTransform hands its parent's rectangle and changed flag straight on.
void layout_node(GameObject& go, const Rect& parent_rect, bool parent_changed) {
    if (!go.active_self()) return;
    RectTransform* rt = nullptr;
    for (auto& c : go.components()) {
        if (c->destroyed_pending()) continue;
        if (!rt) rt = dynamic_cast<RectTransform*>(c.get());
        if (auto* lc = dynamic_cast<LayoutController*>(c.get()); lc && lc->enabled()) lc->fit_self();
    }
    bool changed = parent_changed;
    const Rect* mine = &parent_rect;
    if (rt) {
        changed = rt->update(parent_rect, parent_changed);
        for (auto& c : go.components())
            if (auto* lc = dynamic_cast<LayoutController*>(c.get()); lc && lc->enabled() && !c->destroyed_pending())
                lc->layout_children(changed);
        mine = nullptr;
    }
    // Read after layout_children has run, so the children get the rectangle as it stands then.
    const Rect own = rt ? rt->rect() : parent_rect;
    if (!mine) mine = &own;
    const size_t n = go.transform().child_count();
    for (size_t i = 0; i < n; ++i) layout_node(go.transform().child_object(i), *mine, changed);
}

void draw_node(GameObject& go, UiPainter& p, float alpha) {
    if (!go.active_self()) return;
    bool clipped = false;
    RectTransform* rt = go.get_component<RectTransform>();
    // Groups and masks are handled in a pass of their own, so they affect this object's graphics
    // whatever the component order.
    for (auto& c : go.components()) {
        if (c->destroyed_pending() || !c->enabled()) continue;
        Component* comp = c.get();
        if (auto* g = dynamic_cast<CanvasGroup*>(comp)) {
            // Under a parent alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 when it ignores
            // parent groups.
            alpha = g->ignore_parent_groups ? g->alpha : alpha * g->alpha;
        } else if (dynamic_cast<RectMask2D*>(comp) && rt) {
            p.push_clip(rt->world_rect());
            clipped = true;
        }
    }
    if (alpha > 0.0f) {
        for (auto& c : go.components()) {
            if (c->destroyed_pending() || !c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) g->draw(p, alpha);
        }
        const size_t n = go.transform().child_count();
        for (size_t i = 0; i < n; ++i) draw_node(go.transform().child_object(i), p, alpha);
    }
    // Outside the alpha test, so a clip pushed for a fully transparent node is popped too.
    if (clipped) p.pop_clip();
}

// Front first: later siblings and children are in front.
void raycast_node(GameObject& go, Vec2 world, std::vector<Graphic*>& hits, bool blocks) {
    if (!go.active_self()) return;
    RectTransform* rt = go.get_component<RectTransform>();
    for (auto& c : go.components()) {
        if (c->destroyed_pending() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<CanvasGroup*>(c.get()))
            blocks = g->ignore_parent_groups ? g->blocks_raycasts : blocks && g->blocks_raycasts;
        else if (dynamic_cast<RectMask2D*>(c.get()) && rt && !rt->world_rect().contains(world))
            return;  // nothing below a mask is hit outside it
    }
    const size_t n = go.transform().child_count();
    // Children last to first, then the node's own graphics last to first: the reverse of
    // draw_node, which puts the frontmost hit first in hits.
    for (size_t i = n; i-- > 0;) raycast_node(go.transform().child_object(i), world, hits, blocks);
    // Tested only after the children, since a group further down that ignores its parents can turn
    // blocking on again.
    if (!blocks) return;
    for (size_t i = go.components().size(); i-- > 0;) {
        Component* c = go.components()[i].get();
        if (c->destroyed_pending() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c); g && g->raycast_target && g->hit(world)) hits.push_back(g);
    }
}

}  // namespace

void Canvas::update_layout() {
    const Vec2 screen = screen_size();
    scale_ = scale_for(screen);
    RectTransform& rt = rect_transform();
    Transform& t = transform();
    // Only a canvas at the top of the hierarchy is placed by the screen; a nested one keeps its
    // transform.
    if (!game_object().parent()) {
        t.set_local_position({screen.x * 0.5f, screen.y * 0.5f});
        t.set_local_scale({scale_, scale_});
        t.set_local_rotation(0);
    }
    // The size is in canvas units: a 2560x1440 screen at scale 2 gives 1280x720, which the root's
    // scale turns back into pixels.
    rt.drive_as_root({screen.x / scale_, screen.y / scale_});
    layout_node(game_object(), Rect{}, false);
}

void Canvas::draw(UiPainter& painter) {
    draw_node(game_object(), painter, 1.0f);
}

void Canvas::raycast(Vec2 screen, std::vector<Graphic*>& hits) {
    // Hits are appended; the list is not cleared first.
    raycast_node(game_object(), screen_to_world(screen), hits, true);
}

}  // namespace eng::ui
