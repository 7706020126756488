#include "presentation/cameraFollow.h"

#include <algorithm>

#include "actors/EnemyLogic.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/render/Camera.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(cameraFollow);

void cameraFollow::follow() {
    eng::GameObject* t = target.get() ? target.get() : GameLogic::Player.get();
    eng::Transform& me = game_object().transform();
    if (t) {
        eng::Vec2 p = t->transform().position();
        if (LevelSettings* l = LevelSettings::Instance) {
            p.x = std::clamp(p.x, -static_cast<float>(l->PlayerOutOfBoundsX), static_cast<float>(l->PlayerOutOfBoundsX));
            p.y = std::clamp(p.y, -static_cast<float>(l->PlayerOutOfBoundsY), static_cast<float>(l->PlayerOutOfBoundsY));
        }
        me.set_position(p);
    }
    if (eng::Camera* cam = game_object().get_component<eng::Camera>()) {
        const float h = 2.0f * cam->orthographic_size;
        const float w = h * cam->aspect();
        const eng::Vec2 c = me.position();
        EnemyLogic::rect = {c.x - w / 2.0f, c.y - h / 2.0f, w, h};
    }
}

}  // namespace vexlo
