#pragma once
// Performs one action each time its object has travelled a given distance (a trail of
// spawned objects, a removal after some travel).
#include "control/ActivatedAction.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"

namespace vexlo {

class SpacedAction : public eng::ComponentOf<SpacedAction> {
public:
    static constexpr const char* TypeName = "SpacedAction";
    static void describe(eng::Fields<SpacedAction>& f);

    float space_s = 3.0f;
    bool repeat = false;
    ActivatedAction action;
    // Run time.
    float distance_s = 3.0f;
    eng::Vec2 last_position{};

    void start() override;
    void fixed_update() override;

private:
    void perform();
};

}  // namespace vexlo
