#pragma once
// A pointer that leads the player to an object (a chest, or the object of a scripted
// action): on the screen's edge toward it while it is off screen, above it pointing
// down once it is visible; it destroys itself once the object is gone.
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"

namespace eng {
class EdgeCollider2D;
}

namespace vexlo {

class ArrowBehaviour : public eng::ComponentOf<ArrowBehaviour> {
public:
    static constexpr const char* TypeName = "ArrowBehaviour";
    static void describe(eng::Fields<ArrowBehaviour>& f);

    eng::Ref<eng::GameObject> targetToFollow;
    eng::Ref<eng::Camera> camera;  // the first camera of the scene, looked up once
    float barraXPSize = 0.5f;      // the experience bar's height; the circle sits half of it + 0.05 lower
    eng::Ref<eng::GameObject> chesticon;

    // A copy of the camera follower's arrow template pointing at target, parented to
    // the follower; nullptr when the scene has no follower or it has no template.
    static eng::GameObject* CreateFor(eng::GameObject& target);

    // Where the way from origin along d (no further than |d|) first crosses the edge
    // line; false when it does not.
    static bool EdgeCrossing(const eng::EdgeCollider2D& edge, eng::Vec2 origin, eng::Vec2 d, eng::Vec2& hit);

    // One placement (run every rendered frame).
    void Follow();

    void start() override;
    void update() override { Follow(); }

private:
    void point_along(eng::Vec2 v);
    bool looked_for_camera_ = false;
};

}  // namespace vexlo
