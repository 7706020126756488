/*
 * Leads the player to a target by placing an arrow anew on every update. Follow chooses among
 * three placements: on the target while its sprite is visible, else where the camera's edge line
 * is crossed, else on a circle around the camera when there is no such line. The arrow changes
 * parent between target and camera as it switches. CreateFor makes the arrows, including those
 * requested by scripted actions, and gives each its target.
 */
#include "presentation/ArrowBehaviour.h"

#include <cmath>

#include "control/ActionEffects.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "presentation/cameraFollow.h"

namespace vexlo {

void ArrowBehaviour::describe(eng::Fields<ArrowBehaviour>& f) {
    f.add("targetToFollow", &ArrowBehaviour::targetToFollow)
        .add("barraXPSize", &ArrowBehaviour::barraXPSize, eng::Range<float>{0.0f, 100.0f});
}
VEXLO_REGISTER_COMPONENT(ArrowBehaviour);

namespace {
// Scripted arrows.
const auto kScripted = ActionEffects::ArrowRequested.subscribe([](eng::GameObject& target) {
    if (!ArrowBehaviour::CreateFor(target))
        eng::log_warning("Scripted arrow on " + target.name() + ": the camera has no arrow template");
});
}  // namespace

// Gives nullptr when no engine is running, too, because the follower then stays null.
eng::GameObject* ArrowBehaviour::CreateFor(eng::GameObject& target) {
    eng::Engine* e = eng::Engine::current();
    cameraFollow* follower = e ? e->scenes().active_scene().find_object_of_type<cameraFollow>() : nullptr;
    if (!follower || !follower->arrowPrefab) return nullptr;
    eng::GameObject* arrow = eng::instantiate(*follower->arrowPrefab, &follower->game_object());
    // The target has to be in place by the first update, since Follow destroys an arrow that has
    // none.
    if (auto* a = arrow->get_component<ArrowBehaviour>()) a->targetToFollow = &target;
    return arrow;
}

void ArrowBehaviour::start() {
    // The icon is optional. The arrow's own object is refused, because point_along would then turn
    // the arrow itself back to zero.
    if (eng::GameObject* c = game_object().find("chesticon"); c && c != &game_object()) chesticon = c;
}

// Angle 0 points right: v = (0, 1) gives 90 degrees, (-1, 0) gives 180. The icon is levelled after
// the arrow has turned, so that it stays upright.
void ArrowBehaviour::point_along(eng::Vec2 v) {
    transform().set_rotation(std::atan2(v.y, v.x) * eng::kRad2Deg);
    if (eng::GameObject* c = chesticon.get()) c->transform().set_rotation(0.0f);
}

void ArrowBehaviour::Follow() {
    eng::GameObject* target = targetToFollow.get();
    // A target already marked for destruction counts as gone, although its reference still
    // resolves.
    if (!target || target->destroy_pending()) {
        eng::destroy(&game_object());
        return;
    }
    eng::Transform& t = transform();
    if (auto* sr = target->get_component<eng::SpriteRenderer>(); sr && sr->is_visible()) {
        if (t.parent() != &target->transform()) t.set_parent(&target->transform());
        // As a child of the target the arrow moves along with it, 0.25 above its origin; -90
        // degrees is straight down.
        t.set_local_position({0.0f, 0.25f});
        t.set_rotation(-90.0f);
        if (eng::GameObject* c = chesticon.get()) c->transform().set_rotation(0.0f);
        return;
    }
    if (!looked_for_camera_) {
        // Set before the search, so a scene without a camera is searched once and not every frame.
        looked_for_camera_ = true;
        camera = eng::Engine::get().scenes().active_scene().find_object_of_type<eng::Camera>();
    }
    eng::Camera* cam = camera.get();
    if (!cam) return;
    eng::Transform& ct = cam->game_object().transform();
    if (t.parent() != &ct) t.set_parent(&ct);
    const eng::Vec2 d = target->transform().position() - ct.position();
    eng::EdgeCollider2D* edge = cam->game_object().get_component_in_children<eng::EdgeCollider2D>();
    if (!edge || edge->points().size() < 2) {
        // On a circle of the view's half height, a little below the centre.
        point_along(d);
        // Uses the angle point_along has just set, so that call must come first. With size 5 and
        // barraXPSize 0.5, a target to the right puts the arrow at (5, -0.3) and one straight up
        // at (0, 4.7).
        const float s = cam->orthographic_size;
        const float a = t.local_rotation() * eng::kDeg2Rad;
        t.set_local_position({s * std::cos(a), s * std::sin(a) - (barraXPSize * 0.5f + 0.05f)});
        return;
    }
    // On the screen's edge line, where the way from the camera to the target crosses it.
    eng::Vec2 hit;
    if (!EdgeCrossing(*edge, ct.position(), d, hit)) return;  // keeps its last place
    point_along(target->transform().position() - hit);
    t.set_position(hit);
}

bool ArrowBehaviour::EdgeCrossing(const eng::EdgeCollider2D& edge, eng::Vec2 origin, eng::Vec2 d, eng::Vec2& hit) {
    const float len = d.magnitude();
    // With the target right on the origin there is no direction, and the division below would be
    // by about zero.
    if (len <= 0.00001f) return false;
    const eng::Vec2 dir = d * (1.0f / len);
    const eng::Transform& et = edge.game_object().transform();
    // Starts at the full distance, which rules out crossings beyond the target, then shrinks to
    // the nearest one found.
    float best = len;
    bool found = false;
    // The line is open: its last point is not joined to the first.
    for (size_t k = 0; k + 1 < edge.points().size(); ++k) {
        const eng::Vec2 a = et.transform_point(edge.points()[k]);
        const eng::Vec2 e = et.transform_point(edge.points()[k + 1]) - a;
        // origin + dir * t = a + e * u, with t in [0, best] and u in [0, 1].
        const float den = dir.x * e.y - dir.y * e.x;
        // Parallel or zero-length segments have no single crossing. Otherwise, with origin (0, 0),
        // d = (10, 0) and a segment from (4, -2) to (4, 2), den is 4, tt is 4 and u is 0.5, so the
        // hit is (4, 0).
        if (std::fabs(den) < 1e-8f) continue;
        const eng::Vec2 w = a - origin;
        const float tt = (w.x * e.y - w.y * e.x) / den;
        const float u = (w.x * dir.y - w.y * dir.x) / den;
        if (tt < 0.0f || tt > best || u < 0.0f || u > 1.0f) continue;
        best = tt;
        found = true;
    }
    if (found) hit = origin + dir * best;
    return found;
}

}  // namespace vexlo
