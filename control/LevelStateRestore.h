#pragma once
// Bringing a saved run's snapshot back into a freshly loaded level.
#include "control/LevelStateManager.h"

namespace vexlo {

class LevelStateRestore {
public:
    LevelStateRestore() = delete;
    // Restores GameLogic's pending snapshot into the current level; always ends with
    // the pending snapshot cleared, the run paused and `loading` reset.
    static void LoadScene();
    static void Restore(const LevelStateManager& s);
    // Resumes GameLogic's pending snapshot: selects its hero and loads its level, which
    // then restores it. False when there is none or its level is unknown.
    static bool ResumePending();
    // Removes the enemies and drops already in the level: their restored copies
    // replace them.
    static void RefreshSaveLists();
};

}  // namespace vexlo
