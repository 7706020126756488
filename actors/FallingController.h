#pragma once
// The arc of a drop thrown into place: it starts with `startingspeed`, falls with
// `gravity` and lands on the line y = `targetHeight`; its pickup stays off until then.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"

namespace vexlo {

class CollectibleLogic;

class FallingController : public eng::ComponentOf<FallingController> {
public:
    static constexpr const char* TypeName = "FallingController";
    static void describe(eng::Fields<FallingController>& f);

    struct Vec3f {
        float x = 0.0f, y = 5.0f, z = 0.0f;
    };
    Vec3f startingspeed;
    float gravity = 10.0f;  // tiles per second squared
    std::string SortingLayerAfterFalling = "Default";
    int SortingOrderAfterFalling = 0;
    float targetHeight = 0.0f;  // world y of the landing line
    eng::Ref<eng::GameObject> shadow;

    bool isFalling() const { return falling_; }
    // Starts the fall from where the object is now.
    void Reset();
    void stopXMovement();

    CollectibleLogic* collectible() const { return collectible_.get(); }

    void awake() override;
    void start() override;
    void fixed_update() override;

private:
    void land();
    bool falling_ = true;
    eng::Ref<CollectibleLogic> collectible_;
    eng::Ref<eng::Rigidbody2D> rigidbody2D_;
    eng::Ref<eng::SpriteRenderer> spriteRenderer_;
};

}  // namespace vexlo
