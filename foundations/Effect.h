#pragma once
// On the template of a pick-up's screen effect: how long the camera effects keep the
// spawned copy before destroying it. Does nothing by itself.
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace vexlo {

class Effect : public eng::ComponentOf<Effect> {
public:
    static constexpr const char* TypeName = "Effect";
    static void describe(eng::Fields<Effect>& f) { f.add("timeOnScreen", &Effect::timeOnScreen); }

    float timeOnScreen = 0.0f;  // seconds
};

}  // namespace vexlo
