/*
 * Tests the path from device to action. A test queues control values on a device, calls update,
 * which applies them and moves the actions through their phases, and then reads an action's value,
 * phase or per-frame flags. The fixture supplies a keyboard, a gamepad and an enabled asset built
 * from a shared JSON text. Further tests cover binding masks, saved overrides, devices that come
 * and go, the link to engine frames, and how broken JSON and processor lists are handled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"

using namespace eng;

namespace {

// Tests rely on the order and the groups here. Counted from 0, b-w is binding 2 and b-s binding 3.
// Menu has one button per group, so a mask shows which one is let through. Combo has its modifier
// in Pc and its binding in Pad, so either mask alone drops one part.
const char* kAsset = R"js({
  "name": "Test",
  "maps": [{
    "name": "Play", "id": "map-1",
    "actions": [
      {"name": "Move", "type": "Value", "id": "a-move", "expectedControlType": "Vector2"},
      {"name": "Fire", "type": "Button", "id": "a-fire", "expectedControlType": "Button"},
      {"name": "Menu", "type": "Button", "id": "a-menu", "expectedControlType": "Button"},
      {"name": "Combo", "type": "Button", "id": "a-combo", "expectedControlType": "Button"}
    ],
    "bindings": [
      {"id": "b-stick", "path": "<Gamepad>/leftStick", "processors": "StickDeadzone(min=0.2)", "groups": "Pc;Pad", "action": "Move"},
      {"name": "2D Vector", "id": "b-wasd", "path": "2DVector", "action": "Move", "isComposite": true},
      {"name": "up", "id": "b-w", "path": "<Keyboard>/w", "groups": "Pc", "action": "Move", "isPartOfComposite": true},
      {"name": "down", "id": "b-s", "path": "<Keyboard>/s", "groups": "Pc", "action": "Move", "isPartOfComposite": true},
      {"name": "left", "id": "b-a", "path": "<Keyboard>/a", "groups": "Pc", "action": "Move", "isPartOfComposite": true},
      {"name": "right", "id": "b-d", "path": "<Keyboard>/d", "groups": "Pc", "action": "Move", "isPartOfComposite": true},
      {"id": "b-space", "path": "<Keyboard>/space", "groups": "Pc", "action": "Fire"},
      {"id": "b-rt", "path": "<Gamepad>/rightTrigger", "groups": "Pc;Pad", "action": "Fire"},
      {"id": "b-south", "path": "<Gamepad>/buttonSouth", "groups": "Pc", "action": "Menu"},
      {"id": "b-east", "path": "<Gamepad>/buttonEast", "groups": "Pad", "action": "Menu"},
      {"name": "One Modifier", "id": "b-combo", "path": "OneModifier", "action": "Combo", "isComposite": true},
      {"name": "modifier", "id": "b-lt", "path": "<Gamepad>/leftTrigger", "groups": "Pc", "action": "Combo", "isPartOfComposite": true},
      {"name": "binding", "id": "b-up", "path": "<Gamepad>/dpad/up", "groups": "Pad", "action": "Combo", "isPartOfComposite": true}
    ]
  }],
  "controlSchemes": [{"name": "Pc", "bindingGroup": "Pc"}, {"name": "Pad", "bindingGroup": "Pad"}]
})js";

// Records the phases an action goes through as "S", "P", "C".
struct PhaseLog {
    std::string text;
    void attach(InputAction& a) {
        a.started().subscribe([this](const InputAction::CallbackContext&) { text += "S"; });
        a.performed().subscribe([this](const InputAction::CallbackContext&) { text += "P"; });
        a.canceled().subscribe([this](const InputAction::CallbackContext&) { text += "C"; });
    }
};

struct WarningCapture {
    std::vector<std::string> warnings;
    // Declared after the vector, so the vector exists when the sink is registered; the destructor
    // takes the sink off again before the vector goes.
    int sink = add_log_sink([this](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    ~WarningCapture() { remove_log_sink(sink); }
};

// Members are built in the order they are declared: the devices need the system, and the action
// references need the asset. Those references point into the asset and are dead once it is
// destroyed. The lookups use a bare name, a map with a name, and an id, so these forms are
// exercised too.
class InputActionsTest : public ::testing::Test {
protected:
    InputSystem input;
    InputDevice& kb = input.add_device("Keyboard");
    InputDevice& pad = input.add_device("Gamepad");
    std::unique_ptr<InputActionAsset> asset = InputActionAsset::from_json(kAsset);
    InputAction& move = *asset->find_action("Move");
    InputAction& fire = *asset->find_action("Play/Fire");
    InputAction& menu = *asset->find_action("a-menu");
    InputAction& combo = *asset->find_action("Combo");

    void SetUp() override { asset->enable(); }
    // Only queues the change; the actions see it at the next update.
    void key(const char* name, bool down) { input.queue_button(kb, name, down); }
};

void expect_vec(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
}

TEST_F(InputActionsTest, MovementFromKeysAndStick) {
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<const char*> keys;
        Vec2 stick;
        Vec2 want;
    };
    // The stick's dead zone starts at 0.2 and ends at 0.925, so 0.5 becomes 0.3 / 0.725, about
    // 0.414, and 0.96 becomes 1. In the last row key A gives a vector of length 1, which beats the
    // stick's 0.414; the two are not added.
    const Case cases[] = {
        {{"w"}, {}, {0, 1}},
        {{"w", "d"}, {}, {d, d}},                // diagonal normalised
        {{"s", "a"}, {}, {-d, -d}},
        {{"w", "s"}, {}, {0, 0}},                // opposite keys cancel
        {{"w", "s", "d"}, {}, {1, 0}},
        {{}, {0.19f, 0.0f}, {0, 0}},             // inside the dead zone
        {{}, {0.0f, -1.0f}, {0, -1}},
        {{}, {0.5f, 0.0f}, {0.3f / 0.725f, 0}},  // rescaled past the dead zone
        {{}, {0.96f, 0.0f}, {1, 0}},             // past the outer limit
        {{"a"}, {0.5f, 0.0f}, {-1, 0}},          // the more actuated binding wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << " stick " << c.stick.x << "," << c.stick.y);
        for (const char* k : c.keys) key(k, true);
        input.queue_value(pad, "leftStick", c.stick);
        input.update();
        expect_vec(move.read_value<Vec2>(), c.want);
        for (const char* k : c.keys) key(k, false);
        input.queue_value(pad, "leftStick", Vec2{});
        input.update();
        expect_vec(move.read_value<Vec2>(), {0, 0});
        EXPECT_EQ(move.phase(), InputActionPhase::Waiting);
    }
}

TEST_F(InputActionsTest, ButtonPhaseSequences) {
    struct Case {
        const char* name;
        std::vector<float> trigger;  // right trigger value per update
        std::string want;
    };
    // A pull of 0.3 starts the action, 0.8 performs it, and the return to 0 cancels it. With 1,
    // 0.2, 1, 0 the fall to 0.2 does not cancel but does end the press, so the second 1 performs
    // again: SPPC. A repeated 1 adds nothing.
    const Case cases[] = {
        {"digital press and release", {1, 1, 0}, "SPC"},
        {"half press only starts", {0.3f, 0}, "SC"},
        {"half then full", {0.3f, 0.8f, 0}, "SPC"},
        {"partial release keeps it running", {1, 0.2f, 0}, "SPC"},
        {"press again after partial release", {1, 0.2f, 1, 0}, "SPPC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = InputActionAsset::from_json(kAsset);
        PhaseLog log;
        InputAction& f = *a->find_action("Fire");
        log.attach(f);
        a->enable();
        for (float v : c.trigger) {
            input.queue_value(pad, "rightTrigger", v);
            input.update();
        }
        EXPECT_EQ(log.text, c.want);
        EXPECT_EQ(f.phase(), InputActionPhase::Waiting);
    }
}

TEST_F(InputActionsTest, PressedAndReleasedThisFrame) {
    key("space", true);
    input.update();
    EXPECT_TRUE(fire.is_pressed());
    EXPECT_TRUE(fire.was_pressed_this_frame());
    EXPECT_FALSE(fire.was_released_this_frame());
    // An update with nothing queued still starts a new frame: the key stays pressed, but the
    // pressed flag is cleared.
    input.update();
    EXPECT_TRUE(fire.is_pressed());
    EXPECT_FALSE(fire.was_pressed_this_frame());
    key("space", false);
    input.update();
    EXPECT_FALSE(fire.is_pressed());
    EXPECT_TRUE(fire.was_released_this_frame());
    input.update();
    EXPECT_FALSE(fire.was_released_this_frame());

    // A tap inside one frame is both pressed and released in that frame.
    PhaseLog log;
    log.attach(fire);
    key("space", true);
    key("space", false);
    // Both changes are worked through one after the other; looking only at the final value would
    // miss the tap, since the key ends up where it began.
    input.update();
    EXPECT_EQ(log.text, "SPC");
    EXPECT_TRUE(fire.was_pressed_this_frame());
    EXPECT_TRUE(fire.was_released_this_frame());
    EXPECT_FALSE(fire.is_pressed());
}

TEST_F(InputActionsTest, DeviceSeesATapWithinOneUpdate) {
    InputDevice& mouse = input.add_device("Mouse");
    struct Case {
        InputDevice* device;
        const char* control;
    };
    for (const Case& c : {Case{&kb, "escape"}, Case{&mouse, "leftButton"}, Case{&pad, "start"}, Case{&pad, "dpad/up"}}) {
        SCOPED_TRACE(c.control);
        const int ctl = c.device->find_control(c.control);
        ASSERT_GE(ctl, 0);
        input.queue_button(*c.device, c.control, true);
        input.queue_button(*c.device, c.control, false);
        input.update();
        // The value is already back at 0, so only the two flags tell of the tap.
        EXPECT_EQ(c.device->read_float(ctl), 0.0f);
        EXPECT_TRUE(c.device->was_pressed_this_frame(ctl));
        EXPECT_TRUE(c.device->was_released_this_frame(ctl));
        input.update();
        EXPECT_FALSE(c.device->was_pressed_this_frame(ctl));
        EXPECT_FALSE(c.device->was_released_this_frame(ctl));

        // Held across updates: pressed in the first only.
        input.queue_button(*c.device, c.control, true);
        input.update();
        EXPECT_TRUE(c.device->was_pressed_this_frame(ctl));
        input.update();
        EXPECT_FALSE(c.device->was_pressed_this_frame(ctl));
        input.queue_button(*c.device, c.control, false);
        input.update();
        EXPECT_TRUE(c.device->was_released_this_frame(ctl));
        EXPECT_FALSE(c.device->was_pressed_this_frame(ctl));
    }
}

TEST_F(InputActionsTest, ContextCarriesValueAndControl) {
    Vec2 seen;
    std::string control;
    move.performed().subscribe([&](const InputAction::CallbackContext& c) {
        seen = c.read_value<Vec2>();
        control = c.control;
        // Move holds a Vector2, so asking for a float is a type error and throws, rather than
        // giving one of the parts.
        EXPECT_THROW(c.read_value<float>(), std::logic_error);
    });
    input.queue_value(pad, "leftStick", Vec2{0, 1});
    input.update();
    expect_vec(seen, {0, 1});
    EXPECT_EQ(control, "leftStick");
    EXPECT_EQ(fire.read_value<float>(), 0.0f);
}

TEST_F(InputActionsTest, DisableCancelsAndSilences) {
    PhaseLog log;
    log.attach(fire);
    key("space", true);
    input.update();
    // Disabling cancels the running press right away, with no update in between, which adds the C.
    asset->disable();
    EXPECT_EQ(log.text, "SPC");
    EXPECT_EQ(fire.phase(), InputActionPhase::Disabled);
    key("space", false);
    key("space", true);
    input.update();
    EXPECT_EQ(log.text, "SPC");
    EXPECT_FALSE(fire.is_pressed());
}

TEST_F(InputActionsTest, ValueActionsCheckHeldControlsOnEnableButtonsDoNot) {
    asset->disable();
    key("w", true);
    key("space", true);
    // The keys go down and are taken in while the asset is off, so on enabling there is no new
    // event to react to, just a held state.
    input.update();
    asset->enable();
    input.update();
    expect_vec(move.read_value<Vec2>(), {0, 1});
    EXPECT_EQ(fire.phase(), InputActionPhase::Waiting);
    // Move has caught up with the held W, but Fire waits for a new press: space has to go up and
    // down again.
    key("space", false);
    key("space", true);
    input.update();
    EXPECT_EQ(fire.phase(), InputActionPhase::Performed);
}

TEST_F(InputActionsTest, BindingMaskByGroup) {
    struct Case {
        const char* mask;  // "" for none
        const char* button;
        bool menu;
    };
    // South carries only Pc and East only Pad, so each mask lets one of them through and no mask
    // lets both.
    const Case cases[] = {
        {"", "buttonSouth", true}, {"", "buttonEast", true},
        {"Pc", "buttonSouth", true}, {"Pc", "buttonEast", false},
        {"Pad", "buttonSouth", false}, {"Pad", "buttonEast", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " " + c.button);
        if (*c.mask)
            asset->set_binding_mask(InputBinding::mask_by_group(c.mask));
        else
            asset->set_binding_mask(std::nullopt);
        input.queue_button(pad, c.button, true);
        input.update();
        EXPECT_EQ(menu.is_pressed(), c.menu);
        input.queue_button(pad, c.button, false);
        input.update();
    }
}

TEST_F(InputActionsTest, OneModifierNeedsBothPartsUnderTheMask) {
    input.queue_value(pad, "leftTrigger", 1.0f);
    input.queue_button(pad, "dpad/up", true);
    input.update();
    EXPECT_TRUE(combo.is_pressed());
    input.queue_button(pad, "dpad/up", false);
    input.update();
    input.queue_value(pad, "leftTrigger", 0.0f);
    input.queue_button(pad, "dpad/up", true);
    input.update();
    EXPECT_FALSE(combo.is_pressed());  // no modifier
    // The order counts: the modifier has to be down before the binding. Here the binding is
    // already held when the trigger is pulled, so the combination does not start, although both
    // are now down.
    input.queue_value(pad, "leftTrigger", 1.0f);
    input.update();
    EXPECT_FALSE(combo.is_pressed());  // modifier pressed after the binding
    input.queue_button(pad, "dpad/up", false);
    input.queue_value(pad, "leftTrigger", 0.0f);
    input.update();

    // Under "Pc" the binding part is masked out: the composite does nothing.
    asset->set_binding_mask(InputBinding::mask_by_group("Pc"));
    input.queue_value(pad, "leftTrigger", 1.0f);
    input.queue_button(pad, "dpad/up", true);
    input.update();
    EXPECT_FALSE(combo.is_pressed());
}

TEST_F(InputActionsTest, OverridesRoundTripThroughJson) {
    // The index is taken from the fixture's asset and used on a second one; that works because
    // both come from the same text.
    int w = move.action_map().find_binding_index("b-w");
    ASSERT_TRUE(asset->apply_binding_override("b-w", "<Keyboard>/i"));
    EXPECT_FALSE(asset->apply_binding_override("b-none", "<Keyboard>/i"));
    std::string json = asset->save_binding_overrides_as_json();
    EXPECT_NE(json.find("\"b-w\""), std::string::npos);
    EXPECT_NE(json.find("Play/Move"), std::string::npos);

    auto fresh = InputActionAsset::from_json(kAsset);
    ASSERT_TRUE(fresh->load_binding_overrides_from_json(json));
    EXPECT_EQ(fresh->find_action_map("Play")->bindings()[static_cast<size_t>(w)].effective_path(), "<Keyboard>/i");
    EXPECT_EQ(fresh->save_binding_overrides_as_json(), json);
    asset->disable();
    fresh->enable();
    InputAction& m = *fresh->find_action("Move");
    key("w", true);
    input.update();
    expect_vec(m.read_value<Vec2>(), {0, 0});
    key("i", true);
    input.update();
    expect_vec(m.read_value<Vec2>(), {0, 1});

    // Loading replaces earlier overrides; an empty list clears them.
    ASSERT_TRUE(fresh->load_binding_overrides_from_json(R"({"bindings": []})"));
    EXPECT_EQ(fresh->find_action_map("Play")->bindings()[static_cast<size_t>(w)].effective_path(), "<Keyboard>/w");
}

TEST_F(InputActionsTest, BrokenOverrideJsonIsIgnoredWithAWarning) {
    int w = move.action_map().find_binding_index("b-w");
    // An override is in place beforehand, so each failed load can be seen to leave it alone.
    asset->find_action_map("Play")->apply_binding_override(w, "<Keyboard>/i");
    const char* broken[] = {"{\"bindings\": [", "", "not json", "[1, 2]", "{\"bindings\": 3}"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        WarningCapture cap;
        EXPECT_FALSE(asset->load_binding_overrides_from_json(text));
        EXPECT_EQ(cap.warnings.size(), 1u);
        EXPECT_EQ(asset->find_action_map("Play")->bindings()[static_cast<size_t>(w)].effective_path(), "<Keyboard>/i");
    }
    // Bad entries are skipped, good ones kept.
    WarningCapture cap;
    // The number 7 and the unknown id give one warning each; the entry for b-s is still applied,
    // and the call counts as a success.
    EXPECT_TRUE(asset->load_binding_overrides_from_json(
        R"({"bindings": [7, {"id": "nope", "path": "<Keyboard>/x"}, {"id": "b-s", "path": "<Keyboard>/k"}]})"));
    EXPECT_EQ(cap.warnings.size(), 2u);
    EXPECT_EQ(asset->find_action_map("Play")->bindings()[3].effective_path(), "<Keyboard>/k");
}

TEST_F(InputActionsTest, DeviceRemovalCancelsAndDeviceEventsFire) {
    std::vector<std::string> changes;
    // Subscribed after the fixture added its devices, so only the removal and the second gamepad
    // are recorded.
    input.device_changed.subscribe([&](const InputDevice& d, InputDeviceChange c) {
        changes.push_back(d.layout() + (c == InputDeviceChange::Added ? "+" : "-"));
    });
    PhaseLog log;
    log.attach(move);
    input.queue_value(pad, "leftStick", Vec2{1, 0});
    input.update();
    input.remove_device(pad.id());
    input.update();
    // The stick was still pushed when its device went away; the action is canceled and reads zero
    // although no release was queued.
    EXPECT_EQ(log.text, "SPC");
    expect_vec(move.read_value<Vec2>(), {0, 0});

    // Bindings name a layout, not one device, so a new gamepad drives Move with no further setup.
    InputDevice& pad2 = input.add_device("Gamepad", "Second");
    input.queue_value(pad2, "leftStick", Vec2{0, 1});
    input.update();
    expect_vec(move.read_value<Vec2>(), {0, 1});
    EXPECT_EQ(changes, (std::vector<std::string>{"Gamepad-", "Gamepad+"}));
}

TEST_F(InputActionsTest, HandlerMayDestroyTheAsset) {
    // The handler destroys the asset while update is still in the middle of calling it. From then
    // on fire and the other references are dead, so the test looks only at the pointer and runs
    // one more update.
    fire.performed().subscribe([&](const InputAction::CallbackContext&) { asset.reset(); });
    key("space", true);
    input.update();
    EXPECT_EQ(asset, nullptr);
    key("space", false);
    input.update();
}

TEST_F(InputActionsTest, ScrollAndDeltaGoBackToZeroEachUpdate) {
    auto a = InputActionAsset::from_json(R"({"maps": [{"name": "M", "actions": [
        {"name": "Scroll", "type": "Value", "expectedControlType": "Vector2"}],
        "bindings": [{"path": "<Mouse>/scroll", "action": "Scroll"}]}]})");
    InputDevice& mouse = input.add_device("Mouse");
    a->enable();
    InputAction& s = *a->find_action("Scroll");
    // Amounts add up within one update: 1 and 2 give 3, not just the last 2.
    input.queue_add(mouse, "scroll", Vec2{0, 1});
    input.queue_add(mouse, "scroll", Vec2{0, 2});
    input.update();
    expect_vec(s.read_value<Vec2>(), {0, 3});
    // Nothing is queued here, so the scroll is back at zero: it is a change per update, not a
    // position that stays.
    input.update();
    expect_vec(s.read_value<Vec2>(), {0, 0});
}

TEST(InputFrames, ActionsUpdateBeforeTheFrameFixedSteps) {
    Engine engine;
    auto input = std::make_unique<InputSystem>(&engine);
    InputDevice& kb = input->add_device("Keyboard");
    auto asset = InputActionAsset::from_json(kAsset);
    asset->enable();
    InputAction& fire = *asset->find_action("Fire");
    std::vector<bool> seen;
    // Runs once per fixed step, so the list shows what is seen there: two steps in the first
    // frame, one in the second.
    engine.fixed_step.subscribe([&] { seen.push_back(fire.was_pressed_this_frame()); });
    input->queue_button(kb, "space", true);
    engine.step_frame(0.04f);  // two fixed steps, both in the frame of the press
    engine.step_frame(0.02f);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
    // The system goes before the engine, and the next frame has to run without it. The list was
    // compared already, so a further fixed step does not matter.
    input.reset();
    engine.step_frame(0.02f);  // the engine no longer runs it
}

TEST(InputAssetJson, BrokenAssetsThrowWithAReason) {
    // In order: text cut short, a map without a name, an unknown action type, a composite part
    // with no composite before it, and two actions of one name.
    const char* bad[] = {
        "{",
        R"({"maps": [{"actions": []}]})",
        R"({"maps": [{"name": "M", "actions": [{"name": "A", "type": "Sideways"}]}]})",
        R"({"maps": [{"name": "M", "bindings": [{"path": "<Keyboard>/w", "isPartOfComposite": true}]}]})",
        R"({"maps": [{"name": "M", "actions": [{"name": "A"}, {"name": "A"}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        EXPECT_THROW(InputActionAsset::from_json(text), std::runtime_error);
    }
}

TEST(InputProcessors, ParseAndApply) {
    struct Case {
        const char* list;
        InputValue in;
        InputValue want;
    };
    // Processors run from left to right, each on the result of the last: 0.8 times 2 is 1.6, then
    // clamped to 1. The axis dead zone works on the size and keeps the sign: (0.75 - 0.5) / (1 -
    // 0.5) is 0.5, given back as -0.5. In the last row just Invert is left, so 1 becomes -1.
    const Case cases[] = {
        {"Invert", {{0.5f, 0}, false}, {{-0.5f, 0}, false}},
        {"Scale(factor=2),Clamp(min=-1,max=1)", {{0.8f, 0}, false}, {{1.0f, 0}, false}},
        {"InvertVector2(invertX=false)", {{1, 1}, true}, {{1, -1}, true}},
        {"ScaleVector2(x=2,y=3)", {{1, 1}, true}, {{2, 3}, true}},
        {"NormalizeVector2", {{3, 4}, true}, {{0.6f, 0.8f}, true}},
        {"Normalize(min=-1,max=1,zero=0)", {{0.5f, 0}, false}, {{0.5f, 0}, false}},
        {"AxisDeadzone(min=0.5,max=1)", {{-0.75f, 0}, false}, {{-0.5f, 0}, false}},
        {"Unknown,Scale(factor=oops),Invert", {{1, 0}, false}, {{-1, 0}, false}},  // bad ones skipped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        InputValue got = InputProcessor::apply_all(InputProcessor::parse_list(c.list), c.in);
        EXPECT_EQ(got.vector, c.want.vector);
        EXPECT_NEAR(got.v.x, c.want.v.x, 1e-5f);
        EXPECT_NEAR(got.v.y, c.want.v.y, 1e-5f);
    }
}

}  // namespace
