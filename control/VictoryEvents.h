#pragma once
// The moments of the victory sequence (GameLogic::processVictoryGameOver), for the
// interface and the effects to play their part: the level is won (the celebration
// burst), the sequence has begun (the touch stick goes), the
// field is being cleared (the HUD goes), the run's gold counts up on the final shout
// (every frame while the coins fly home), the summary is due.
#include "engine/core/Event.h"

namespace vexlo {

struct VictoryEvents {
    enum class Moment { Won, Begun, FieldClearing, GoldCounting, Summary };
    static inline eng::Event<Moment> Reached;
};

}  // namespace vexlo
