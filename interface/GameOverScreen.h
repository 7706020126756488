#pragma once
// The end-of-run summary: slides in over the level after a death or a victory,
// shows the run's figures, upgrades, classes, collectables and weapons, reports the
// run, and leads back to the title or into the level again. Filled once, when it
// first becomes active.
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace vexlo {

class WeaponController;

class GameOverScreen : public eng::ComponentOf<GameOverScreen> {
public:
    static constexpr const char* TypeName = "GameOverScreen";
    static void describe(eng::Fields<GameOverScreen>& f);

    // Set by the caller before Show: true after a victory.
    bool IsWinning = false;

    // Activates the screen and slides its panel in.
    void Show();
    // The buttons "xTo Title" and "xRetry".
    void OnToTitle();
    void OnTryAgain();
    void OnTransitionOutFinished();
    void OnTransitionOutFinishedReplay();

    void start() override;
};

}  // namespace vexlo
