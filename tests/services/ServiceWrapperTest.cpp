#include <gtest/gtest.h>

#include <stdexcept>

#include "control/SpineFixture.h"
#include "foundations/ChallengeData.h"
#include "services/AnalitycsManager.h"

namespace vexlo {
namespace {

using testing::SpineFixture;

TEST_F(SpineFixture, SignInCallsBackOnceInTheNextFrame) {
    int calls = 0;
    bool wait = true;
    ServiceWrapper::SignInOnStart([&] { ++calls; }, wait);
    EXPECT_EQ(calls, 0);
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
    SaveSystem::WaitForSaves();
    EXPECT_EQ(uploads, 0);
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
    SaveSystem::WaitForSaves();
    EXPECT_EQ(uploads, 1);
    EXPECT_FALSE(SaveSystem::SaveToCloudRequested);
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
    std::vector<std::string> reported;
    ServiceWrapper::AchievementReporter = [&](const std::string& a, float p) {
        EXPECT_FLOAT_EQ(p, 100.0f);
        if (a == "broken") throw std::runtime_error("service down");
        reported.push_back(a);
    };
    EXPECT_EQ(ServiceWrapper::Unlock(""), 2);
    EXPECT_EQ(ServiceWrapper::Unlock("ACH_1"), 101);
    ServiceWrapper::Enabled = true;
    EXPECT_EQ(ServiceWrapper::Unlock("ACH_1"), 0);
    EXPECT_EQ(ServiceWrapper::Unlock("broken"), 100);
    ChallengeData challenge;
    EXPECT_EQ(ServiceWrapper::Unlock(challenge), 2);
    challenge.steam_achi_key = "ACH_2";
    EXPECT_EQ(ServiceWrapper::Unlock(challenge), 0);
    EXPECT_EQ(reported, (std::vector<std::string>{"ACH_1", "ACH_2"}));
    EXPECT_EQ(ServiceWrapper::GetDefaultLocale(), "en");
    ServiceWrapper::Reset();
}

TEST(AnalitycsManagerEvents, AssembledWithNamedParameters) {
    AnalitycsManager::RunStarted(4, 1, 0, 12);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "runStarted1");
    using P = std::vector<AnalitycsManager::Parameter>;
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters,
              (P{{"actor_id", 4}, {"level_id", 1}, {"difficulty_id", 0}, {"total_unlock_count", 12}}));
    AnalitycsManager::MainWaveCompleted(3, 4, 1, 0, 12, 80, 9, 2);
    EXPECT_EQ(AnalitycsManager::LastEvent.name, "mainWaveCompleted0");
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters.size(), 8u);
    EXPECT_EQ(AnalitycsManager::LastEvent.parameters[5], (AnalitycsManager::Parameter{"enemies_killed_this_wave", 80}));
}

}  // namespace
}  // namespace vexlo
