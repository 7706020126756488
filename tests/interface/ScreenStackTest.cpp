/*
 * Drives panels through the shared ScreenStack and checks their order, their slides and the
 * darkening behind them. Each panel is built by hand with a UIAnimator and a RecordingScreen,
 * which writes to one common log when a transition ends, so a test can read the order of events.
 * Show puts a screen on the stack and starts its slide, while Hide takes it off at once and lets
 * the panel slide out afterwards; run() steps the frames in between. The stack outlives a test, so
 * it is emptied before and after each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "interface/GUILogic.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIAnimator.h"
#include "interface/kit/UIScreen.h"

namespace vexlo {
namespace {

// Logs entries such as "A open". The closing hook also calls the base, so UIScreen's own work at
// the end of a close still happens.
struct RecordingScreen : eng::ComponentOf<RecordingScreen, UIScreen> {
    static constexpr const char* TypeName = "RecordingScreen";
    // Points to the fixture's log, not owned; without one the screen records nothing.
    std::vector<std::string>* log = nullptr;
    void onCompletelyOpen() override {
        if (log) log->push_back(game_object().name() + " open");
    }
    void OnCompletelyClosed() override {
        if (log) log->push_back(game_object().name() + " closed");
        UIScreen::OnCompletelyClosed();
    }
};

class ScreenStackTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        ScreenStack::get().clear();
        gui = canvas_object->add_component<GUILogic>();
        // Stretched over the canvas and inactive at first, so that finding it active later means a
        // screen switched it on.
        auto* dark = rect("xDarkening", nullptr, {0, 0}, {1, 1}, {0, 0});
        darkening = dark->game_object().add_component<eng::ui::Image>();
        dark->game_object().set_active(false);
    }
    void TearDown() override {
        // Emptied while the screens it points to still exist.
        ScreenStack::get().clear();
        UiFixture::TearDown();
    }
    // Every panel is 400 by 300 and rests at (10, 20), the numbers behind the expected positions:
    // 20 + 300 is one height above its place, 10 + 400 one width to the right. It starts inactive,
    // so Show has to activate it.
    RecordingScreen* screen(const std::string& name) {
        auto* rt = rect(name, nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 300}, {10, 20});
        rt->game_object().add_component<UIAnimator>();
        auto* s = rt->game_object().add_component<RecordingScreen>();
        s->log = &log;
        rt->game_object().set_active(false);
        return s;
    }
    void run(float seconds) {
        // The small margin keeps rounding in the sum from adding a frame: 0.1 seconds gives six
        // steps of 1/60.
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) frame();
    }
    eng::Vec2 pos(UIScreen* s) { return s->game_object().get_component<eng::ui::RectTransform>()->local_position(); }

    GUILogic* gui = nullptr;
    eng::ui::Image* darkening = nullptr;
    std::vector<std::string> log;
};

TEST_F(ScreenStackTest, PanelSlidesOnRealTimeWhilePausedAndDarkens) {
    // Scaled time stands still from here on, so any movement must come from real time.
    engine->set_time_scale(0.0f);
    auto* a = screen("A");
    a->Show(0.0f);
    EXPECT_TRUE(a->game_object().active_self());
    EXPECT_EQ(ScreenStack::get().top(), a);
    // Starts one panel height above its place (DirIn is down).
    EXPECT_NEAR(pos(a).y, 20 + 300, 0.5f);
    EXPECT_TRUE(darkening->game_object().active_self());
    // Partway through the slide: below the start, but not yet at rest.
    run(0.25f);
    EXPECT_LT(pos(a).y, 20 + 300);
    EXPECT_GT(pos(a).y, 20.5f);
    run(0.35f);
    EXPECT_NEAR(pos(a).y, 20, 0.01f);
    EXPECT_TRUE(a->animator()->Open());
    EXPECT_NEAR(darkening->color.a, 164.0f / 255.0f, 1e-3f);
    EXPECT_EQ(log, (std::vector<std::string>{"A open"}));

    // The last screen leaves to the right and takes the darkening with it.
    a->Hide();
    // The stack is empty before the panel has moved out; the object itself goes inactive only once
    // the slide has ended.
    EXPECT_TRUE(ScreenStack::get().empty());
    run(0.6f);
    EXPECT_NEAR(pos(a).x, 10 + 400, 0.01f);
    EXPECT_FALSE(a->game_object().active_self());
    EXPECT_FALSE(darkening->game_object().active_self());
}

TEST_F(ScreenStackTest, StackLoopAndBack) {
    auto* a = screen("A");
    auto* b = screen("B");
    auto* c = screen("C");
    a->Show(0);
    b->Show(0);
    c->Show(0);
    run(0.6f);
    c->Show(0);  // already on top: nothing
    EXPECT_EQ(ScreenStack::get().size(), 3u);
    // Showing a screen that is stacked further down throws and leaves the stack as it was. The
    // message lists the names from the top down.
    try {
        a->Show(0);
        FAIL() << "no stack-loop error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected stack loop detected: A is already on stack [C,B,A]");
    }
    EXPECT_EQ(ScreenStack::get().size(), 3u);

    // Back from the top re-shows the one below; the darkening stays while one is stacked.
    c->OnBackEscPressed();
    EXPECT_EQ(ScreenStack::get().top(), b);
    run(0.6f);
    EXPECT_FALSE(c->game_object().active_self());
    EXPECT_TRUE(b->game_object().active_self());
    EXPECT_TRUE(darkening->game_object().active_self());

    // With an empty stack, back shows the previous screen.
    b->Hide();
    a->Hide();
    run(0.6f);
    c->previousScreen = a;
    c->Show(0);
    run(0.6f);
    // Empties the stack without hiding C, so back finds nothing below it and has to use
    // previousScreen.
    ScreenStack::get().clear();
    c->OnBackEscPressed();
    EXPECT_EQ(ScreenStack::get().top(), a);
}

TEST_F(ScreenStackTest, InterruptionsCompleteTheRunningTransitionFirst) {
    auto* a = screen("A");
    a->Show(0);
    run(0.1f);
    a->Hide();  // during the opening: the opening ends first
    // Logged although only 0.1 seconds have run: Hide finishes the opening on the spot, then
    // starts the close.
    EXPECT_EQ(log, (std::vector<std::string>{"A open"}));
    EXPECT_FALSE(a->animator()->Open());
    EXPECT_FALSE(a->animator()->CloseUI());  // already closing
    run(0.1f);
    a->Show(0);  // during the close: the close ends first and does not hide the new opening
    // Two entries right after Show: the close was finished at once, and the new opening is logged
    // only when its slide ends.
    EXPECT_EQ(log, (std::vector<std::string>{"A open", "A closed"}));
    EXPECT_TRUE(a->game_object().active_self());
    run(0.6f);
    EXPECT_TRUE(a->game_object().active_self());
    EXPECT_TRUE(a->animator()->Open());
    EXPECT_NEAR(pos(a).y, 20, 0.01f);
    EXPECT_EQ(log.back(), "A open");
}

TEST_F(ScreenStackTest, DestroyedScreensLeaveTheStack) {
    auto* a = screen("A");
    auto* b = screen("B");
    a->Show(0);
    b->Show(0);
    // Destroyed without a Hide while on top; A has to move up by itself.
    eng::destroy(&b->game_object());
    engine->flush_destroyed();
    EXPECT_EQ(ScreenStack::get().top(), a);
    EXPECT_EQ(ScreenStack::get().names(), "A");
}

}  // namespace
}  // namespace vexlo
