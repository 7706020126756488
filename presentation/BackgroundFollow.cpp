/*
 * Moves the ground sprite to the followed object's whole-unit position in each late update, after
 * sizing it once at start from the level camera.
 */
#include "presentation/BackgroundFollow.h"

#include <cmath>

#include "control/LevelSettings.h"
#include "engine/render/Camera.h"

namespace vexlo {

// (3.7, -2.4) becomes (3, -2), so the sprite trails its target by less than one unit per axis.
eng::Vec2 BackgroundFollow::SnappedPosition(eng::Vec2 p) { return {std::trunc(p.x), std::trunc(p.y)}; }

void BackgroundFollow::awake() { sprite_ = game_object().get_component<eng::SpriteRenderer>(); }

void BackgroundFollow::start() {
    LevelSettings* level = LevelSettings::Instance.get();
    eng::Camera* camera = level ? level->camera.get() : nullptr;
    if (!camera) return;
    if (!target) target = &camera->game_object();
    if (eng::SpriteRenderer* s = sprite_.get()) {
        // The orthographic size is half the view's height: size 5 and aspect 1.5 give 24 by 19
        // units, margins included.
        const float h = 2.0f * camera->orthographic_size;
        s->size = {camera->aspect() * h + 2.0f * kMargin, h + 2.0f * kMargin};
    }
}

void BackgroundFollow::late_update() {
    eng::GameObject* t = target.get();
    if (!t) return;
    transform().set_position(SnappedPosition(t->transform().position()));
}

VEXLO_REGISTER_COMPONENT(BackgroundFollow);

}  // namespace vexlo
