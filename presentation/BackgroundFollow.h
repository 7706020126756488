#pragma once
// Keeps the level's ground sprite under the camera: snapped to whole world units
// (each coordinate truncated toward zero) and drawn over the view plus a margin of
// 4.5 units on each side.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

class BackgroundFollow : public eng::ComponentOf<BackgroundFollow> {
public:
    static constexpr const char* TypeName = "BackgroundFollow";
    static void describe(eng::Fields<BackgroundFollow>& f) { f.add("target", &BackgroundFollow::target); }

    static constexpr float kMargin = 4.5f;

    // What is followed; the level camera's object when not set in the scene.
    eng::Ref<eng::GameObject> target;

    // The position for a target at p: whole units toward zero, own z kept by the caller.
    static eng::Vec2 SnappedPosition(eng::Vec2 p);

    void awake() override;
    void start() override;
    void late_update() override;

private:
    eng::Ref<eng::SpriteRenderer> sprite_;
};

}  // namespace vexlo
