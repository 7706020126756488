/*
 * Sends the completed challenges to the achievement service again, one at a time, and reports the
 * tally in a notification. Run is a coroutine that handles two saved flags first, then walks a
 * copy of the completed list, yielding frames so that requests stay at least Spacing apart.
 * Results go through Count into Counts, which FeedbackText turns into the message.
 */
#include "menus/AchievementSync.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/LevelSettings.h"
#include "engine/core/Log.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NotificationManager.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

// Held in a replaceable function object, so the sync can run against something other than the
// service.
std::function<int(const ChallengeData&)> AchievementSync::Unlock = [](const ChallengeData& c) {
    return ServiceWrapper::Unlock(c);
};

namespace {
constexpr int kInvalidRequest = 2;
constexpr int kFirstRefusal = 101;  // not initialised, request failures

// Waits, a rendered frame at a time, until the spacing has passed since `since`.
bool spaced(AchievementSync::Clock::time_point since) { return AchievementSync::Now() - since >= AchievementSync::Spacing; }
}  // namespace

// Codes from 101 up count as failed and Success as synchronised; any other result changes neither
// number.
void AchievementSync::Count(int result, Counts& counts) {
    if (result >= kFirstRefusal) ++counts.failed;
    else if (result == ServiceWrapper::Success) ++counts.synchronised;
}

std::string AchievementSync::FeedbackText(const Counts& counts) {
    const std::string def = "{0}/{1} syncronized.";
    // The second figure is the total: 7 synchronised and 2 failed read as "7/9".
    const std::vector<FormatArg> args{counts.synchronised, counts.synchronised + counts.failed};
    try {
        return NumberFormat::Composite(LocalizationHelper::GetLocalization("syncronization_feedback", def), args);
    } catch (const std::exception& e) {
        eng::log_warning(std::string("syncronization_feedback: ") + e.what());
        return NumberFormat::Composite(def, args);
    }
}

eng::Routine AchievementSync::Run(std::function<void()> done) {
    Counts counts;
    Clock::time_point request = Now();
    if (SaveSystem::GetBoolean(ServiceWrapper::DorvinFlagKey, false)) ServiceWrapper::UnlockDorvin();
    while (!spaced(request)) co_await eng::NextFrame{};

    request = Now();
    const ChallengeData* first_level_lock = nullptr;
    if (GameLogic* game = GameLogic::Instance.get(); game && !game->mapObjects.empty())
        if (eng::GameObject* level = game->mapObjects[0].get())
            if (auto* settings = level->get_component<LevelSettings>()) first_level_lock = &settings->locking_challenge;
    // The pointer leads into the level's settings and is used before the next co_await, so no
    // frame passes in which the level could be unloaded.
    if (first_level_lock && SaveSystem::GetBoolean(ServiceWrapper::SundrelaFlagKey, false)) Unlock(*first_level_lock);
    while (!spaced(request)) co_await eng::NextFrame{};

    // A copy: a completion during the sync does not move the walk.
    std::vector<std::shared_ptr<const ChallengeData>> completed;
    for (const auto& p : ChallengeManager::CompletedChallenges)
        if (p.challenge) completed.push_back(p.challenge);
    for (const auto& c : completed) {
        // Stamped before the call, so time spent inside Unlock counts towards the spacing.
        request = Now();
        const int r = Unlock(*c);
        // An invalid request is left out of the tally and the next challenge follows without a
        // wait.
        if (r == kInvalidRequest) continue;
        Count(r, counts);
        while (!spaced(request)) co_await eng::NextFrame{};
    }
    NotificationManager::ShowNotification(NotificationManager::Notification::Type::Shout, FeedbackText(counts), 0.0f);
    if (done) done();
}

}  // namespace vexlo
