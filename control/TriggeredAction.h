#pragma once
// A scripted trigger on an object: a condition that, once met, runs its actions.
// Built so far: the elapsed-time condition, the self-destruction action and the
// weather change.
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

struct ActivatedAction {
    enum class ActionType : int32_t { DestroySelf = 0, ChangeWeatherToXPowerY = 12 };
    ActionType action_type = ActionType::DestroySelf;
    // The weather change: X the type, Y the power, Z the seconds.
    float X = 0.0f, Y = 0.0f, Z = 0.0f;
    eng::Ref<eng::GameObject> O;  // the object to destroy; this object when unset
};

class TriggeredAction : public eng::ComponentOf<TriggeredAction> {
public:
    static constexpr const char* TypeName = "TriggeredAction";
    static void describe(eng::Fields<TriggeredAction>& f);

    enum class TriggerType : int32_t { ElapsedTime = 6 };

    TriggerType trigger_type = TriggerType::ElapsedTime;
    float value1 = 0.0f;
    bool repeat = false;
    bool canPoolOnDestroy = false;
    std::vector<ActivatedAction> actions;

    // Run time: the seconds left before the condition is met.
    float temp_value1 = 0.0f;
    bool Triggered = false;

    bool has_destroy_self() const;
    void Activate();

    void start() override;
    void fixed_update() override;
};

}  // namespace vexlo
