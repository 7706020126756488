#pragma once
// The challenges that lock elements: registered ones wait for the statistics' events,
// completed ones are announced, reported as achievements and stored under
// "AllCompletedChallenges" as "type_X_Y" entries joined by ",".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "control/IChallengeLockableElement.h"
#include "foundations/ChallengeData.h"

namespace vexlo {

class GameLogic;

class ChallengeManager {
public:
    // A challenge with the element it unlocks (none for a stored completion whose element
    // has not registered). Elements live for the process: templates and the controller's
    // trait arrays.
    struct Pair {
        std::shared_ptr<const ChallengeData> challenge;
        IChallengeLockableElement* element = nullptr;
    };

    static inline std::vector<Pair> RegisteredChallenges;
    static inline std::vector<Pair> CompletedChallenges;
    // Progress last reported below the goal, by challenge record; 1 once completed.
    static inline std::unordered_map<const ChallengeData*, int32_t> ChallengeCompletionCounter;
    static inline bool SaveForNewUnlockGained = false;
    // Traits replaced by a new registration, kept alive because the lists of announced
    // unlocks may still name them.
    static inline std::vector<std::shared_ptr<IChallengeLockableElement>> RetiredElements;

    static constexpr const char* SaveKey = "AllCompletedChallenges";

    static void Load();
    // Registers one element's locking challenge; throws on a duplicate triple.
    static void Register(IChallengeLockableElement* lockable);
    // A statistic of kind type for id y now has the value x. True when a completion was
    // announced.
    static bool OnEvent(ChallengeData::Type type, int32_t x, int32_t y);
    static bool IsUnlocked(const ChallengeData* chal);
    static void GetChallengeRelativeCompletion(const ChallengeData* challenge, int32_t& max, int32_t& val);
    static void DebugUnlock(const ChallengeData* chal);
    // A snapshot of the registered, then completed, elements (pairs without one skipped).
    static std::vector<IChallengeLockableElement*> GetAllChallengeObjects();
    static void UpdateEverySecond();
    static void ResetAllChallenges();

    static bool UpdateChallenge(IChallengeLockableElement* element, const ChallengeData& challenge,
                                ChallengeData::Type type, int32_t x, int32_t y, size_t j);
    static void GenerateUnlockNotification(IChallengeLockableElement* element);

    // Registers every element of the game (heroes, levels, weapons, forge forms,
    // permanent upgrades, classes); each failure is logged and the next goes on.
    static void RegisterAll(GameLogic* game);

    // The stored form of one challenge: "type_X_Y".
    static std::string EntryOf(const ChallengeData& c);
    static std::string StoredText();

    // Forgets every challenge (tests, shutdown).
    static void ResetClassState();

private:
    static std::string describe(const IChallengeLockableElement* e);
};

}  // namespace vexlo
