/*
 * Converts the pixel insets of the safe area into collider offsets in world units and into panel
 * anchors as fractions of the screen width. start and update remember the screen size and call
 * ApplySafeArea, which hands the same safe rectangle to fit_edges and fit_panels. The collider is
 * recomputed from stored authored points, the panels from the rectangle alone, so repeated calls
 * do not add up.
 */
#include "interface/kit/GUISafeArea.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundations/GameOptions.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(GUISafeArea);

void GUISafeArea::start() {
    last_screen_ = eng::ui::Canvas::screen_size();
    ApplySafeArea();
}

void GUISafeArea::update() {
    const eng::Vec2 screen = eng::ui::Canvas::screen_size();
    if (screen == last_screen_) return;
    last_screen_ = screen;
    ApplySafeArea();
}

void GUISafeArea::on_destroy() {
    // A newer instance may have taken the slot in awake; it must not be cleared by the old one
    // going away.
    if (Instance == this) Instance = nullptr;
}

void GUISafeArea::ApplySafeArea() {
    if (const GameOptions* o = GameOptions::Instance(); o && o->use_all_screen) return;
    const eng::Rect safe = eng::ui::Canvas::safe_area();
    const eng::Vec2 screen = eng::ui::Canvas::screen_size();
    fit_edges(safe, screen);
    fit_panels(safe, screen);
}

void GUISafeArea::fit_edges(const eng::Rect& safe, eng::Vec2 screen) {
    eng::Camera* cam = eng::Camera::main();
    eng::EdgeCollider2D* edge = cam ? cam->game_object().get_component_in_children<eng::EdgeCollider2D>(true) : nullptr;
    if (!edge) {
        eng::log_warning("GUILogic: no edge collider under the main camera for the safe area");
        return;
    }
    // The points as authored, taken the first time this collider is fitted.
    if (edge_.get() != edge) {
        edge_ = edge;
        authored_ = edge->points();
    }
    // With a screen 1920 wide and a safe area from x 128 with width 1728, left is 2 units and
    // right is (1920 - 1856) / 64 = 1 unit.
    const float left = safe.x / kPixelsPerUnit;
    const float right = (screen.x - (safe.x + safe.w)) / kPixelsPerUnit;
    std::vector<eng::Vec2> points = authored_;
    // Points left of zero move right and the others, zero included, move left: with those insets
    // -10 becomes -8 and 10 becomes 9.
    for (eng::Vec2& p : points) p.x += p.x < 0.0f ? left : -right;
    edge->set_points(std::move(points));
}

eng::GameObject* GUISafeArea::find_anywhere(const char* name) {
    if (eng::GameObject* g = game_object().find(name)) return g;
    if (eng::Scene* scene = game_object().scene())
        for (auto& root : scene->roots())
            if (eng::GameObject* g = root->find(name)) return g;
    return nullptr;
}

void GUISafeArea::fit_panels(const eng::Rect& safe, eng::Vec2 screen) {
    if (screen.x <= 0.0f) return;
    const float left = safe.x / screen.x;
    const float right = (safe.x + safe.w) / screen.x;
    auto anchor = [&](eng::GameObject* g) {
        if (auto* rt = g ? g->get_component<eng::ui::RectTransform>() : nullptr) rt->set_anchors({left, 0.0f}, {right, 1.0f});
    };
    for (const char* name : {"xIngameUI", "xIngameUI2", "ForgeWeaponSelection", "Customization_Projectile",
                             "Customization_Orbiting", "Customization_Support"})
        if (eng::GameObject* g = find_anywhere(name); g && g->active_self()) anchor(g);
    // Anchored even while inactive, unlike the panels in the list above.
    anchor(find_anywhere("xForgeSelection"));
}

}  // namespace vexlo
