/*
 * Drives the whole sign-in against a local game service whose answers, delays and saved games are
 * set per case. Sign-in may try an automatic and then a manual way, fetch cloud files into the
 * data folder, and finally run the start-up callback, which opens the save. Whatever the service
 * does, that callback must run exactly once. Answers arrive while frames() runs, so the checks
 * made before and after it tell immediate results from later ones.
 */
#include <gtest/gtest.h>

#include "services/AchievementIds.h"
#include "services/CloudSaves.h"
#include "services/ServiceSettings.h"
#include "services/ServicesFixture.h"

namespace vexlo {
namespace {

using Answer = eng::GameServiceSettings::Answer;

class SignInTest : public testing::ServicesFixture {
protected:
    // Signs in as a start-up does: the callback opens the save, as the controller's does.
    void sign_in() {
        // False here, unlike the plain sign-in test, which passes true and has no service answer
        // to wait for.
        bool wait = false;
        ServiceWrapper::SignInOnStart(
            [this] {
                ++started;
                SaveSystem::Init();
            },
            wait);
    }
    int started = 0;
};

TEST_F(SignInTest, EveryWayOutRunsTheStartUpOnce) {
    struct Case {
        const char* what;
        Answer automatic, manual;
        bool saved_games;
        bool enabled;
        bool downloaded;  // the cloud copy of a file reached the data folder
    };
    // A throw from the automatic way ends the sign-in: its manual answer is Succeed, yet the
    // wrapper stays disabled. Without a saved-game client sign-in still succeeds, but nothing is
    // downloaded.
    const Case cases[] = {
        {"automatic success", Answer::Succeed, Answer::Fail, true, true, true},
        {"failure, then manual success", Answer::Fail, Answer::Succeed, true, true, true},
        {"both fail", Answer::Fail, Answer::Fail, true, false, false},
        {"automatic throws", Answer::Throw, Answer::Succeed, true, false, false},
        {"manual throws", Answer::Fail, Answer::Throw, true, false, false},
        {"no saved-game client", Answer::Succeed, Answer::Succeed, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so static state, local files and the cloud folder are all
        // cleared; a Cloud.txt left from an earlier case would pass for a download.
        ServiceWrapper::Reset();
        SaveSystem::Reset();
        std::filesystem::remove_all(dir / "save_data.dat");
        std::filesystem::remove_all(dir / "Cloud.txt");
        std::filesystem::remove_all(cloud_dir);
        started = 0;
        eng::GameServiceSettings s;
        s.automatic = c.automatic;
        s.manual = c.manual;
        s.saved_games = c.saved_games;
        start_service(s);
        if (c.saved_games) games().add_conflicting_version("Cloud.txt", bytes("from the cloud"), 5.0);
        std::vector<std::pair<std::string, float>> errors;
        ServiceWrapper::ErrorRaised.subscribe([&](const std::string& m, float t) { errors.push_back({m, t}); });
        sign_in();
        // A throwing automatic sign-in is the one case that finishes inside the call itself, so
        // its count is already 1.
        EXPECT_EQ(started, c.automatic == Answer::Throw ? 1 : 0) << "answers come later, on the main thread";
        frames(10);
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ServiceWrapper::Enabled, c.enabled);
        EXPECT_FALSE(ServiceWrapper::AuthenticationRunning);
        EXPECT_EQ(local_exists("Cloud.txt"), c.downloaded);
        // Ordinary failures, and even a throw from the manual way, raise no error event.
        EXPECT_EQ(errors.size(), c.automatic == Answer::Throw ? 1u : 0u);
        if (!errors.empty()) {
            EXPECT_EQ(errors[0].second, 20.0f);
        }
        frames(60, 0.5f);  // past the time-out
        EXPECT_EQ(started, 1);
    }
}

TEST_F(SignInTest, APendingAchievementIsReportedAfterASuccessfulSignIn) {
    ASSERT_TRUE(SaveSystem::Init());
    ServiceWrapper::MarkPendingAchievement("tobb");
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate);
    SaveSystem::WaitForSaves();
    // Dropping the state in memory imitates a restart: the pending key must come back from the
    // file when the callback calls Init.
    SaveSystem::Reset();
    sign_in();
    frames(10);
    ASSERT_EQ(started, 1);
    const auto id = AchievementIds::CodeFromSteamKey("tobb");
    ASSERT_TRUE(id);
    EXPECT_EQ(service->achievements(), (std::map<std::string, double>{{*id, 100.0}}));
    // Once reported, the key is removed, so the next start does not report it again.
    EXPECT_FALSE(SaveSystem::HasKey(ServiceWrapper::PendingAchievementsKey));
}

TEST_F(SignInTest, AServiceThatNeverAnswersIsLeftAfterTheTimeOutAndItsLateAnswerDoesNothing) {
    for (Answer automatic : {Answer::Silent, Answer::Succeed}) {
        SCOPED_TRACE(automatic == Answer::Silent ? "silent" : "late");
        ServiceWrapper::Reset();
        SaveSystem::Reset();
        started = 0;
        std::filesystem::remove_all(cloud_dir);
        start_service(eng::GameServiceSettings{});
        games().add_conflicting_version("Cloud.txt", bytes("late"), 5.0);
        service->settings.automatic = automatic;
        // The answer takes 2 s and the time-out is 1 s, so even a successful answer arrives too
        // late.
        service->settings.answer_delay_seconds = 2.0f;
        ServiceSettings settings;
        settings.sign_in_timeout_seconds = 1.0f;
        ServiceSettings::Set(settings);
        sign_in();
        // 0.9 s is just short of the time-out, and two more frames make 1.1 s. The 20 after that
        // reach 3.1 s, well past the late answer.
        frames(9, 0.1f);  // 0.9 s of real time
        EXPECT_EQ(started, 0);
        frames(2, 0.1f);
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(ServiceWrapper::Enabled);
        frames(20, 0.1f);  // the late answer comes at 2 s
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(ServiceWrapper::Enabled);
        // A late success must not fetch files either, since the save is already open by then.
        EXPECT_FALSE(local_exists("Cloud.txt"));
    }
}

TEST_F(SignInTest, ARequestedSaveUploadsTheDataFolderToTheService) {
    ASSERT_TRUE(SaveSystem::Init());
    // Written before the save, so a file the save system did not create itself has to be uploaded
    // as well.
    write_local("notes.txt", "kept in the cloud too");
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
    SaveSystem::WaitForSaves();
    frames(5);
    EXPECT_EQ(games().names(), (std::vector<std::string>{"notes.txt", "save_data.dat"}));
    EXPECT_EQ(cloud_text("save_data.dat"), read_local("save_data.dat"));
}

}  // namespace
}  // namespace vexlo
