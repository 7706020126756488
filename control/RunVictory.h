#pragma once
// The victory: the last game-ending enemy has died. The level stops, the field is
// cleared, "SURVIVED!" is shown, the remaining gold flies home and, a few game
// seconds later, the end-of-run summary opens as a win.
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace vexlo {

class GameLogic;

class RunVictory {
public:
    // Runs once per run, on the game controller.
    static void begin();

private:
    // The victory's waits, resumed once per rendered frame.
    static eng::Routine WaitCoins(GameLogic& g);
    static void gather_gold_for_gameover(GameLogic& g, eng::GameObject& hero);
};

}  // namespace vexlo
