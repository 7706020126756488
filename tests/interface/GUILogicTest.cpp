#include <gtest/gtest.h>

#include <string>

#include "control/GameLogic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFixture.h"
#include "interface/GUILogic.h"

namespace vexlo {
namespace {

TEST(GUILogicTimer, MinutesAndTwoDigitSeconds) {
    struct Case {
        int seconds;
        const char* text;
    };
    for (Case c : {Case{754, "12:34"}, Case{5, "0:05"}, Case{0, "0:00"}, Case{60, "1:00"}, Case{-1, "0:00"},
                   Case{6000, "100:00"}}) {
        EXPECT_EQ(GUILogic::TimerText(c.seconds), c.text) << c.seconds;
    }
}

class GUILogicTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_object->set_active(false);
        gold = rect("xGold Text", nullptr)->game_object().add_component<eng::ui::Text>();
        wave = rect("xWaveEventMessage", nullptr)->game_object().add_component<eng::ui::Text>();
        gui = canvas_object->add_component<GUILogic>();
        canvas_object->set_active(true);
        saved_gold = GameLogic::profile.gold;
    }
    void TearDown() override {
        GameLogic::profile.gold = saved_gold;
        GameLogic::run.ui_gold_dirty = GameLogic::run.ui_any_dirty = true;
        UiFixture::TearDown();
    }
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60.0f) frame();
    }
    GUILogic* gui = nullptr;
    eng::ui::Text* gold = nullptr;
    eng::ui::Text* wave = nullptr;
    float saved_gold = 0;
};

TEST_F(GUILogicTest, GoldRefreshesOnlyWhenItsFlagsAreSet) {
    GameLogic::profile.gold = 41.9f;
    GameLogic::run.ui_gold_dirty = GameLogic::run.ui_any_dirty = true;
    frame();
    EXPECT_EQ(gold->text, "41");
    EXPECT_FALSE(GameLogic::run.ui_any_dirty);
    EXPECT_FALSE(GameLogic::run.ui_gold_dirty);
    GameLogic::profile.gold = 50;
    frame();
    EXPECT_EQ(gold->text, "41");  // no flag, no refresh
    GameLogic::run.ui_gold_dirty = true;
    frame();
    EXPECT_EQ(gold->text, "41");  // its own flag alone is not enough
    GameLogic::run.ui_any_dirty = true;
    frame();
    EXPECT_EQ(gold->text, "50");
}

TEST_F(GUILogicTest, GoldChangedShowsTheNewGoldAtOnce) {
    frame();  // the controller takes its parts on its first frame
    ProfileState::gold_changed(3.0f, 77.6f);
    EXPECT_EQ(gold->text, "77");
    eng::destroy(gui);
    frame();
    ProfileState::gold_changed(77.6f, 80.0f);  // a destroyed HUD has let go
    EXPECT_TRUE(ProfileState::gold_changed.empty());
}

TEST_F(GUILogicTest, WaveMessageTimesAndANewerOneIsNotCutShort) {
    frame();  // the controller takes its parts on its first frame
    gui->ShowWaveMessage("   ", 10);
    EXPECT_FALSE(wave->game_object().active_self());
    gui->ShowWaveMessage("The swarm is coming", 10);
    EXPECT_TRUE(wave->game_object().active_self());
    EXPECT_EQ(wave->text, "The swarm is coming");
    run(1.05f);
    EXPECT_NEAR(wave->color.a, 1.0f, 1e-3f);
    run(6.9f);
    EXPECT_NEAR(wave->color.a, 1.0f, 1e-3f);
    // A newer message just before the first would fade: it keeps its own times.
    gui->ShowWaveMessage("Second", 4);
    run(1.5f);  // past the first message's fade-out time
    EXPECT_NEAR(wave->color.a, 1.0f, 1e-3f);
    EXPECT_EQ(wave->text, "Second");
    run(1.6f);
    EXPECT_NEAR(wave->color.a, 0.0f, 1e-3f);
    // Paused: the fades wait.
    gui->ShowWaveMessage("Paused", 4);
    engine->set_time_scale(0);
    run(2.0f);
    EXPECT_NEAR(wave->color.a, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace vexlo
