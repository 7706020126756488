#pragma once
// Keeps the level camera on the hero, inside the level's playable area, and
// publishes the camera's world rectangle for the enemies after every move.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class cameraFollow : public eng::ComponentOf<cameraFollow> {
public:
    static constexpr const char* TypeName = "cameraFollow";
    static void describe(eng::Fields<cameraFollow>& f) {
        f.add("arrowPrefab", &cameraFollow::arrowPrefab).add("target", &cameraFollow::target);
    }

    eng::Ref<eng::GameObject> arrowPrefab;  // the off-screen arrow template
    eng::Ref<eng::GameObject> target;       // default: the hero

    // Moves to the target and publishes the view rectangle.
    void follow();
    void late_update() override { follow(); }
    void start() override { follow(); }
};

}  // namespace vexlo
