#pragma once
// Keeps the level camera on the hero: eases toward the hero plus a fixed offset by
// smoothSpeed each rendered frame, adds the horizontal shake, leans toward a shift
// target and stays inside the level's bounds (the level answers what is in view).
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace vexlo {

class cameraFollow : public eng::ComponentOf<cameraFollow> {
public:
    static constexpr const char* TypeName = "cameraFollow";
    static void describe(eng::Fields<cameraFollow>& f) {
        f.add("arrowPrefab", &cameraFollow::arrowPrefab)
            .add("target", &cameraFollow::target)
            .add("isCustomOffset", &cameraFollow::isCustomOffset)
            .add("offset3", &cameraFollow::offset3)
            .add("DefaultCameraSize", &cameraFollow::DefaultCameraSize)
            .add("smoothSpeed", &cameraFollow::smoothSpeed)
            .add("shiftIntensity", &cameraFollow::shiftIntensity);
    }

    eng::Ref<eng::GameObject> target;       // default: the hero
    eng::Ref<eng::GameObject> arrowPrefab;  // the off-screen arrow template
    bool isCustomOffset = false;
    eng::Vec2 offset3;
    float DefaultCameraSize = 8.4375f;
    float smoothSpeed = 0.01f;
    eng::Ref<eng::Camera> camera;
    float shake = 0.0f;
    eng::Ref<eng::GameObject> shiftTarget;
    float shiftIntensity = 7.0f;

    // The orthographic size for a screen of w x h pixels, and its ratio k to the default.
    static float SizeForScreen(int w, int h, float default_size, float& k);
    // One follow step toward the desired point.
    void SmoothFollow();

    void awake() override;
    void start() override;
    void late_update() override { SmoothFollow(); }
};

}  // namespace vexlo
