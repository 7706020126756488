/*
 * Checks a block on UI input that is shared by the whole program and held by game objects: the
 * scene's first event system goes off with the first holder and on again when the last one lets
 * go. The tests pass two objects as holders and read the result from the enabled state of two
 * event systems. The block outlives a test, so both holders are released in teardown.
 */
#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFixture.h"
#include "interface/GUIInputBlock.h"

namespace vexlo {
namespace {

using eng::GameObject;

class GUIInputBlockTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        first = GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
        second = GameObject::create("EventSystem 2")->add_component<eng::ui::EventSystem>();
        message = GameObject::create("Message");
        other = GameObject::create("Other");
    }
    void TearDown() override {
        // Released while the holder objects still exist; a holder that has already let go may be
        // released again.
        GUIInputBlock::unblock(*message);
        GUIInputBlock::unblock(*other);
        UiFixture::TearDown();
    }
    eng::ui::EventSystem *first = nullptr, *second = nullptr;
    GameObject *message = nullptr, *other = nullptr;
};

TEST_F(GUIInputBlockTest, TheFirstEventSystemIsOffWhileAnyHolderIsLeft) {
    GUIInputBlock::block(*message);
    EXPECT_TRUE(GUIInputBlock::IsBlocked());
    EXPECT_FALSE(first->enabled());
    EXPECT_TRUE(second->enabled());  // only the scene's first one

    GUIInputBlock::block(*other);
    GUIInputBlock::block(*message);  // a holder counts once
    // One release undoes both blocks by message, so other is now the only holder.
    GUIInputBlock::unblock(*message);
    EXPECT_TRUE(GUIInputBlock::IsBlocked());
    EXPECT_FALSE(first->enabled());

    GUIInputBlock::unblock(*other);
    EXPECT_FALSE(GUIInputBlock::IsBlocked());
    EXPECT_TRUE(first->enabled());
}

TEST_F(GUIInputBlockTest, OnlyAChangeOfTheBlockTouchesTheEventSystem) {
    // Letting go of a block nobody holds leaves an event system switched off elsewhere as it is.
    first->set_enabled(false);
    GUIInputBlock::unblock(*message);
    EXPECT_FALSE(GUIInputBlock::IsBlocked());
    EXPECT_FALSE(first->enabled());
    first->set_enabled(true);

    // While blocked, a second block does not switch anything again.
    GUIInputBlock::block(*message);
    // Switched on by hand as a marker: if the second block acted on the event system, it would be
    // off again below.
    first->set_enabled(true);
    GUIInputBlock::block(*other);
    EXPECT_TRUE(first->enabled());
    GUIInputBlock::unblock(*message);
    GUIInputBlock::unblock(*other);
    EXPECT_TRUE(first->enabled());
}

TEST_F(GUIInputBlockTest, AnEventSystemGoneWhileBlockedLeavesTheSceneFirstOn) {
    GUIInputBlock::block(*message);
    eng::destroy(&first->game_object());
    // The destroyed event system is gone after this frame, which leaves second as the scene's
    // first.
    frame();
    // Off beforehand, so that the release has something visible to switch on.
    second->set_enabled(false);
    GUIInputBlock::unblock(*message);
    EXPECT_FALSE(GUIInputBlock::IsBlocked());
    EXPECT_TRUE(second->enabled());
}

}  // namespace
}  // namespace vexlo
