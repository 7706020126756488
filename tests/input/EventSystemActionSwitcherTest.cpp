// The UI event system's action asset: masked to the platform scheme beside it, and
// the stored binding overrides land in it.
#include <gtest/gtest.h>

#include "engine/input/InputActionAsset.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputBinding.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiFixture.h"
#include "foundations/GameOptions.h"
#include "input/EventSystemActionSwitcher.h"
#include "input/PlayerActions.h"
#include "input/UIInputModule.h"

namespace vexlo {
namespace {

// Holds one event system that uses the Gameplay map of ui, so each test can watch what reaches
// that asset. Tests that need a contrast create a second PlayerActions, which has an asset of its
// own.
class UiActionAssetTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        input = std::make_unique<eng::InputSystem>(engine.get());
        pad = &input->add_device("Gamepad");
        es_object = eng::GameObject::create("EventSystem");
        es = es_object->add_component<eng::ui::EventSystem>();
        // The map leads back to its asset, which is how the mask and the overrides can reach ui
        // through the event system.
        es->set_actions(ui.asset().find_action_map("Gameplay"));
    }
    // The stored text is static and would carry over into the next test. The event system is
    // destroyed and flushed while ui, whose map it was given, and the input system still exist.
    void TearDown() override {
        GameOptions::json_string.clear();
        eng::destroy(es_object);
        engine->flush_destroyed();
        input.reset();
        UiFixture::TearDown();
    }
    std::unique_ptr<eng::InputSystem> input;
    eng::InputDevice* pad = nullptr;
    PlayerActions ui;
    eng::GameObject* es_object = nullptr;
    eng::ui::EventSystem* es = nullptr;
};

TEST_F(UiActionAssetTest, TheSwitcherMasksTheEventSystemsAssetToDefault) {
    PlayerActions other;
    auto* sw = es_object->add_component<EventSystemActionSwitcher>();
    // Adding the component is enough: the event system is found and the mask set before any frame
    // runs.
    EXPECT_EQ(sw->isim.get(), es);
    ASSERT_TRUE(ui.asset().binding_mask().has_value());
    EXPECT_EQ(ui.asset().binding_mask()->groups, "Default");
    // The mask belongs to one asset, so a second instance of the same actions stays unmasked.
    EXPECT_FALSE(other.asset().binding_mask().has_value());

    // Under the mask the east button cancels and the south button ("Switch" only) does not.
    ui.Enable();
    eng::InputAction* cancel = ui.asset().find_action_map("Gameplay")->find_action("Cancel");
    input->queue_button(*pad, "buttonSouth", true);
    frame();
    EXPECT_FALSE(cancel->is_pressed());
    // South is let go in the same frame that east goes down, so the press seen next comes from
    // east alone.
    input->queue_button(*pad, "buttonSouth", false);
    input->queue_button(*pad, "buttonEast", true);
    frame();
    EXPECT_TRUE(cancel->is_pressed());

    // A switcher without an event system beside it does nothing.
    auto* lone = eng::GameObject::create("Lone")->add_component<EventSystemActionSwitcher>();
    EXPECT_FALSE(lone->isim);
}

TEST_F(UiActionAssetTest, StoredOverridesReplaceTheEventSystemsOverridesOnly) {
    PlayerActions other;
    // The id picks the single binding to replace, and path is its new control. The checks below
    // search the saved overrides for that path.
    const std::string json =
        R"({"bindings":[{"action":"Movement","id":"c94496e5-c1a1-4c43-8765-947a7abe3a88","path":"<Keyboard>/i","interactions":"","processors":""}]})";
    GameOptions::setInputJson(json);
    EXPECT_EQ(GameOptions::json_string, json);
    EXPECT_NE(ui.asset().save_binding_overrides_as_json().find("<Keyboard>/i"), std::string::npos);
    EXPECT_EQ(other.asset().save_binding_overrides_as_json().find("<Keyboard>/i"), std::string::npos);

    // This call takes the override off again, so the last check below starts from an asset without
    // it.
    GameOptions::setInputJson("");
    EXPECT_EQ(ui.asset().save_binding_overrides_as_json().find("<Keyboard>/i"), std::string::npos);

    // No current event system: only the text is kept.
    es_object->set_active(false);
    // With its object inactive the event system is no longer current, so the text is stored but
    // ui's asset stays as it was.
    GameOptions::setInputJson(json);
    EXPECT_EQ(GameOptions::json_string, json);
    EXPECT_EQ(ui.asset().save_binding_overrides_as_json().find("<Keyboard>/i"), std::string::npos);
}

TEST_F(UiActionAssetTest, TheModuleGivesANewEventSystemTheGamesActionsWithTheStoredOverrides) {
    // Set directly, without setInputJson, so the override can reach the new asset only by being
    // picked up when the object below comes to life.
    GameOptions::json_string =
        R"({"bindings":[{"action":"Movement","id":"c367153b-8bf3-4b20-800e-8eee4e3507fb","path":"<Keyboard>/k","interactions":"","processors":""}]})";
    auto* go = eng::GameObject::create("LevelEventSystem");
    // Kept inactive until all three components are attached, then switched on once, so that the
    // module and the switcher are already beside the event system when it is enabled.
    go->set_active(false);
    auto* es2 = go->add_component<eng::ui::EventSystem>();
    auto* module = go->add_component<UIInputModule>();
    go->add_component<EventSystemActionSwitcher>();
    go->set_active(true);
    eng::InputActionMap* map = es2->actions();
    ASSERT_NE(map, nullptr);
    // The map comes from the module's own actions, not from the fixture's ui.
    EXPECT_EQ(map->asset(), &module->actions().asset());
    EXPECT_TRUE(map->enabled());
    EXPECT_EQ(es2->navigate_action, "Movement");
    EXPECT_EQ(es2->submit_action, "Accept");
    ASSERT_TRUE(map->asset()->binding_mask().has_value());
    EXPECT_NE(map->asset()->save_binding_overrides_as_json().find("<Keyboard>/k"), std::string::npos);
    go->set_active(false);
    // Deactivating the object also turns off the map that was enabled with it.
    EXPECT_FALSE(map->enabled());
    eng::destroy(go);
}

}  // namespace
}  // namespace vexlo
