#pragma once
// The game's one entry to the game service: sign-in with the cloud download at start,
// uploads after local saves, achievements, the store's review page and the default
// locale. Everything runs on the main thread; the service answers through callbacks.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace eng {
class LocalGameService;
}

namespace vexlo {

class ChallengeData;
class CloudSaves;

class ServiceWrapper {
public:
    // The game service's client; none: the game plays offline.
    static inline std::shared_ptr<eng::LocalGameService> GameService;
    // Whether the platform services are enabled (signed in).
    static inline bool Enabled = false;
    // From the start of sign-in until the start-up callbacks have run.
    static inline bool AuthenticationRunning = false;
    static inline bool manualSigninAttempted = false;
    // Game time of the last upload.
    static inline float lastCloudUploadTime = 0.0f;
    static constexpr float timeBetweenCloudSaves = 10.0f;
    // An error the player is shown: the message and for how many seconds.
    static inline eng::Event<const std::string&, float> ErrorRaised;
    // Uploads the data folder holding the save file at the given path; by default to the
    // game service's saved games (tests replace it).
    static void UploadToGameService(const std::string& path);
    static inline std::function<void(const std::string& path)> Uploader = UploadToGameService;
    // Reports progress (0-100) of an achievement by its service identifier; may throw. By
    // default to the game service (tests replace it).
    static void ReportToGameService(const std::string& achievement_id, double progress);
    static inline std::function<void(const std::string& achievement_id, double progress)> AchievementReporter =
        ReportToGameService;
    // The achievement keys of the hero templates whose unique_id is 1, in template order;
    // given by the game controller.
    static inline std::function<std::vector<std::string>()> FirstHeroAchievementKeys;

    // Starts the sign-in; the callback runs exactly once, on the main thread: after the
    // cloud download when signed in, else once sign-in has failed, and at the latest when
    // the service has not finished within the settings' time-out (late answers then do
    // nothing). Without a service client it runs in the next frame.
    static void SignInOnStart(std::function<void()> onServicesInitialized, bool& needWaitCloud);
    // After each successful local save: uploads when more than 10 seconds of game time
    // have passed since the last upload or an upload was requested.
    static void OnDataSaved();
    // Uploads the data folder's files now.
    static void SaveToCloud();
    // Reports a completed challenge's achievement: 2 without a key, 101 with the
    // services off, 0 when reported, 100 when reporting failed (an unmapped key too).
    static int Unlock(const std::string& steam_achi_key);
    static int Unlock(const ChallengeData& challengeData);
    static constexpr int Success = 0;
    // Reports the achievement of the hero whose unique_id is 1; results are ignored.
    static void UnlockDorvin();
    // Clears the local achievement flags; the game service is left alone.
    static void ResetAllAchievements();
    static constexpr const char* DorvinFlagKey = "DorvinAchievementUnlocked";
    static constexpr const char* SundrelaFlagKey = "SundrelaAchievementUnlocked";
    // Opens the store's page of the game, then runs the continuation once, whether the
    // page was handed to the system or could not be opened.
    static void OpenReview(std::function<void()> continuation);
    // Achievements earned while a report could not go through, comma-separated, kept
    // until a signed-in report succeeds.
    static inline const std::string PendingAchievementsKey = "PendingAchievements";
    static void MarkPendingAchievement(const std::string& steam_achi_key);
    // Reports the pending ones when signed in; those reported are forgotten.
    static void ReportPendingAchievements();
    static std::string GetDefaultLocale();

    static void Reset();

private:
    static void ProcessAuthentication(bool success, const std::string& status);
    static void StartUpdateCloudFiles(std::function<void()> callback, bool& needWaitCloud);
    static void OnServiceProviderInitialized();
    static void SignInTimedOut(unsigned attempt);
    static inline std::vector<std::function<void()>> ServiceProviderInitialized;
    static inline unsigned attempt_ = 0;
    static inline std::shared_ptr<CloudSaves> startup_load_;
};

}  // namespace vexlo
