/*
 * Sizes the camera for the screen once in awake, picks the hero in start and then moves this
 * object part of the way to its goal on every late_update. awake must come first, because
 * SmoothFollow takes the view's size from the camera found there. The goal is built in order:
 * target plus offset and shake, then the lean, then the level bounds where they apply, so shake
 * and lean are limited by them too.
 */
#include "presentation/cameraFollow.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "control/LevelSettings.h"
#include "presentation/HeroView.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/RenderSystem.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(cameraFollow);

// Enlarges the view on big screens narrower than 3:2 so that they show the width of a 16:9 one, up
// to size 12. With the default 8.4375, 1920 x 1440 gives 11.25 and k 1.333, a half-width of 15 as
// at 16:9.
float cameraFollow::SizeForScreen(int w, int h, float default_size, float& k) {
    k = 1.0f;
    if (h <= 0) return default_size;
    const float ratio = static_cast<float>(w) / static_cast<float>(h);
    if (ratio < 1.5f && w >= 1920 && h >= 1081) {
        const float size = std::min(default_size / ratio * 1920.0f / 1080.0f, 12.0f);
        k = size / default_size;
        return size;
    }
    return default_size;
}

void cameraFollow::awake() {
    camera = game_object().get_component_in_parent<eng::Camera>();
    int w = 1280, h = 720;
    if (eng::RenderSystem* rs = eng::RenderSystem::current()) rs->backend().output_size(w, h);
    float k = 1.0f;
    const float size = SizeForScreen(w, h, DefaultCameraSize, k);
    if (eng::Camera* cam = camera.get()) cam->orthographic_size = size;
    eng::Transform& t = game_object().transform();
    if (t.child_count() == 0 || t.child_object(0).name() != "CameraBounds")
        throw std::logic_error("The CameraBounds go was not found at place 0 in camera childs");
    const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
    // Keeps the bounds in step with the visible area: at 1920 x 1440, x scales by 1.333 * 1.333 /
    // 1.778 = 1 and y by 1.333.
    t.child_object(0).transform().set_local_scale({k * aspect / 1.7777778f, k});
    if (t.child_count() > 3 && t.child_object(3).name() == "xWeatherGenerator")
        if (auto* box = t.child_object(3).get_component<eng::BoxCollider2D>()) {
            const eng::Vec2 s = box->size();
            box->set_size({k * aspect * s.x / 1.7777778f, k * s.y});
        }
}

void cameraFollow::start() {
    if (!target.get()) {
        if (eng::Scene* scene = game_object().scene())
            for (HeroView* p : scene->find_objects_of_type<HeroView>())
                if (!p->view_is_bot()) {
                    target = &p->view_object();
                    break;
                }
    }
    if (!target.get()) {
        eng::destroy(this);  // no hero: the camera stays where it is
        return;
    }
    // Without a custom offset, the camera keeps the distance it was given in the scene.
    if (!isCustomOffset) offset3 = game_object().transform().position() - target->transform().position();
    SmoothFollow();
}

void cameraFollow::SmoothFollow() {
    eng::GameObject* t = target.get();
    eng::Camera* cam = camera.get();
    if (!t || !cam) return;
    const float hy = cam->orthographic_size;
    const float hx = hy * cam->aspect();
    const eng::Vec2 tp = t->transform().position();
    float x = tp.x + offset3.x + shake;
    float y = tp.y + offset3.y;
    if (eng::GameObject* s = shiftTarget.get()) {
        eng::Vec2 d = s->transform().position() - tp;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        // A unit direction makes the lean shiftIntensity long at any distance; coinciding points
        // give none, which avoids a division by zero.
        d = len > 1e-5f ? d / len : eng::Vec2{};
        x += d.x * shiftIntensity;
        y += d.y * shiftIntensity;
    }
    const LevelSettings* level = LevelSettings::Instance.get();
    if (level && !level->IsForge) {
        // With a half-width of 15 and a bound of 20, x stays within -9 to 9.
        const float bx = static_cast<float>(level->PlayerOutOfBoundsX);
        const float by = static_cast<float>(level->PlayerOutOfBoundsY);
        // The lower bound wins when the view is wider or taller than the area.
        if (x < hx - bx - 4.0f) x = hx - bx - 4.0f;
        else x = std::min(x, bx - hx + 4.0f);
        if (y < hy - by - 2.0f) y = hy - by - 2.0f;
        else y = std::min(y, by - hy + 2.0f);
    }
    // The fraction applies per call: 0.01 covers a hundredth of the remaining gap, and the cap of
    // 1 prevents overshooting.
    const float s = std::clamp(smoothSpeed, 0.0f, 1.0f);
    eng::Transform& me = game_object().transform();
    const eng::Vec2 p = me.position();
    me.set_position({p.x + (x - p.x) * s, p.y + (y - p.y) * s});
}

}  // namespace vexlo
