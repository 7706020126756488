#include "services/ServiceWrapper.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundations/ChallengeData.h"
#include "foundations/SaveSystem.h"

namespace vexlo {

void ServiceWrapper::SignInOnStart(std::function<void()> onServicesInitialized, bool& needWaitCloud) {
    needWaitCloud = false;
    ReportPendingAchievements();
    if (!onServicesInitialized) return;
    auto* engine = eng::Engine::current();
    if (!engine) {
        onServicesInitialized();
        return;
    }
    eng::log_info("ServiceWrapper: no game service on this platform, starting offline");
    engine->invoke_after(0.0f, std::move(onServicesInitialized), true);
}

void ServiceWrapper::OnDataSaved() {
    auto* engine = eng::Engine::current();
    const float now = engine ? static_cast<float>(engine->time()) : 0.0f;
    if (!(now - lastCloudUploadTime > 10.0f || SaveSystem::SaveToCloudRequested)) return;
    SaveSystem::SaveToCloudRequested = false;
    lastCloudUploadTime = now;
    if (Uploader) Uploader(SaveSystem::filename());
}

int ServiceWrapper::Unlock(const std::string& steam_achi_key) {
    if (steam_achi_key.empty()) return 2;
    if (!Enabled) return 101;
    try {
        if (AchievementReporter) AchievementReporter(steam_achi_key, 100.0f);
    } catch (const std::exception& e) {
        eng::log_warning(std::string("Achievement report failed: ") + e.what());
        return 100;
    }
    return 0;
}

int ServiceWrapper::Unlock(const ChallengeData& challengeData) { return Unlock(challengeData.steam_achi_key); }

namespace {
std::vector<std::string> pending_achievements() {
    std::vector<std::string> out;
    const std::string list = SaveSystem::GetString(ServiceWrapper::PendingAchievementsKey, "");
    size_t from = 0;
    while (from < list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string::npos) comma = list.size();
        if (comma > from) out.push_back(list.substr(from, comma - from));
        from = comma + 1;
    }
    return out;
}

void store_pending_achievements(const std::vector<std::string>& keys) {
    if (keys.empty()) {
        SaveSystem::DeleteKey(ServiceWrapper::PendingAchievementsKey);
        return;
    }
    std::string list;
    for (const auto& k : keys) list += (list.empty() ? "" : ",") + k;
    SaveSystem::SetString(ServiceWrapper::PendingAchievementsKey, list);
}
}  // namespace

void ServiceWrapper::MarkPendingAchievement(const std::string& key) {
    if (key.empty() || key.find(',') != std::string::npos) return;
    std::vector<std::string> keys = pending_achievements();
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
    keys.push_back(key);
    store_pending_achievements(keys);
}

void ServiceWrapper::ReportPendingAchievements() {
    if (!Enabled || !SaveSystem::HasKey(PendingAchievementsKey)) return;
    std::vector<std::string> keys = pending_achievements();
    std::erase_if(keys, [](const std::string& k) { return Unlock(k) == Success; });
    store_pending_achievements(keys);
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate);
}

std::string ServiceWrapper::GetDefaultLocale() {
    eng::log_warning("Warning default language not implemented for current platform");
    return "en";
}

void ServiceWrapper::Reset() {
    Enabled = false;
    lastCloudUploadTime = 0.0f;
    Uploader = [](const std::string&) {};
    AchievementReporter = [](const std::string&, float) {};
}

}  // namespace vexlo
