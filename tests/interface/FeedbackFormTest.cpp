// The feedback form of the first level, opened from the pause menu as the player opens
// it, sending through a mailer double.
#include "interface/FeedbackFormScreen.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "control/SpineFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "interface/GUILogic.h"
#include "interface/GUIPauseControl.h"
#include "interface/PauseScreen.h"
#include "interface/kit/ScreenStack.h"

namespace vexlo {
namespace {

using Type = NotificationManager::Notification::Type;

// Records the shouts instead of showing them.
struct ShoutLog : NotificationManager::Presenter {
    std::vector<std::pair<std::string, float>> shown;
    void Show(NotificationManager::Notification& n) override { shown.emplace_back(n.message, n.duration); }
};

// Each test starts in the loaded first level with the mailer replaced; open_form then takes the
// player's route through the pause menu to the form. A test makes the mailer fail by filling
// refusal before it presses xSend.
class FeedbackFormTest : public testing::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        // Send is a static member that outlives the fixture, so the real one is kept here and put
        // back in TearDown.
        saved_send = FeedbackFormScreen::Send;
        FeedbackFormScreen::Send = [this](const std::string& body, const std::string& contact) {
            // Recorded before the throw below, so a refused attempt is in sent too.
            sent.emplace_back(body, contact);
            // The form learns of a failure by exception. An empty refusal means that the message
            // goes out.
            if (!refusal.empty()) throw std::runtime_error(refusal);
        };
        engine->scenes().load_scene_now("Level1");
        frames(2);
        ASSERT_NE(GUILogic::Instance.get(), nullptr);
        eng::GameObject& hud = GUILogic::Instance.get()->game_object();
        pause = hud.find("xPauseScreen")->get_component<PauseScreen>();
        eng::GameObject* f = hud.find("xFeedbackForm");
        ASSERT_NE(f, nullptr);
        form = f->get_component<FeedbackFormScreen>();
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override {
        // The manager was given a pointer to a member of this fixture, so it must let go before
        // the fixture is destroyed.
        NotificationManager::UnregisterPresenter(&shouts);
        // The double captures this; left in place, it would be called on a dead fixture.
        FeedbackFormScreen::Send = saved_send;
        SpineFixture::TearDown();
    }
    void open_form() {
        GUIPauseControl::TogglePauseMenu();
        frames(40);
        ASSERT_TRUE(pause->game_object().active_self());
        eng::GameObject* b = pause->game_object().find("Feedback");
        // Asks for the whole hierarchy, since a button under a hidden parent could not be pressed
        // by a player.
        ASSERT_TRUE(b && b->active_in_hierarchy()) << "the pause menu offers the form";
        b->get_component<eng::ui::Button>()->press();
        frames(40);
        // Registered last, so shouts from loading the level or opening the menus are not in the
        // log.
        NotificationManager::RegisterPresenter(Type::Shout, &shouts);
    }
    eng::ui::InputField& field(const char* name) {
        return *form->game_object().find(name)->get_component<eng::ui::InputField>();
    }
    std::string error_line() { return form->game_object().find("xSendErrorText")->get_component<eng::ui::Text>()->text; }
    void press(const char* name) { form->game_object().find(name)->get_component<eng::ui::Button>()->press(); }

    std::function<void(const std::string&, const std::string&)> saved_send;
    std::vector<std::pair<std::string, std::string>> sent;
    std::string refusal;
    ShoutLog shouts;
    PauseScreen* pause = nullptr;
    FeedbackFormScreen* form = nullptr;
};

TEST_F(FeedbackFormTest, OpensOverThePauseMenuWithTheRunStillPausedAndBackReturnsToIt) {
    open_form();
    EXPECT_TRUE(form->game_object().active_self());
    EXPECT_FALSE(pause->game_object().active_self());
    // The form is now the top screen and the pause menu is hidden, yet the run stays paused:
    // hiding the menu here must not resume the game as closing it does.
    EXPECT_EQ(ScreenStack::get().top(), form);
    EXPECT_TRUE(GameLogic::run.Paused) << "the run waits while the player writes";
    auto* es = eng::ui::EventSystem::current();
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_NE(es->current_selected(), nullptr);
    EXPECT_EQ(es->current_selected()->name(), "xBack");
    // The back action (Escape) goes to the pause menu, still paused; again, into the run.
    GUIPauseControl::GenericBack();
    frames(60);
    EXPECT_FALSE(form->game_object().active_self());
    EXPECT_TRUE(pause->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
    GUIPauseControl::GenericBack();
    frames(60);
    EXPECT_FALSE(pause->game_object().active_self());
    EXPECT_FALSE(GameLogic::run.Paused);
}

TEST_F(FeedbackFormTest, ASentMessageThanksEmptiesTheTextKeepsTheAddressAndReturns) {
    open_form();
    field("xFeedbackBody").set_text("The wolves are a little too fast at night.");
    field("xFeedbackEmail").set_text("me@example.org");
    press("xSend");
    // No frame has run since the press, so the mailer must be called within the press itself.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, "The wolves are a little too fast at night.");
    EXPECT_EQ(sent[0].second, "me@example.org");
    // Time for the form to slide out and the pause menu to come back.
    frames(60);
    ASSERT_EQ(shouts.shown.size(), 1u);
    EXPECT_EQ(shouts.shown[0].first, "Feedback sent! Thank you!");
    EXPECT_FLOAT_EQ(shouts.shown[0].second, 2.0f);
    EXPECT_EQ(field("xFeedbackBody").text(), "");
    EXPECT_EQ(field("xFeedbackEmail").text(), "me@example.org");
    EXPECT_FALSE(form->game_object().active_self());
    EXPECT_TRUE(pause->game_object().active_self());
    EXPECT_TRUE(GameLogic::run.Paused);
}

TEST_F(FeedbackFormTest, ARefusalShowsItsReasonKeepsTheTextsAndIsGoneAtTheNextOpening) {
    // The form must show the mailer's own words. "too short" has 9 characters, under the 24 of the
    // first reason, but the double measures nothing: the same text is refused for another reason
    // in the next two rounds.
    for (const char* reason : {"Body too short (min 24 characters)", "Cannot send more than one feedback every 120 minutes",
                               "Feedback is not configured"}) {
        SCOPED_TRACE(reason);
        open_form();
        // The double reads refusal when it is called, so setting it after the form has opened is
        // early enough.
        refusal = reason;
        field("xFeedbackBody").set_text("too short");
        press("xSend");
        frames(2);
        EXPECT_EQ(error_line(), reason);
        EXPECT_EQ(field("xFeedbackBody").text(), "too short");
        EXPECT_TRUE(form->game_object().active_self());
        EXPECT_TRUE(shouts.shown.empty());
        // Back to the pause menu and into the form again: the line is empty.
        press("xBack");
        frames(60);
        // Pressed directly, because open_form would first toggle the pause menu, which is already
        // open here.
        pause->game_object().find("Feedback")->get_component<eng::ui::Button>()->press();
        frames(40);
        EXPECT_EQ(error_line(), "");
        EXPECT_EQ(field("xFeedbackBody").text(), "too short");
        GUIPauseControl::GenericBack();
        frames(60);
        GUIPauseControl::GenericBack();
        frames(60);
        // The next round's open_form toggles the pause menu, which opens it only from a running
        // game, so a round that ends paused must stop the test.
        ASSERT_FALSE(GameLogic::run.Paused);
    }
}

}  // namespace
}  // namespace vexlo
