/*
 * Checks the default duration per notification type, and the path of a notification from being
 * held, through a presenter registered for its type, to being closed. Held entries and presenters
 * are static state, so the fixture clears the manager before and after each test.
 */
#include <gtest/gtest.h>

#include "foundations/NotificationManager.h"

namespace vexlo {
namespace {

using N = NotificationManager::Notification;

struct RecordingPresenter : NotificationManager::Presenter {
    std::vector<std::string> shown;
    void Show(N& n) override { shown.push_back(n.message); }
};

class NotificationManagerTest : public ::testing::Test {
protected:
    void SetUp() override { NotificationManager::Clear(); }
    void TearDown() override { NotificationManager::Clear(); }
};

TEST_F(NotificationManagerTest, DurationZeroTakesTheTypesDefault) {
    struct Case {
        N::Type type;
        float duration;
    };
    for (Case c : {Case{N::Type::UnlockMessage, 8}, Case{N::Type::Shout, 2}, Case{N::Type::ShoutFinal, 2},
                   Case{N::Type::MajorUnlockTitleMessage, -1}, Case{N::Type::Error, 30}}) {
        EXPECT_FLOAT_EQ(NotificationManager::ShowNotification(c.type, "m")->duration, c.duration);
    }
    EXPECT_FLOAT_EQ(NotificationManager::ShowNotification(N::Type::Shout, "m", 5.0f)->duration, 5.0f);
}

TEST_F(NotificationManagerTest, HeldUntilAPresenterRegisters) {
    RecordingPresenter shouts;
    auto a = NotificationManager::ShowNotification(N::Type::Shout, "a");
    auto b = NotificationManager::ShowNotification(N::Type::Error, "b");
    auto c = NotificationManager::ShowNotification(N::Type::Shout, "c");
    c->Close();  // cancelled before it was shown
    NotificationManager::RegisterPresenter(N::Type::Shout, &shouts);
    NotificationManager::UpdateNotifications();
    // Only "a" arrives: "b" has no presenter for its type and stays held, and "c" was closed while
    // waiting, which makes it Cancelled rather than Closed.
    EXPECT_EQ(shouts.shown, (std::vector<std::string>{"a"}));
    EXPECT_EQ(a->state(), N::State::Shown);
    EXPECT_EQ(c->state(), N::State::Cancelled);
    ASSERT_EQ(NotificationManager::Held().size(), 1u);
    EXPECT_EQ(NotificationManager::Held()[0], b);

    NotificationManager::ShowNotification(N::Type::Shout, "d");
    // With a presenter registered, a notification is passed on at once, without an update call.
    EXPECT_EQ(shouts.shown.back(), "d");

    int completed = 0;
    a->completed.subscribe([&] { ++completed; });
    a->Close();
    a->Close();
    // The second Close has no effect, so subscribers hear of the completion once.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(a->state(), N::State::Closed);
    // The manager was given the address of a local, so it is withdrawn before the local goes away.
    NotificationManager::UnregisterPresenter(&shouts);
}

}  // namespace
}  // namespace vexlo
