/*
 * Drives interactive rebinding with simulated key taps: an operation is started on one binding of
 * an action, taps go through the input system, and the test then checks which callbacks ran and
 * whether the binding gained an override. The fixture builds a new asset and three devices for
 * each test, so overrides can't leak between tests. The last test needs no devices and checks only
 * how control paths are turned into display text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputRebinding.h"
#include "engine/input/InputSystem.h"

using namespace eng;

namespace {

// The order of the bindings matters, because the tests pick them by index: 0 is the stick, 1 the
// composite itself, and 2 to 5 its up, down, left and right parts.
const char* kAsset = R"js({
  "name": "Test",
  "maps": [{
    "name": "Play", "id": "map-1",
    "actions": [{"name": "Move", "type": "Value", "id": "a-move", "expectedControlType": "Vector2"}],
    "bindings": [
      {"id": "b-stick", "path": "<Gamepad>/leftStick", "action": "Move"},
      {"name": "2D Vector", "id": "b-wasd", "path": "2DVector", "action": "Move", "isComposite": true},
      {"name": "up", "id": "b-w", "path": "<Keyboard>/w", "action": "Move", "isPartOfComposite": true},
      {"name": "down", "id": "b-s", "path": "<Keyboard>/s", "action": "Move", "isPartOfComposite": true},
      {"name": "left", "id": "b-a", "path": "<Keyboard>/a", "action": "Move", "isPartOfComposite": true},
      {"name": "right", "id": "b-d", "path": "<Keyboard>/d", "action": "Move", "isPartOfComposite": true}
    ]
  }]
})js";

class InputRebindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        asset = InputActionAsset::from_json(kAsset);
        move = asset->find_action("Move");
        kb = &input.add_device("Keyboard");
        mouse = &input.add_device("Mouse");
        pad = &input.add_device("Gamepad");
    }
    // Press and release each get their own update, so the press is processed as a separate state
    // before the release is queued.
    void tap(InputDevice& d, const char* control) {
        input.queue_button(d, control, true);
        input.update();
        input.queue_button(d, control, false);
        input.update();
    }
    InputSystem input;
    std::unique_ptr<InputActionAsset> asset;
    InputAction* move = nullptr;
    InputDevice* kb = nullptr;
    InputDevice* mouse = nullptr;
    InputDevice* pad = nullptr;
};

TEST_F(InputRebindingTest, TheNextPressedControlBecomesTheOverrideAndMovesTheAction) {
    int completed = 0;
    // Index 2 is the up part, bound to w in the asset.
    InputRebinding op(*move, 2);
    op.with_controls_excluding("Mouse").on_complete([&](InputRebinding&) { ++completed; }).start();
    tap(*mouse, "leftButton");  // passed over
    EXPECT_FALSE(op.completed());
    tap(*kb, "i");
    tap(*kb, "j");  // no longer listening
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(op.selected_path(), "<Keyboard>/i");
    EXPECT_EQ(move->bindings()[2]->override_path, "<Keyboard>/i");
    EXPECT_EQ(move->bindings()[2]->display_string(), "I");

    asset->enable();
    // The key is left held, unlike in a tap, so that the value read below is that of a pressed
    // control.
    input.queue_button(*kb, "i", true);
    input.update();
    // The i key now drives the up part, and no other direction is held, so the composite gives (0,
    // 1).
    EXPECT_EQ(move->read_value<Vec2>(), Vec2(0, 1));
    // The overrides go out as JSON and come back by binding id into a fresh asset.
    auto fresh = InputActionAsset::from_json(kAsset);
    ASSERT_TRUE(fresh->load_binding_overrides_from_json(asset->save_binding_overrides_as_json()));
    EXPECT_EQ(fresh->find_action("Move")->bindings()[2]->effective_path(), "<Keyboard>/i");
}

TEST_F(InputRebindingTest, ACancelPathOrACallEndsTheWaitWithoutAnOverride) {
    // Both passes target binding 3 of the same action, which works because neither may leave an
    // override behind.
    for (bool by_key : {true, false}) {
        SCOPED_TRACE(by_key ? "escape" : "cancel()");
        int canceled = 0, completed = 0;
        InputRebinding op(*move, 3);
        op.with_cancelling_through("<Keyboard>/escape")
            .on_complete([&](InputRebinding&) { ++completed; })
            .on_cancel([&](InputRebinding&) { ++canceled; })
            .start();
        if (by_key) tap(*kb, "escape");
        else op.cancel();
        op.cancel();  // once only
        // A key that would have been accepted while waiting; it must now reach neither callback.
        tap(*kb, "k");
        EXPECT_EQ(canceled, 1);
        EXPECT_EQ(completed, 0);
        EXPECT_FALSE(move->bindings()[3]->has_overrides());
    }
}

TEST_F(InputRebindingTest, AnOperationDestroyedWhileWaitingHearsNothing) {
    int completed = 0;
    {
        // The inner scope destroys the operation before the tap, while the counter its callback
        // refers to lives on.
        InputRebinding op(*move, 4);
        op.on_complete([&](InputRebinding&) { ++completed; }).start();
    }
    tap(*kb, "k");
    EXPECT_EQ(completed, 0);
    // The action has six bindings, so 9 is out of range. The constructor accepts it and start()
    // throws.
    InputRebinding bad(*move, 9);
    EXPECT_THROW(bad.start(), std::logic_error);
}

TEST(InputBindingDisplayTest, PathsReadAsKeyNames) {
    // The device part is dropped and camel case is split into capitalised words. A trailing number
    // is set apart in "Numpad 1" but not in "F11", and a nested control keeps its parent's name,
    // as in "Dpad Up".
    const std::pair<const char*, const char*> cases[] = {
        {"<Keyboard>/w", "W"},
        {"<Keyboard>/upArrow", "Up Arrow"},
        {"<Keyboard>/leftShift", "Left Shift"},
        {"<Keyboard>/numpad1", "Numpad 1"},
        {"<Keyboard>/f11", "F11"},
        {"<Keyboard>/semicolon", ";"},
        {"<Keyboard>/7", "7"},
        {"<Gamepad>/buttonSouth", "Button South"},
        {"<Gamepad>/dpad/up", "Dpad Up"},
        {"", ""},
    };
    for (const auto& [path, want] : cases) EXPECT_EQ(InputBinding::display_string(path), want) << path;
    InputBinding composite;
    composite.path = "2DVector";
    // With this flag set the member overload gives empty text, though the path isn't empty.
    composite.is_composite = true;
    EXPECT_EQ(composite.display_string(), "");
}

}  // namespace
