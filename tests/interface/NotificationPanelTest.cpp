/*
 * Follows notifications from the call that queues them to their end, on panels built in a small UI
 * and stepped frame by frame. NotificationManager passes a message to the panel listening for its
 * type; the panel shows the head of its queue, slides it in, holds it and slides it out before it
 * takes the next. The tests read the state of the notification, the panel's position and its two
 * texts. The manager's state is static, so it is cleared around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "interface/NotificationPanel.h"

namespace vexlo {
namespace {

using N = NotificationManager::Notification;

class NotificationPanelTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        NotificationManager::Clear();
    }
    void TearDown() override {
        // The order matters: a panel that goes away hands its unfinished notifications back to the
        // manager as held ones, so the manager is cleared after the panels are gone.
        UiFixture::TearDown();
        NotificationManager::Clear();
    }
    // A 400x80 panel with a main and a second text.
    NotificationPanel* panel(N::Type type, const std::string& name = "xShoutMessage") {
        auto* rt = rect(name, nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 80}, {0, 30});
        auto* main = rect("Main", &rt->game_object())->game_object().add_component<eng::ui::Text>();
        auto* second = rect("Second", &rt->game_object())->game_object().add_component<eng::ui::Text>();
        texts = {main, second};
        // The panel comes to life when activated, after its fields are set (as from a scene).
        rt->game_object().set_active(false);
        auto* p = rt->game_object().add_component<NotificationPanel>();
        p->listeningType = type;
        // The distance from the top edge at which a dropping panel comes to rest.
        p->offset = 40;
        rt->game_object().set_active(true);
        return p;
    }
    void run(float seconds) {
        // The small slack keeps rounding in the running sum from adding a frame: 0.6 s gives 36
        // steps, not 37.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) frame();
    }
    eng::Vec2 pos(NotificationPanel* p) {
        return p->game_object().get_component<eng::ui::RectTransform>()->local_position();
    }
    std::vector<eng::ui::Text*> texts;
};

TEST_F(NotificationPanelTest, ShoutsShowOneAtATimeOnRealTime) {
    // Game time stands still for the whole test, so any movement comes from real time.
    engine->set_time_scale(0.0f);
    auto* p = panel(N::Type::Shout);
    frame();
    // Hidden, the panel waits one panel width (400) to the left of its resting place.
    EXPECT_NEAR(pos(p).x, -400, 0.01f);
    auto a = NotificationManager::ShowNotification(N::Type::Shout, "WEAPON REROLL!");
    auto b = NotificationManager::ShowNotification(N::Type::Shout, "second");
    int completed = 0;
    // Subscribed while the message is still queued; the count checks that completion is reported
    // once.
    a->completed.subscribe([&] { ++completed; });
    frame();
    EXPECT_TRUE(a->visible());
    EXPECT_FALSE(b->visible());
    EXPECT_TRUE(texts[0]->enabled());
    EXPECT_EQ(texts[0]->text, "WEAPON REROLL!");
    // A message without a bar has no second part, so the second text is switched off.
    EXPECT_FALSE(texts[1]->enabled());
    run(0.6f);
    EXPECT_NEAR(pos(p).x, 0, 0.5f);
    run(0.3f);  // still held until 1 s after it showed
    EXPECT_NEAR(pos(p).x, 0, 0.5f);
    EXPECT_FALSE(b->visible());
    // About 0.9 s (36 + 18 frames) have passed since the message showed, so 0.4 s or some 24
    // frames remain, inside the accepted 19 to 26. The limit of 60 ends the loop if the message
    // never closes.
    int frames = 0;
    while (a->state() != N::State::Closed && frames < 60) {
        frame();
        ++frames;
    }
    EXPECT_GT(frames, 18);  // gone 1.3 s after showing: 0.4 s from here
    EXPECT_LE(frames, 26);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(pos(p).x, -400, 0.01f);
    EXPECT_NEAR(pos(p).y, 0, 0.01f);
    // The frame that closes one message does not show the next; that takes one more frame.
    EXPECT_FALSE(b->visible());
    frame();
    EXPECT_TRUE(b->visible());
}

TEST_F(NotificationPanelTest, DroppingPanelRestsBelowTheTopAndErrorsStayLonger) {
    auto* p = panel(N::Type::Error, "xErrorMessage");
    frame();
    // Hidden one panel height (80) above the top edge at 360; below, it rests the offset of 40
    // under that edge.
    EXPECT_NEAR(pos(p).y, 360 + 80, 0.01f);
    auto e = NotificationManager::ShowNotification(N::Type::Error, "Save failed");
    run(1.0f);
    EXPECT_NEAR(pos(p).y, 360 - 40, 0.5f);
    // Together with the first second this makes 28.5 s, and the error is still up; 2.2 s later, at
    // about 30.7 s, it has closed.
    run(27.5f);
    EXPECT_NEAR(pos(p).y, 360 - 40, 0.5f);
    EXPECT_TRUE(e->visible());
    run(2.2f);
    EXPECT_EQ(e->state(), N::State::Closed);
    EXPECT_NEAR(pos(p).y, 360 + 80, 0.01f);
}

TEST_F(NotificationPanelTest, MessageParts) {
    struct Case {
        std::string message;
        bool shown;
        std::string main;
        bool second_on;
        std::string second;
    };
    // Bars separate the parts and empty parts are skipped, so "||Main||Second|" yields just Main
    // and Second. With no part left, as in "" and "|||", nothing is shown.
    const Case cases[] = {
        {"Unlocked|A new hero", true, "Unlocked", true, "A new hero"},
        {"Only one line", true, "Only one line", false, ""},
        {"||Main||Second|", true, "Main", true, "Second"},
        {"", false, "", false, ""},
        {"|||", false, "", false, ""},
    };
    // One panel serves all the cases, so each must leave it idle for the following one.
    panel(N::Type::UnlockMessage, "xNotification");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto n = NotificationManager::ShowNotification(N::Type::UnlockMessage, c.message, 1.5f);
        // Waits behind the message under test and shows whether the queue moves on.
        auto next = NotificationManager::ShowNotification(N::Type::UnlockMessage, "next", 1.2f);
        frame();
        if (c.shown) {
            EXPECT_TRUE(n->visible());
            EXPECT_EQ(texts[0]->text, c.main);
            EXPECT_EQ(texts[1]->enabled(), c.second_on);
            if (c.second_on) {
                EXPECT_EQ(texts[1]->text, c.second);
            }
        } else {
            // An empty message is dropped and does not hold back the queue.
            EXPECT_EQ(n->state(), N::State::Cancelled);
            frame();
            EXPECT_TRUE(next->visible());
        }
        // Long enough for both messages in turn, 1.5 s and 1.2 s, so the next case starts with an
        // empty queue.
        run(3.0f);
        EXPECT_EQ(next->state(), N::State::Closed);
    }
}

TEST_F(NotificationPanelTest, CloseCancelsQueuedAndEndsShownAtOnce) {
    panel(N::Type::UnlockMessage, "xNotification");
    auto a = NotificationManager::ShowNotification(N::Type::UnlockMessage, "a");
    auto b = NotificationManager::ShowNotification(N::Type::UnlockMessage, "b");
    int b_completed = 0;
    b->completed.subscribe([&] { ++b_completed; });
    frame();
    // Still waiting behind a, so it is cancelled on the spot, with no slide and no completed
    // event.
    b->Close();
    EXPECT_EQ(b->state(), N::State::Cancelled);
    run(0.6f);
    a->Close();  // 8 s message: leaves now, gone after its 0.5 s slide-out
    run(0.6f);
    EXPECT_EQ(a->state(), N::State::Closed);
    // Closing a finished notification changes nothing.
    a->Close();
    EXPECT_EQ(a->state(), N::State::Closed);
    run(1.0f);
    EXPECT_EQ(b_completed, 0);
    EXPECT_FALSE(b->visible());
}

TEST_F(NotificationPanelTest, NewPresenterTakesOverWaitingOnesAndOrphansWaitForTheNext) {
    auto* old_panel = panel(N::Type::Shout, "OldShout");
    auto a = NotificationManager::ShowNotification(N::Type::Shout, "a");
    auto b = NotificationManager::ShowNotification(N::Type::Shout, "b");
    auto c = NotificationManager::ShowNotification(N::Type::Shout, "c");
    // One frame puts a on screen; b and c are still waiting when the second panel appears.
    frame();
    ASSERT_TRUE(a->visible());
    auto* new_panel = panel(N::Type::Shout, "NewShout");
    // The one on screen finishes on the old panel; the waiting ones move, re-pointed.
    EXPECT_EQ(old_panel->queue().size(), 1u);
    ASSERT_EQ(new_panel->queue().size(), 2u);
    EXPECT_EQ(new_panel->queue()[0], b);
    EXPECT_EQ(b->presenter(), new_panel);
    frame();
    // Each panel shows one message at a time, but two panels can do so together: a is still up on
    // the old one.
    EXPECT_TRUE(b->visible());
    c->Close();  // removed by identity from the new panel's queue
    EXPECT_EQ(c->state(), N::State::Cancelled);
    EXPECT_EQ(new_panel->queue().size(), 1u);
    auto d = NotificationManager::ShowNotification(N::Type::Shout, "d");

    // The new panel goes away with b on screen and d waiting: both wait for the next one.
    eng::destroy(&new_panel->game_object());
    // Carries out the destruction at once, without a frame, so the held list can be inspected
    // before anything else runs.
    engine->flush_destroyed();
    ASSERT_EQ(NotificationManager::Held().size(), 2u);
    EXPECT_EQ(NotificationManager::Held()[0], b);
    // Even a message already on screen returns to waiting, and it keeps its place ahead of d.
    EXPECT_EQ(b->state(), N::State::Held);
    auto* third = panel(N::Type::Shout, "ThirdShout");
    // Hands the held messages to the new panel now, so its queue can be counted before any frame
    // runs.
    NotificationManager::UpdateNotifications();
    EXPECT_EQ(third->queue().size(), 2u);
    // More than the 1.3 s a shout takes, so b closes on the third panel, and a has meanwhile
    // finished on the first.
    run(1.5f);
    EXPECT_EQ(a->state(), N::State::Closed);
    EXPECT_EQ(b->state(), N::State::Closed);
}

}  // namespace
}  // namespace vexlo
