#pragma once
// The platform's game services: sign-in with the cloud download at start, the upload
// after local saves, achievements and the default locale. No game service runs on
// this machine yet, so sign-in ends at once and uploads go to a hook that does nothing.
#include <functional>
#include <string>

namespace vexlo {

class ChallengeData;

class ServiceWrapper {
public:
    // Whether the platform services are enabled (signed in).
    static inline bool Enabled = false;
    // Game time of the last upload.
    static inline float lastCloudUploadTime = 0.0f;
    // Uploads the save file at the given path; does nothing until the game service exists.
    static inline std::function<void(const std::string& path)> Uploader = [](const std::string&) {};
    // Reports progress (0-100) of a platform achievement; may throw.
    static inline std::function<void(const std::string& achievement, float progress)> AchievementReporter =
        [](const std::string&, float) {};

    // Starts the sign-in and runs the callback exactly once, on the main thread,
    // in the next frame (at once when no engine runs).
    static void SignInOnStart(std::function<void()> onServicesInitialized, bool& needWaitCloud);
    // After each successful local save: uploads when more than 10 seconds of game time
    // have passed since the last upload or an upload was requested.
    static void OnDataSaved();
    // Reports a completed challenge's achievement: 2 without a key, 101 with the
    // services off, 0 when reported, 100 when reporting failed.
    static int Unlock(const std::string& steam_achi_key);
    static int Unlock(const ChallengeData& challengeData);
    static constexpr int Success = 0;
    // Achievements earned while a report could not go through, comma-separated, kept
    // until a signed-in report succeeds.
    static inline const std::string PendingAchievementsKey = "PendingAchievements";
    static void MarkPendingAchievement(const std::string& steam_achi_key);
    // Reports the pending ones when signed in; those reported are forgotten.
    static void ReportPendingAchievements();
    static std::string GetDefaultLocale();

    static void Reset();
};

}  // namespace vexlo
