#pragma once
// Performs one action after a countdown in game seconds, optionally repeating; a
// destruction with X above 0 fades the sprite out over X seconds first.
#include "control/ActivatedAction.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "foundations/TimeAccumulationMode.h"

namespace vexlo {

class TimedAction : public eng::ComponentOf<TimedAction> {
public:
    static constexpr const char* TypeName = "TimedAction";
    static void describe(eng::Fields<TimedAction>& f);

    float time_s = 3.0f;
    bool repeat = false;
    ActivatedAction action;
    // Run time.
    float countdown_s = 3.0f;
    bool performing_task = false;  // a fade-out is running
    bool task_completed = false;   // the fade-out has ended

    // Extends the countdown: Add adds the seconds, Max keeps the larger.
    void updateTimerOnce(float temp_seconds, TimeAccumulationMode mode);
    void fadeOutAndDestroy();

    void start() override;
    void fixed_update() override;

private:
    // Performs the action; true when a fade-out started instead.
    bool perform();
    void finish();
    eng::Routine fade_out();
};

}  // namespace vexlo
