// The forge's tutorial, opened by the weapon list's Help button in the forge scene
// reached from the title: page turns and hints, the debounce of stick and touch
// turns, the buzzer on the first page, closing, and the shared overlay's openers.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "forge/ForgeSceneFixture.h"
#include "forge/ForgeTutorial.h"
#include "forge/ForgeTutorialOpener.h"
#include "forge/ForgeTutorialPage.h"
#include "interface/kit/GUIFocus.h"

namespace vexlo {
namespace {

// A second screen that opens the same overlay, as an editor does.
class OpenerDouble : public eng::ComponentOf<OpenerDouble>, public ForgeTutorialOpener {
public:
    static constexpr const char* TypeName = "OpenerDouble";
    void SetIgnoreNextInput() override { ++ignored; }
    int ignored = 0;
};

class ForgeTutorialTest : public testing::ForgeSceneFixture {
protected:
    void open_scene() {
        open_forge();
        tutorial = engine->scenes().active_scene().find_object_of_type<ForgeTutorial>(true);
        ASSERT_NE(tutorial, nullptr);
        ASSERT_GE(tutorial->tutorialObjects.size(), 4u);
    }
    // The index of the one page shown, -1 for none, -2 for several.
    int page_shown() const {
        int shown = -1;
        for (size_t i = 0; i < tutorial->tutorialObjects.size(); ++i)
            if (tutorial->tutorialObjects[i]->active_self()) shown = shown == -1 ? static_cast<int>(i) : -2;
        return shown;
    }
    bool open() const { return tutorial->game_object().active_self(); }
    eng::ui::Button* list_button(const char* name) const {
        return ExtensionMethods::FindChildByNameRecursive(&list->game_object(), name)->get_component<eng::ui::Button>();
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) tutorial->fixed_update();
    }

