#include "presentation/Camera_Effects.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Camera_Effects);

void Camera_Effects::awake() {
    if (!Instance) Instance = this;
}

void Camera_Effects::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void Camera_Effects::ShowBossBulletTime(eng::GameObject* boss) {
    if (boss) ++boss_cinematics_started;
}

}  // namespace vexlo
