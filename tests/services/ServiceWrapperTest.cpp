/*
 * Exercises the service layer through replaceable hooks: the uploader, the achievement reporter
 * and the URL opener are swapped for lambdas that count or record calls. The wrapper, the settings
 * and the save system keep static state, so tests set it up first and several reset it at the end.
 * Time passes only through frames(), which lets the upload interval be tested to a single frame.
 * The settings file and the analytics events are checked on their own, without the fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "control/SpineFixture.h"
#include "foundations/ChallengeData.h"
#include "services/AchievementIds.h"
#include "services/AnalitycsManager.h"
#include "services/ServiceSettings.h"

namespace vexlo {
namespace {

using testing::SpineFixture;

TEST_F(SpineFixture, SignInCallsBackOnceInTheNextFrame) {
    int calls = 0;
    bool wait = true;
    ServiceWrapper::SignInOnStart([&] { ++calls; }, wait);
    EXPECT_EQ(calls, 0);
    // With the time scale at zero the callback must still come, so it cannot depend on scaled
    // time. Three frames rather than one show that it is not repeated.
    engine->set_time_scale(0.0f);
    frames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SpineFixture, UploadsWaitTenSecondsUnlessRequested) {
    ASSERT_TRUE(SaveSystem::Init());
    int uploads = 0;
    ServiceWrapper::Uploader = [&](const std::string& path) {
        EXPECT_EQ(path, save_path());
        ++uploads;
    };
    frames(30, 0.25f);  // 7.5 s
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    // The count is read after the wait, so a save still being written cannot hide an upload.
    SaveSystem::WaitForSaves();
    EXPECT_EQ(uploads, 0);
    // The second argument requests the upload, which goes out although only 7.5 s have passed. The
    // request is used up by it, as the flag below shows.
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
    SaveSystem::WaitForSaves();
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(SaveSystem::SaveToCloudRequested);
    // 40 x 0.25 is exactly 10, and the interval has to be exceeded, so this save stays local. One
    // more frame makes it 10.25 and the next save uploads.
    frames(40, 0.25f);  // 10 s later: not more than 10
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    SaveSystem::WaitForSaves();
    EXPECT_EQ(uploads, 1);
    frames(1, 0.25f);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    SaveSystem::WaitForSaves();
    EXPECT_EQ(uploads, 2);
}

TEST(ServiceWrapperUnlock, ResultCodes) {
    ServiceWrapper::Reset();
    ServiceSettings settings;
    // "broken" is mapped like the others, but the reporter throws for its id, which separates a
    // failing service from a key without a mapping.
    settings.achievement_ids = {{"ACH_1", "ID_ONE"}, {"ACH_2", "ID_TWO"}, {"broken", "ID_BROKEN"}};
    ServiceSettings::Set(settings);
    std::vector<std::string> reported;
    ServiceWrapper::AchievementReporter = [&](const std::string& a, double p) {
        EXPECT_EQ(p, 100.0);
        if (a == "ID_BROKEN") throw std::runtime_error("service down");
        reported.push_back(a);
    };
    // An empty key gives 2 even while the wrapper is disabled, so that check comes before the one
    // behind 101.
    EXPECT_EQ(ServiceWrapper::Unlock(""), 2);
    EXPECT_EQ(ServiceWrapper::Unlock("ACH_1"), 101);
    ServiceWrapper::Enabled = true;
    EXPECT_EQ(ServiceWrapper::Unlock("ACH_1"), 0);
    // The reporter's exception must not escape Unlock; it becomes 100, the same code as for an
    // unmapped key.
    EXPECT_EQ(ServiceWrapper::Unlock("broken"), 100);
    EXPECT_EQ(ServiceWrapper::Unlock("not_mapped"), 100);
    ChallengeData challenge;
    EXPECT_EQ(ServiceWrapper::Unlock(challenge), 2);
    challenge.steam_achi_key = "ACH_2";
    EXPECT_EQ(ServiceWrapper::Unlock(challenge), 0);
    EXPECT_EQ(reported, (std::vector<std::string>{"ID_ONE", "ID_TWO"}));
    EXPECT_EQ(ServiceWrapper::GetDefaultLocale(), "en");
    ServiceWrapper::Reset();
    ServiceSettings::Reset();
}

TEST(ServiceSettingsFile, ShippedIdsCoverEveryKeyAndBrokenFilesKeepTheDefaults) {
    const std::string data = std::string(VEXLO_SOURCE_DIR) + "/data/services/";
    ServiceSettings shipped = ServiceSettings::Load(data + "services.json");
    // Equal sizes together with the presence of each key below mean that the file holds no extra
    // keys either.
    EXPECT_EQ(shipped.achievement_ids.size(), AchievementIds::Keys.size());
    for (const char* key : AchievementIds::Keys) {
        ASSERT_TRUE(shipped.achievement_ids.count(key)) << key;
        EXPECT_EQ(shipped.achievement_ids[key].size(), 18u) << key;
    }
    // rfind with start 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(shipped.review_url.rfind("market://details?id=", 0), 0u);
    EXPECT_EQ(shipped.sign_in_timeout_seconds, 15.0f);

    const auto dir = std::filesystem::temp_directory_path() / ("vexlo_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const ServiceSettings defaults;
    // The first three are not a JSON object at all; the last one parses but has a wrong type or
    // range in each setting, so the values must be checked one by one.
    for (const char* text : {"", "{broken", "[1, 2]",
                             R"({"version": 1, "review_url": 7, "sign_in_timeout_seconds": -3, "achievement_ids": 5})"}) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(dir / "s.json") << text;
        ServiceSettings s = ServiceSettings::Load((dir / "s.json").string());
        EXPECT_EQ(s.review_url, defaults.review_url) << text;
        EXPECT_EQ(s.sign_in_timeout_seconds, defaults.sign_in_timeout_seconds) << text;
        EXPECT_TRUE(s.achievement_ids.empty()) << text;
    }
    EXPECT_EQ(ServiceSettings::Load((dir / "missing.json").string()).review_url, defaults.review_url);
    std::filesystem::remove_all(dir);
}

TEST_F(SpineFixture, ReviewOpensTheStorePageThenRunsItsContinuationOnceEvenWhenOpeningFails) {
    ServiceSettings settings;
    settings.review_url = "market://details?id=test.game";
    ServiceSettings::Set(settings);
    // The opener is shared by the whole process and the lambdas below refer to locals of the loop,
    // so the old one is put back after it.
    auto saved_opener = eng::Application::url_opener();
    for (bool opener_fails : {false, true}) {
        std::vector<std::string> opened;
        eng::Application::url_opener() = [&](const std::string& url) {
            // Recorded before the throw, so the failing round also proves that the page was tried.
            opened.push_back(url);
            if (opener_fails) throw std::runtime_error("no handler");
        };
        int continued = 0;
        ServiceWrapper::OpenReview([&] { ++continued; });
        frames(2);
        EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=test.game"});
        EXPECT_EQ(continued, 1) << (opener_fails ? "failed" : "handed over");
    }
    eng::Application::url_opener() = saved_opener;
    ServiceWrapper::OpenReview(nullptr);  // no continuation: nothing to run
    ServiceSettings::Reset();
}

TEST_F(SpineFixture, ResettingAchievementsClearsOnlyTheLocalFlags) {
    ASSERT_TRUE(SaveSystem::Init());
    SaveSystem::SetBoolean(ServiceWrapper::DorvinFlagKey, true);
    SaveSystem::SetBoolean(ServiceWrapper::SundrelaFlagKey, true);
    int reports = 0;
    ServiceWrapper::AchievementReporter = [&](const std::string&, double) { ++reports; };
    // Enabled and given a reporter, the wrapper could reach the service, so zero reports below
    // means that the reset stays local.
    ServiceWrapper::Enabled = true;
    ServiceWrapper::ResetAllAchievements();
    // The fallback is true, so false can only be a stored value: the flags are overwritten, not
    // removed.
    EXPECT_FALSE(SaveSystem::GetBoolean(ServiceWrapper::DorvinFlagKey, true));
    EXPECT_FALSE(SaveSystem::GetBoolean(ServiceWrapper::SundrelaFlagKey, true));
    EXPECT_TRUE(SaveSystem::HasKey(ServiceWrapper::DorvinFlagKey));
    EXPECT_EQ(reports, 0);
}

TEST(AnalitycsManagerEvents, AssembledWithNamedParameters) {
    // Four different values, so two swapped arguments would show up under the wrong names.
    AnalitycsManager::RunStarted(4, 1, 0, 12);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "runStarted1");
    using P = std::vector<AnalitycsManager::Parameter>;
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters,
              (P{{"actor_id", 4}, {"level_id", 1}, {"difficulty_id", 0}, {"total_unlock_count", 12}}));
    AnalitycsManager::MainWaveCompleted(3, 4, 1, 0, 12, 80, 9, 2);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "mainWaveCompleted0");
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters.size(), 8u);
    // Index 5 is the sixth argument, 80, which ties the order of the parameters to the order of
    // the call.
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters[5], (AnalitycsManager::Parameter{"enemies_killed_this_wave", 80}));
}

}  // namespace
}  // namespace vexlo
