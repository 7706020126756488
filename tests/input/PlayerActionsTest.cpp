/*
 * Checks the hero's generated action set against a real input system with one keyboard and one
 * gamepad. Input is queued on a device and takes effect at the next update, after which the tests
 * read the actions or look at which callbacks ran. The first tests pin down names, ids and binding
 * positions, because the accessors and the stored key rebindings depend on them. The others cover
 * control scheme masks, Movement's composed value, rebinding through JSON, callback receivers and
 * disposal. Each test gets its own devices and actions, so a key left pressed does not carry over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "input/ControlSchemeSwitcher.h"
#include "input/MyInputManager.h"
#include "input/PlayerActions.h"

using namespace vexlo;
using eng::InputAction;
using eng::Vec2;

namespace {

// The order matters: it is the order of the actions in the map and of the accessor table below,
// and both are compared by index.
const char* const kActionNames[] = {"Movement", "Pause", "Accept", "Cancel", "Point", "Left Click", "Scroll Wheel",
                                    "Cheats", "LT", "RT", "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
                                    "LeftStickDown", "GamepadAccept", "UIDown", "UIUp", "Performance"};

// Members are built in this order and destroyed in reverse, so the devices exist before the
// actions, and the actions go away before the input system they listen to.
class PlayerActionsTest : public ::testing::Test {
protected:
    eng::InputSystem input;
    eng::InputDevice& kb = input.add_device("Keyboard");
    eng::InputDevice& pad = input.add_device("Gamepad");
    PlayerActions actions;

    // Names of the actions performed during one update with these controls pressed.
    std::set<std::string> performed_by(std::vector<std::pair<eng::InputDevice*, const char*>> controls) {
        std::set<std::string> seen;
        // Each token is kept with its action because an event can only be unsubscribed with the
        // token it returned.
        std::vector<std::pair<InputAction*, eng::Event<>::Token>> subs;
        for (InputAction* a : actions.GetEnumerator())
            subs.emplace_back(a, a->performed().subscribe([&seen, a](const InputAction::CallbackContext&) {
                seen.insert(a->name());
            }));
        // The presses share one update, so a trigger and a d-pad direction arrive together and can
        // complete a two-button combination.
        for (auto& [d, c] : controls) input.queue_button(*d, c, true);
        input.update();
        // The release gets its own update, which brings the controls back to rest for the next
        // call. The subscriptions are still live here, so an action performed on release would be
        // counted as well.
        for (auto& [d, c] : controls) input.queue_button(*d, c, false);
        input.update();
        // The handlers hold a reference to the local set, so they must be gone before this
        // function returns.
        for (auto& [a, t] : subs) a->performed().unsubscribe(t);
        return seen;
    }
};

TEST_F(PlayerActionsTest, AssetHasTheMapActionsBindingsAndSchemes) {
    EXPECT_EQ(actions.asset().name(), "PlayerActions");
    ASSERT_EQ(actions.asset().maps().size(), 1u);
    eng::InputActionMap& map = actions.Gameplay();
    EXPECT_EQ(map.name(), "Gameplay");
    EXPECT_EQ(map.id(), "7ca2a13a-d719-4101-a004-c6e9516f751f");
    ASSERT_EQ(map.actions().size(), 19u);
    for (size_t i = 0; i < 19; ++i) EXPECT_EQ(map.actions()[i]->name(), kActionNames[i]);
    EXPECT_EQ(actions.Gameplay().Movement().id(), "3483ebd4-7884-4c81-b1f1-13842ec7cf6f");
    // Addresses are compared, not names: the accessor and the lookup by the spaced name have to
    // yield the same action object.
    EXPECT_EQ(&actions.Gameplay().LeftClick(), actions.FindAction("Left Click"));
    EXPECT_EQ(&actions.Gameplay().ScrollWheel(), actions.FindAction("Scroll Wheel"));
    ASSERT_EQ(map.bindings().size(), 53u);
    // The ids of the w, s, a and d bindings, in that order. They are spelled out because an id
    // that changes is a break in the data, even when the path stays the same.
    const char* fixed[] = {"c94496e5-c1a1-4c43-8765-947a7abe3a88", "c367153b-8bf3-4b20-800e-8eee4e3507fb",
                           "d521d594-5205-4761-ae35-6b743a3ffe39", "347daef4-29b4-4f68-861f-858d9dab755a"};
    const char* keys[] = {"<Keyboard>/w", "<Keyboard>/s", "<Keyboard>/a", "<Keyboard>/d"};
    // These four keys take places 3 to 6 of the map: 3 is w, 4 is s, 5 is a and 6 is d. The
    // rebinding tests below address them by these numbers.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(map.bindings()[static_cast<size_t>(3 + i)].id, fixed[i]);
        EXPECT_EQ(map.bindings()[static_cast<size_t>(3 + i)].path, keys[i]);
        // Movement's own binding list has the same places.
        EXPECT_EQ(actions.Gameplay().Movement().binding_indices()[static_cast<size_t>(3 + i)], 3 + i);
    }
    // Bindings and actions go into one set, so an id used twice, even once by a binding and once
    // by an action, leaves fewer than 53 + 19 = 72 entries.
    std::set<std::string> ids;
    for (const eng::InputBinding* b : actions.bindings()) ids.insert(b->id);
    for (InputAction* a : actions.GetEnumerator()) ids.insert(a->id());
    EXPECT_EQ(ids.size(), 53u + 19u);
    ASSERT_EQ(actions.controlSchemes().size(), 2u);
    EXPECT_EQ(actions.DefaultScheme().binding_group, "Default");
    EXPECT_EQ(actions.SwitchScheme().name, "Switch");
    // A new instance starts disabled and without a mask, so a test that needs input has to enable
    // it first.
    EXPECT_FALSE(actions.Gameplay().enabled());
    EXPECT_FALSE(actions.bindingMask().has_value());
}

// Each accessor reads the action of its own name, so a slip in the table shows here.
TEST_F(PlayerActionsTest, EveryAccessorReadsItsNamedAction) {
    using G = PlayerActions::GameplayActions;
    using Accessor = InputAction& (G::*)() const;
    // Same order as kActionNames: entry i must return the action with name i. A new action
    // therefore needs a line in both tables at the same place.
    const Accessor accessors[] = {
        &G::Movement,
        &G::Pause,
        &G::Accept,
        &G::Cancel,
        &G::Point,
        &G::LeftClick,
        &G::ScrollWheel,
        &G::Cheats,
        &G::LT,
        &G::RT,
        &G::DpadUp,
        &G::DpadDown,
        &G::DpadLeft,
        &G::DpadRight,
        &G::LeftStickDown,
        &G::GamepadAccept,
        &G::UIDown,
        &G::UIUp,
        &G::Performance,
    };
    // Stops the build when one table grows without the other; the loop below indexes both by the
    // same i.
    static_assert(std::size(accessors) == std::size(kActionNames));
    const G gameplay = actions.Gameplay();
    // Collects addresses, so two accessors that return the same object show up as a smaller set.
    std::set<const InputAction*> distinct;
    for (size_t i = 0; i < std::size(accessors); ++i) {
        InputAction& a = (gameplay.*accessors[i])();
        EXPECT_EQ(a.name(), kActionNames[i]);
        distinct.insert(&a);
    }
    EXPECT_EQ(distinct.size(), std::size(accessors));
}

TEST_F(PlayerActionsTest, ButtonsPerformTheirActionsPerScheme) {
    using Controls = std::vector<std::pair<eng::InputDevice*, const char*>>;
    using Names = std::set<std::string>;
    // The wanted set is exact: an action that is performed but not listed fails the case just as a
    // missing one does.
    struct Case {
        const char* mask;  // "" for none
        Controls controls;
        Names want;
    };
    // The two schemes swap the face buttons: buttonSouth accepts under "Default" and cancels under
    // "Switch", and without a mask it does both. Cheats on trigger plus d-pad up needs both of its
    // parts, and these sit in different groups, so it appears only in the row without a mask.
    // Performance on trigger plus d-pad down works under "Default" as well.
    const std::vector<Case> cases = {
        {"Default", {{&pad, "buttonSouth"}}, {"Accept", "GamepadAccept"}},
        {"Default", {{&pad, "buttonEast"}}, {"Cancel"}},
        {"Default", {{&kb, "escape"}}, {"Pause", "Cancel"}},
        {"Default", {{&pad, "start"}}, {"Pause", "Cancel"}},
        {"Default", {{&kb, "f2"}}, {"Cheats"}},
        {"Default", {{&kb, "f3"}}, {"Performance"}},
        {"Default", {{&kb, "enter"}}, {"Accept"}},
        {"Default", {{&kb, "leftCtrl"}}, {"LT"}},
        // The d-pad also drives Movement. The modifier part of Cheats is "Default" only, its binding part "Switch" only.
        {"Default", {{&pad, "leftTrigger"}, {&pad, "dpad/up"}}, {"LT", "DpadUp", "UIUp", "Movement"}},
        {"Default", {{&pad, "leftTrigger"}, {&pad, "dpad/down"}}, {"LT", "DpadDown", "UIDown", "Performance", "Movement"}},
        {"Switch", {{&pad, "buttonSouth"}}, {"Cancel"}},
        {"Switch", {{&pad, "buttonEast"}}, {"Accept", "GamepadAccept"}},
        {"Switch", {{&kb, "escape"}}, {}},
        {"", {{&pad, "buttonSouth"}}, {"Accept", "Cancel", "GamepadAccept"}},
        {"", {{&pad, "leftTrigger"}, {&pad, "dpad/up"}}, {"LT", "DpadUp", "UIUp", "Cheats", "Movement"}},
        {"", {{&pad, "leftTrigger"}, {&pad, "dpad/down"}}, {"LT", "DpadDown", "UIDown", "Performance", "Movement"}},
    };
    // Enabled once, before the loop, so each mask is applied to actions that are already live.
    actions.Enable();
    for (const Case& c : cases) {
        std::string trace = std::string(c.mask);
        for (auto& [d, n] : c.controls) trace += std::string(" ") + n;
        // Names the failing row, for instance "Default leftTrigger dpad/up".
        SCOPED_TRACE(trace);
        // An empty mask string becomes no mask at all, which lets the bindings of both groups
        // through.
        if (*c.mask)
            actions.bindingMask(eng::InputBinding::mask_by_group(c.mask));
        else
            actions.bindingMask(std::nullopt);
        EXPECT_EQ(performed_by(c.controls), c.want);
    }
}

TEST_F(PlayerActionsTest, MovementFromKeysArrowsAndStick) {
    // Two keys at right angles give a vector of length 1, not 1.41, so each axis is the square
    // root of 0.5, about 0.7071.
    const float d = std::sqrt(0.5f);
    struct Case {
        std::vector<const char*> keys;
        Vec2 stick;
        Vec2 want;
    };
    // The small stick value (0.15, 0.1) has a length of 0.18, so it is judged by its length and
    // reads as zero.
    const Case cases[] = {
        {{"w"}, {}, {0, 1}},          {{"d"}, {}, {1, 0}},
        {{"w", "a"}, {}, {-d, d}},    {{"downArrow"}, {}, {0, -1}},
        {{"upArrow", "rightArrow"}, {}, {d, d}},
        {{}, {0.15f, 0.1f}, {0, 0}},  // under the 0.2 dead zone
        {{}, {0, 1}, {0, 1}},
    };
    actions.Gameplay().Enable();
    for (const Case& c : cases) {
        // The stick cases have no keys, so keys[0] may be read only after the check for empty.
        SCOPED_TRACE(c.keys.empty() ? "stick" : c.keys[0]);
        for (const char* k : c.keys) input.queue_button(kb, k, true);
        // Sent in the key cases too, where it is (0, 0), so the keys alone decide the result.
        input.queue_value(pad, "leftStick", c.stick);
        input.update();
        Vec2 v = actions.Gameplay().Movement().read_value<Vec2>();
        EXPECT_NEAR(v.x, c.want.x, 1e-4f);
        EXPECT_NEAR(v.y, c.want.y, 1e-4f);
        // Keys and stick go back to rest in an update of their own; otherwise a held "w" would
        // bend the next case's direction.
        for (const char* k : c.keys) input.queue_button(kb, k, false);
        input.queue_value(pad, "leftStick", Vec2{});
        input.update();
    }
}

TEST_F(PlayerActionsTest, StoredRebindingMovesOnlyTheWasdKeys) {
    PlayerActions options;
    eng::InputActionMap& map = options.Gameplay();
    // Place 3 is the "w" key, as the first test pins down.
    map.apply_binding_override(3, "<Keyboard>/i");
    std::string json = options.asset().save_binding_overrides_as_json();

    // The overrides were saved from one instance and are loaded into another, so they have to find
    // their binding without sharing any object.
    ASSERT_TRUE(actions.asset().load_binding_overrides_from_json(json));
    // Place 3 alone may carry an override; all the other 52 bindings must stay as they were.
    for (size_t i = 0; i < 53; ++i)
        EXPECT_EQ(actions.Gameplay().Get().bindings()[i].has_overrides(), i == 3) << i;
    actions.Gameplay().Enable();
    InputAction& move = actions.Gameplay().Movement();
    // The old key must do nothing now. It stays held to the end of the test, so the later values
    // also show that it adds nothing.
    input.queue_button(kb, "w", true);
    input.update();
    EXPECT_EQ(move.read_value<Vec2>(), Vec2(0, 0));
    // The arrow keys are separate bindings of Movement and still work after "w" has moved.
    input.queue_button(kb, "upArrow", true);
    input.update();
    EXPECT_EQ(move.read_value<Vec2>(), Vec2(0, 1));
    // The arrow is released in the same update as "i" is pressed, so the upward value afterwards
    // comes from the new key.
    input.queue_button(kb, "upArrow", false);
    input.queue_button(kb, "i", true);
    input.update();
    EXPECT_EQ(move.read_value<Vec2>(), Vec2(0, 1));
}

TEST_F(PlayerActionsTest, InstancesAreIndependent) {
    PlayerActions other;
    actions.Enable();
    other.Enable();
    // Sets the mask on the other instance's asset: the platform's scheme here is "Default".
    ControlSchemeSwitcher::ActivatePlatformControlScheme(other.asset());
    // Place 5 is the "a" key. The override goes to the other instance, so "a" must keep working in
    // this one.
    other.asset().find_action_map("Gameplay")->apply_binding_override(5, "<Keyboard>/j");
    EXPECT_FALSE(actions.bindingMask().has_value());
    EXPECT_EQ(other.bindingMask()->groups, "Default");
    EXPECT_FALSE(actions.Gameplay().Get().bindings()[5].has_overrides());

    // Both instances listen to the same input system; with one disabled, a single key press has to
    // reach just the enabled one.
    other.Disable();
    input.queue_button(kb, "a", true);
    input.update();
    EXPECT_TRUE(actions.Gameplay().Movement().is_pressed());
    EXPECT_FALSE(other.Gameplay().Movement().is_pressed());
    EXPECT_TRUE(actions.Gameplay().enabled());
    EXPECT_FALSE(other.Gameplay().enabled());
}

TEST_F(PlayerActionsTest, HeroReadsLtHeldAndRtReleasedThisFrame) {
    actions.Gameplay().Enable();
    // Triggers are sent as analog values, not as button presses; 1 counts as pressed and 0 as
    // released.
    input.queue_value(pad, "leftTrigger", 1.0f);
    input.queue_value(pad, "rightTrigger", 1.0f);
    input.update();
    EXPECT_TRUE(actions.Gameplay().LT().is_pressed());
    // Held down is not released, so this stays false until the value drops.
    EXPECT_FALSE(actions.Gameplay().RT().was_released_this_frame());
    input.queue_value(pad, "rightTrigger", 0.0f);
    input.update();
    EXPECT_TRUE(actions.Gameplay().LT().is_pressed());
    EXPECT_TRUE(actions.Gameplay().RT().was_released_this_frame());
    // An update without any new input ends the release: it is true for a single update.
    input.update();
    EXPECT_FALSE(actions.Gameplay().RT().was_released_this_frame());
}

// Counts callbacks by the name of the action in the context and not by the method that was called.
// The phases are added together, so one press and release of a button counts 3.
struct Receiver : PlayerActions::IGameplayActions {
    std::map<std::string, int> calls;
    void note(const PlayerActions::CallbackContext& c) { ++calls[c.action->name()]; }
    void OnMovement(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnPause(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnAccept(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnCancel(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnPoint(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnLeftClick(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnScrollWheel(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnCheats(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnLT(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnRT(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnDpadUp(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnDpadDown(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnDpadLeft(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnDpadRight(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnLeftStickDown(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnGamepadAccept(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnUIDown(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnUIUp(const PlayerActions::CallbackContext& c) override { note(c); }
    void OnPerformance(const PlayerActions::CallbackContext& c) override { note(c); }
};

TEST_F(PlayerActionsTest, CallbackReceivers) {
    Receiver r, stranger, replacement;
    auto gameplay = actions.Gameplay();
    gameplay.AddCallbacks(&r);
    gameplay.AddCallbacks(&r);  // once only
    // A null receiver is accepted and ignored.
    gameplay.AddCallbacks(nullptr);
    gameplay.RemoveCallbacks(&stranger);  // never added: nothing changes
    actions.Enable();
    // Used here for its press and release; the returned set is not needed.
    performed_by({{&kb, "f2"}});
    // Being registered twice would give 6.
    EXPECT_EQ(r.calls["Cheats"], 3);  // started, performed, canceled
    // Checked before the next read of r.calls, because reading a missing name with [] adds an
    // entry for it.
    EXPECT_EQ(r.calls.size(), 1u);

    // Setting a receiver drops those added before, so r hears nothing of the next press.
    gameplay.SetCallbacks(&replacement);
    performed_by({{&pad, "leftStickPress"}});
    EXPECT_EQ(r.calls["LeftStickDown"], 0);
    EXPECT_EQ(replacement.calls["LeftStickDown"], 3);

    gameplay.RemoveCallbacks(&replacement);
    performed_by({{&pad, "leftStickPress"}});
    // Still 3 from the earlier press: after removal the same button adds nothing.
    EXPECT_EQ(replacement.calls["LeftStickDown"], 3);
}

TEST_F(PlayerActionsTest, DisposeDestroysTheAsset) {
    actions.Enable();
    // The asset is disposed from inside one of its own callbacks, so the input system has to get
    // through the rest of that update with the actions gone.
    actions.Gameplay().Cancel().performed().subscribe(
        [this](const PlayerActions::CallbackContext&) { actions.Dispose(); });
    // Without a mask, escape drives both Pause and Cancel, so another action reacts to the same
    // key.
    input.queue_button(kb, "escape", true);
    input.update();
    // After Dispose both the asset and the accessors throw instead of handing out a dead object.
    EXPECT_THROW(actions.asset(), std::logic_error);
    EXPECT_THROW(actions.Gameplay().Movement(), std::logic_error);
    // The release arrives when no action is left to take it, and the update must still run
    // through.
    input.queue_button(kb, "escape", false);
    input.update();
}

TEST_F(PlayerActionsTest, ControlSchemeSwitcherEnablesMapsForKnownSchemesOnly) {
    EXPECT_EQ(ControlSchemeSwitcher::GetControlSchemeForPlatform(), "Default");
    eng::InputActionMap& map = actions.Gameplay();
    ControlSchemeSwitcher::EnableControlScheme(actions.asset(), map, "Switch");
    EXPECT_TRUE(map.enabled());
    // The asset has just "Default" and "Switch". An unknown name does more than leave things
    // alone: it switches off the map that was enabled a moment ago.
    ControlSchemeSwitcher::EnableControlScheme(actions.asset(), map, "Nintendo");
    EXPECT_FALSE(map.enabled());
    // Everything is enabled again first, so that the check below shows a real change.
    actions.Enable();
    ControlSchemeSwitcher::DisableAllControlSchemes(actions.asset());
    EXPECT_FALSE(actions.asset().enabled());
    EXPECT_EQ(MyInputManager::LastInputSource, InputSource::Gamepad);
}

}  // namespace