    ForgeTutorial* tutorial = nullptr;
};

TEST_F(ForgeTutorialTest, HelpOpensThePagesWhichTurnAndCloseBackToTheList) {
    open_scene();
    const size_t pages = tutorial->tutorialObjects.size();
    list_button("xHelp")->press();
    ASSERT_TRUE(open());
    EXPECT_EQ(page_shown(), 0);
    EXPECT_EQ(tutorial->opener(), list);
    // The list's controls wait behind the overlay.
    EXPECT_FALSE(list_button("xDuplicate")->enabled());

    // The first page's hint shows with it and only with it.
    auto* page0 = tutorial->tutorialObjects[0]->get_component<ForgeTutorialPage>();
    ASSERT_NE(page0, nullptr);
    ASSERT_FALSE(page0->hints.empty());
    EXPECT_TRUE(page0->hints[0]->active_self());
    // Back on the first page buzzes and stays.
    frames(15);
    tutorial->OnPreviousPressed();
    EXPECT_EQ(page_shown(), 0);
    EXPECT_EQ(playing("ui_buzzer"), 1);
    tutorial->OnAcceptPressed();
    EXPECT_EQ(page_shown(), 1);
    EXPECT_FALSE(page0->hints[0]->active_self());
    tutorial->OnPreviousPressed();
    EXPECT_EQ(page_shown(), 0);
    EXPECT_TRUE(page0->hints[0]->active_self());

    // Accept through every page; the last one closes without showing anything more.
    for (size_t i = 0; i + 1 < pages; ++i) tutorial->OnAcceptPressed();
    EXPECT_EQ(page_shown(), static_cast<int>(pages) - 1);
    tutorial->OnAcceptPressed();
    EXPECT_FALSE(open());
    EXPECT_EQ(page_shown(), -1);
    EXPECT_TRUE(list_button("xDuplicate")->enabled());
    // Help cannot reopen it in the frame it closed; the next frame it can, at page 0.
    list_button("xHelp")->press();
    EXPECT_FALSE(open());
    frames(1);
    list_button("xHelp")->press();
    EXPECT_TRUE(open());
    EXPECT_EQ(page_shown(), 0);
    tutorial->OnBackPressed();
    EXPECT_FALSE(open());
}

TEST_F(ForgeTutorialTest, StickTurnsWaitForFourQuietSteps) {
    open_scene();
    list_button("xHelp")->press();
    ASSERT_TRUE(open());
    // Mostly up or down, or not past half way: nothing.
    tutorial->OnMovement(0.6f, 0.8f);
    tutorial->OnMovement(0.7f, -0.7f);
    tutorial->OnMovement(0.4f, 0.0f);
    EXPECT_EQ(page_shown(), 0);
    EXPECT_FALSE(tutorial->inputLocked);

    tutorial->OnMovement(1.0f, 0.0f);
    EXPECT_EQ(page_shown(), 1);
    // Reports that keep arriving keep the turn locked.
    for (int i = 0; i < 10; ++i) {
        steps(1);
        tutorial->OnMovement(1.0f, 0.1f);
    }
    EXPECT_EQ(page_shown(), 1);
    // Three quiet steps are not enough, the fourth releases it.
    steps(3);
    tutorial->OnMovement(1.0f, 0.0f);
    EXPECT_EQ(page_shown(), 1);
    steps(4);
    EXPECT_FALSE(tutorial->inputLocked);
    tutorial->OnMovement(-1.0f, 0.0f);
    EXPECT_EQ(page_shown(), 0);
    steps(4);
    tutorial->OnMovement(1.0f, 0.0f);
    EXPECT_EQ(page_shown(), 1);
}

TEST_F(ForgeTutorialTest, KeysAndTheStickDriveItAndEscapeOnlyClosesIt) {
    open_scene();
    eng::InputDevice& kb = input->find_device("Keyboard") ? *input->find_device("Keyboard") : input->add_device("Keyboard");
    eng::InputDevice& pad = input->add_device("Gamepad");
    auto tap = [&](const char* key) {
        input->queue_button(kb, key, true);
        frames(1);
        input->queue_button(kb, key, false);
        frames(1);
    };
    eng::GameObject* duplicate = &list_button("xDuplicate")->game_object();
    eng::ui::EventSystem::current()->set_selected(duplicate);
    list_button("xHelp")->press();
    ASSERT_TRUE(open());
    tap("enter");
    EXPECT_EQ(page_shown(), 1);
    // The stick held to the right turns one page however long it is held.
    input->queue_value(pad, "leftStick", {1.0f, 0.0f});
    frames(10);
    EXPECT_EQ(page_shown(), 2);
    input->queue_value(pad, "leftStick", {0.0f, 0.0f});
    frames(6);
    input->queue_value(pad, "leftStick", {-1.0f, 0.0f});
    frames(2);
    EXPECT_EQ(page_shown(), 1);
    input->queue_value(pad, "leftStick", {0.0f, 0.0f});
    frames(2);
    // Escape closes the overlay and nothing else: the list keeps the focus it had.
    tap("escape");
    EXPECT_FALSE(open());
    EXPECT_EQ(selected(), "xDuplicate");
}

TEST_F(ForgeTutorialTest, TheSharedOverlayGivesEachOpenerItsControlsBack) {
    open_scene();
    // The list opens and closes it first.
    list_button("xHelp")->press();
    tutorial->OnBackPressed();
    ASSERT_FALSE(open());
    // Then an editor, with the list hidden behind it, opens and closes it.
    eng::GameObject* editor_go = eng::GameObject::create("xEditor", in_scene("ForgeCanvas"));
    editor_go->add_component<eng::ui::RectTransform>();
    eng::GameObject* save = eng::GameObject::create("xSave", editor_go);
    save->add_component<eng::ui::RectTransform>();
    save->add_component<eng::ui::Image>();
    auto* save_button = save->add_component<eng::ui::Button>();
    auto* editor = editor_go->add_component<OpenerDouble>();
    list->game_object().set_active(false);
    eng::ui::EventSystem::current()->set_selected(save);
    tutorial->Open(*editor);
    EXPECT_FALSE(save_button->enabled());
    EXPECT_EQ(tutorial->opener(), editor);
    tutorial->OnClose();
    EXPECT_FALSE(open());
    // The editor's controls, not the hidden list's, came back, with its selection.
    EXPECT_TRUE(save_button->enabled());
    EXPECT_EQ(selected(), "xSave");
    EXPECT_EQ(editor->ignored, 1);
    EXPECT_FALSE(GUIFocus::HasRecord());
    EXPECT_EQ(tutorial->opener(), nullptr);
    // A tutorial without pages does not open.
    auto pages = tutorial->tutorialObjects;
    tutorial->tutorialObjects.clear();
    tutorial->Open(*editor);
    EXPECT_FALSE(open());
    EXPECT_TRUE(save_button->enabled());
    tutorial->tutorialObjects = pages;
}

}  // namespace
}  // namespace vexlo
