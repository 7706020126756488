#pragma once
// The six named random streams of the game, and the safe destroy.
// The streams are created once per process with seed 0 and never reseeded: they
// give the same sequence and differ only in how many draws their roles have made.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "foundations/Random.h"

namespace vexlo {

class NetworkLogic {
public:
    NetworkLogic() = delete;

    // Scatter of created objects; death features of breakable objects.
    static inline Random triage_random{0};
    // Cosmetic choices.
    static inline Random graphics_random{0};
    // Spawn placement; the classes offered at a level-up.
    static inline Random server_random{0};
    // Set-up features of enemies.
    static inline Random client_random{0};
    // Weapons offered and levelled up, enemy drops, projectile seeds and rolls.
    static inline Random weapons_random{0};
    // Coins and drop sets of breakable objects.
    static inline Random drops_random{0};

    // Removes the object, its components and children at the end of the frame
    // (or `delay` seconds later). Does nothing when the target is empty or already gone.
    static void MyDestroy(eng::Ref<eng::GameObject> target);
    static void MyDestroy(eng::Ref<eng::GameObject> target, float delay);
    // Removes only this component from its object.
    static void MyDestroy(eng::Ref<eng::Component> target);
    static void MyDestroySafe(eng::Ref<eng::GameObject> target) { MyDestroy(target); }
    static void MyDestroySafe(eng::Ref<eng::GameObject> target, float delay) { MyDestroy(target, delay); }
};

}  // namespace vexlo
