#pragma once
// Reports the player's achievements to the game service again, from the options: the
// two hero flags, then every completed challenge, one request every 200 ms of the
// system clock, and a shout with how many of the counted requests went through
// ("3/5 syncronized."). Refused requests (101 and above) count as failed, invalid ones
// are skipped, the rest (already unlocked, error) count in neither number.
#include <chrono>
#include <functional>

#include "engine/core/Routine.h"

namespace vexlo {

class ChallengeData;

class AchievementSync {
public:
    AchievementSync() = delete;
    using Clock = std::chrono::steady_clock;

    // The clock and the report of one challenge (tests replace them).
    static inline std::function<Clock::time_point()> Now = [] { return Clock::now(); };
    static std::function<int(const ChallengeData&)> Unlock;
    static constexpr std::chrono::milliseconds Spacing{200};

    struct Counts {
        int synchronised = 0;
        int failed = 0;
    };
    // Adds one answer of the service to the counts.
    static void Count(int result, Counts& counts);
    // The shout's text for the counts, in the selected language.
    static std::string FeedbackText(const Counts& counts);

    // The routine; `done` runs after the shout.
    static eng::Routine Run(std::function<void()> done);
};

}  // namespace vexlo
