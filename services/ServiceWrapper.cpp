/*
 * Runs sign-in, cloud saves and achievements on static state shared by all callers. SignInOnStart
 * queues the start-up callback and asks the service; success leads to the cloud download, failure
 * to one manual try, and every path, the time-out included, ends in OnServiceProviderInitialized,
 * which empties the queue. Answers are dropped once that has happened or when they carry an older
 * attempt number. Later local saves arrive at OnDataSaved through a hook and are uploaded at
 * intervals.
 */
#include "services/ServiceWrapper.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/gameservice/LocalGameService.h"
#include "foundations/ChallengeData.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/SaveSystem.h"
#include "services/AchievementIds.h"
#include "services/CloudSaves.h"
#include "services/ServiceSettings.h"

namespace vexlo {

namespace {
// The save facade and the locale helper stand below the services and ask them through
// these hooks.
const bool kHooksPlugged = [] {
    SaveSystem::DataSaved = &ServiceWrapper::OnDataSaved;
    LocalizationHelper::PlatformLocale = &ServiceWrapper::GetDefaultLocale;
    return true;
}();
}  // namespace

void ServiceWrapper::SignInOnStart(std::function<void()> onServicesInitialized, bool& needWaitCloud) {
    needWaitCloud = false;
    AuthenticationRunning = true;
    if (onServicesInitialized) ServiceProviderInitialized.push_back(std::move(onServicesInitialized));
    // Each callback below carries this number, so one left over from an earlier start or from
    // before a Reset no longer matches and does nothing.
    const unsigned attempt = ++attempt_;
    auto* engine = eng::Engine::current();
    if (!GameService) {
        ReportPendingAchievements();
        if (!engine) {
            OnServiceProviderInitialized();
            return;
        }
        eng::log_info("ServiceWrapper: no game service on this platform, starting offline");
        // Deferred so that the callback does not run inside this call; without an engine there is
        // nothing to defer it with, so it ran directly above.
        engine->invoke_after(0.0f, [attempt] { if (attempt == attempt_) OnServiceProviderInitialized(); }, true);
        return;
    }
    // The timer is set before the service is asked, so start-up goes on even if no answer ever
    // comes.
    if (engine)
        engine->invoke_after(ServiceSettings::Current().sign_in_timeout_seconds, [attempt] { SignInTimedOut(attempt); },
                             true);
    try {
        GameService->authenticate([attempt](bool success, const std::string& status) {
            if (attempt != attempt_ || !AuthenticationRunning) return;
            ProcessAuthentication(success, status);
        });
        // The service may answer inside the call. If the start-up callbacks have already run, the
        // flag is false and there is nothing to wait for; if a download is still going, it is
        // true.
        needWaitCloud = AuthenticationRunning;
    } catch (const std::exception& e) {
        AuthenticationRunning = false;
        ErrorRaised(e.what(), 20.0f);
        // Cleared before the callbacks run, so they see the services off and no pending
        // achievements are reported.
        Enabled = false;
        OnServiceProviderInitialized();
        needWaitCloud = false;
    }
}

void ServiceWrapper::SignInTimedOut(unsigned attempt) {
    // The flag stays true through the download as well, so the time-out covers sign-in and
    // download together.
    if (attempt != attempt_ || !AuthenticationRunning) return;
    eng::log_warning("The game service did not answer in time; starting without waiting for it");
    // A download exists only after a successful sign-in, and giving it up leaves Enabled true:
    // achievements and later reports still work.
    if (startup_load_) startup_load_->Abandon();
    OnServiceProviderInitialized();
}

void ServiceWrapper::ProcessAuthentication(bool success, const std::string& status) {
    if (success) {
        Enabled = true;
        bool wait = false;
        // The wait result is not needed here, because SignInOnStart reads AuthenticationRunning
        // instead.
        StartUpdateCloudFiles([] { OnServiceProviderInitialized(); }, wait);
        eng::log_info("Automatic Signin succeded");
        return;
    }
    eng::log_info("Automatic Signin failed with status " + status);
    Enabled = false;
    // The manual try is made once until Reset. Its answer comes back into this method, and a
    // second failure then falls through to the end, as does a manual sign-in that throws.
    if (!manualSigninAttempted) {
        manualSigninAttempted = true;
        const unsigned attempt = attempt_;
        try {
            GameService->manual_authenticate([attempt](eng::ServiceStatus st) {
                if (attempt != attempt_ || !AuthenticationRunning) return;
                ProcessAuthentication(st == eng::ServiceStatus::Success, eng::status_name(st));
            });
            return;
        } catch (const std::exception& e) {
            eng::log_warning(std::string("Manual sign-in could not start: ") + e.what());
        }
    }
    OnServiceProviderInitialized();
}

void ServiceWrapper::StartUpdateCloudFiles(std::function<void()> callback, bool& needWaitCloud) {
    needWaitCloud = true;
    try {
        startup_load_ = CloudSaves::Create(GameService, SaveSystem::folder());
        // Subscribed before Load, so a download that finishes at once is still heard.
        startup_load_->CloudLoaded.subscribe(callback);
        startup_load_->Load();
    } catch (const std::exception& e) {
        eng::log_warning(std::string("Cloud download not started: ") + e.what());
        startup_load_.reset();
        needWaitCloud = false;
        // The start-up goes on with the local files when the download cannot begin.
        callback();
    }
}

void ServiceWrapper::OnServiceProviderInitialized() {
    // Cleared first, so the timer and any late answer find the sign-in over.
    AuthenticationRunning = false;
    startup_load_.reset();
    std::vector<std::function<void()>> callbacks;
    // The queue is emptied before the callbacks run: each runs once, and one that starts a new
    // sign-in does not change the list being walked.
    callbacks.swap(ServiceProviderInitialized);
    for (auto& cb : callbacks) eng::safe_call("start-up after sign-in", cb);
    if (!callbacks.empty() && Enabled) ReportPendingAchievements();
}

void ServiceWrapper::OnDataSaved() {
    auto* engine = eng::Engine::current();
    const float now = engine ? static_cast<float>(engine->time()) : 0.0f;
    // With the last upload at 100, a save at 110 is skipped and one at 110.5 goes through. Without
    // an engine the time is 0, so only a request leads to an upload.
    if (!(now > lastCloudUploadTime + timeBetweenCloudSaves || SaveSystem::SaveToCloudRequested)) return;
    // Taken back before the upload, so a request made while it runs is kept for the next save.
    SaveSystem::SaveToCloudRequested = false;
    lastCloudUploadTime = now;
    SaveToCloud();
}

void ServiceWrapper::SaveToCloud() {
    if (Uploader) Uploader(SaveSystem::filename());
}

void ServiceWrapper::UploadToGameService(const std::string& path) {
    // The uploader is given the save file's path, but the cloud works on its folder:
    // "/data/save.dat" becomes "/data".
    CloudSaves::Create(GameService, std::filesystem::path(path).parent_path().string())->Upload();
}

void ServiceWrapper::ReportToGameService(const std::string& achievement_id, double progress) {
    // Unlock catches this and returns 100, so an achievement from the pending list stays there.
    if (!GameService) throw std::runtime_error("no game service");
    GameService->report_progress(achievement_id, progress);
}

int ServiceWrapper::Unlock(const std::string& steam_achi_key) {
    // Checked before Enabled, so an empty key gives 2 even when the services are off.
    if (steam_achi_key.empty()) return 2;
    if (!Enabled) return 101;
    try {
        const auto id = AchievementIds::CodeFromSteamKey(steam_achi_key);
        // Thrown inside the try so that an unmapped key ends like a failed report.
        if (!id) throw std::runtime_error("no service identifier for the achievement key " + steam_achi_key);
        if (AchievementReporter) AchievementReporter(*id, 100.0);
    } catch (const std::exception& e) {
        eng::log_warning(std::string("Achievement report failed: ") + e.what());
        return 100;
    }
    return 0;
}
int ServiceWrapper::Unlock(const ChallengeData& challengeData) { return Unlock(challengeData.steam_achi_key); }

void ServiceWrapper::UnlockDorvin() {
    if (!FirstHeroAchievementKeys) return;
    for (const std::string& key : FirstHeroAchievementKeys()) Unlock(key);
}

void ServiceWrapper::ResetAllAchievements() {
    SaveSystem::SetBoolean(DorvinFlagKey, false);
    SaveSystem::SetBoolean(SundrelaFlagKey, false);
}

void ServiceWrapper::OpenReview(std::function<void()> continuation) {
    eng::safe_call("Opening the review page", [] { eng::Application::open_url(ServiceSettings::Current().review_url); });
    if (continuation) continuation();
}

namespace {
std::vector<std::string> pending_achievements() {
    std::vector<std::string> out;
    const std::string list = SaveSystem::GetString(ServiceWrapper::PendingAchievementsKey, "");
    size_t from = 0;
    while (from < list.size()) {
        size_t comma = list.find(',', from);
        // The last key has no comma after it and runs to the end of the text. Empty parts are
        // skipped, so "a,,b" gives a and b.
        if (comma == std::string::npos) comma = list.size();
        if (comma > from) out.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

void store_pending_achievements(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        // An empty list removes the key, which lets ReportPendingAchievements stop at its HasKey
        // check.
        SaveSystem::DeleteKey(ServiceWrapper::PendingAchievementsKey);
        return;
    }
    std::string list;
    for (const auto& k : keys) list += (list.empty() ? "" : ",") + k;
    SaveSystem::SetString(ServiceWrapper::PendingAchievementsKey, list);
}
}  // namespace

void ServiceWrapper::MarkPendingAchievement(const std::string& key) {
    // A key with a comma would be read back as two keys.
    if (key.empty() || key.find(',') != std::string::npos) return;
    std::vector<std::string> keys = pending_achievements();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.push_back(key);
    store_pending_achievements(keys);
}

void ServiceWrapper::ReportPendingAchievements() {
    if (!Enabled || !SaveSystem::HasKey(PendingAchievementsKey)) return;
    std::vector<std::string> keys = pending_achievements();
    // Only a result of 0 drops a key; the failed ones are stored again for the next signed-in
    // start.
    std::erase_if(keys, [](const std::string& k) { return Unlock(k) == Success; });
    store_pending_achievements(keys);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
}

std::string ServiceWrapper::GetDefaultLocale() {
    eng::log_warning("Warning default language not implemented for current platform");
    return "en";
}

void ServiceWrapper::Reset() {
    GameService.reset();
    Enabled = false;
    AuthenticationRunning = false;
    manualSigninAttempted = false;
    lastCloudUploadTime = 0.0f;
    Uploader = UploadToGameService;
    AchievementReporter = ReportToGameService;
    ErrorRaised.clear();
    ServiceProviderInitialized.clear();
    // Raised, not set back to 0, so callbacks still held by the timer or the service from before
    // the reset cannot match a new attempt.
    ++attempt_;
    startup_load_.reset();
}

}  // namespace vexlo
