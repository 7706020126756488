#pragma once
// State of the process: modes, the gameplay step length and the actions queued for
// the next fixed step. Kept across runs and scene changes.
#include <deque>
#include <functional>

namespace vexlo {

struct ProcessState {
    bool DebugMode = false;
    // A scene change is under way; a new level controller waits for the hand-over.
    bool ChangingScene = true;
    // Fixed steps that arrived while paused.
    int paused_frame_index = -1;
    // The engine's fixed step length, the current gameplay step length (the default
    // times the time scale, 0 while paused) and the unscaled one.
    float DefaultGamePlayFixedDeltaTime = 0.0f;
    float GamePlayFixedDeltaTime = 0.0f;
    float GamePlayFixedDeltaTimeUnscaled = 0.0f;
    // Fixed steps per second at start-up.
    int FixedFps = 0;
    int s_currentSloMo = 1;
    // Actions run at the start of the next fixed step.
    std::deque<std::function<void()>> ScheduledOperations;
};

}  // namespace vexlo
