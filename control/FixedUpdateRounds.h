#pragma once
// The step of each fixed-step cycle on which periodic work runs.

namespace vexlo {

enum class FixedUpdateRounds {
    Base = 0,
    PlayerHpUpdate = 1,
    WaveUpdate = 2,
    GUILogicRefreshTime = 3,
    StatisticsAndChallenges = 6,
    WeatherUpdate = 30,
    CleanupFaders = 40,
    DebugText = 49,
    NEVER = 50
};
enum class FixedUpdate3Rounds { Base = 0, UpdateDamages = 1, NEVER = 12 };
enum class FixedUpdate6Rounds { Base = 0, NEVER = 12 };
enum class FixedUpdate12Rounds { Base = 0, UpdateFaders = 11, NEVER = 12 };

}  // namespace vexlo
