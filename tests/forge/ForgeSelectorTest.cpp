// The forge editor's part selectors against a stand-in editor, in the forge scene
// reached from the title: what the button shows, a pick applied, a second completion
// during the first, and a cancelled picker.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "forge/ForgeEditorHooks.h"
#include "forge/ForgeSceneFixture.h"

namespace vexlo {
namespace {

// Records what a selector asks of its editor.
class EditorDouble : public eng::ComponentOf<EditorDouble>, public ForgeEditorHooks {
public:
    static constexpr const char* TypeName = "EditorDouble";
    void OpenWindowConfirm(bool defaults) override { calls.push_back(defaults ? "confirm defaults" : "confirm form"); }
    void DefinitiveButtonDefault() override { calls.push_back("defaults"); }
    void DeactivateFormOtherScreen() override { calls.push_back("hide"); }
    void ActivateFromOtherScreen(const std::string& select) override {
        calls.push_back("show " + select);
        if (on_show) on_show();
    }
    std::vector<std::string> calls;
    std::function<void()> on_show;
};

class ForgeSelectorTest : public testing::ForgeSceneFixture {
protected:
    // A selector as the editor lays one out: a button with its text, "xIcon" and "xBack".
    WeaponBulletSelector* make_selector(const char* name, ForgeOptionMode mode) {
        eng::GameObject* canvas = in_scene("ForgeCanvas");
        eng::GameObject* go = eng::GameObject::create(name, canvas);
        go->add_component<eng::ui::RectTransform>();
        eng::GameObject* b = eng::GameObject::create("xButton", go);
        b->add_component<eng::ui::RectTransform>();
        b->add_component<eng::ui::Image>();
        b->add_component<eng::ui::Button>();
        eng::GameObject::create("xLabel", b)->add_component<eng::ui::Text>();
        eng::GameObject::create("xIcon", b)->add_component<eng::ui::Image>();
        eng::GameObject::create("xBack", b)->add_component<eng::ui::Image>();
        auto* s = go->add_component<WeaponBulletSelector>();
        s->mode = mode;
        s->set_parent_screen(editor);
        return s;
    }
    void SetUpScene() {
        open_forge();
        editor = in_scene("ForgeCanvas")->add_component<EditorDouble>();
        form = make_selector("xTypeOfBullet", ForgeOptionMode::Bullet);
        growth = make_selector("xTypeOfLevelup", ForgeOptionMode::Levelup);
        frames(1);
    }
    static std::string shown(WeaponBulletSelector* s) {
        return s->game_object().get_component_in_children<eng::ui::Text>(true)->text;
    }
    static eng::ui::Image* image(WeaponBulletSelector* s, const char* name) {
        return ExtensionMethods::FindChildByNameRecursive(&s->game_object(), name)->get_component<eng::ui::Image>();
    }
    void click(WeaponBulletSelector* s) { s->game_object().get_component_in_children<eng::ui::Button>(true)->press(); }

    EditorDouble* editor = nullptr;
    WeaponBulletSelector* form = nullptr;
    WeaponBulletSelector* growth = nullptr;
};

TEST_F(ForgeSelectorTest, TheButtonShowsThePartOrNone) {
    SetUpScene();
    // Set up on its first frame with id 0: nothing has it.
    EXPECT_TRUE(form->initialized());
    EXPECT_EQ(shown(form), "None");
    EXPECT_FALSE(image(form, "xIcon")->enabled());
    EXPECT_FALSE(image(form, "xBack")->enabled());
    form->Setup(true, edited()->forgebullet_id);
    EXPECT_EQ(shown(form), "Spark Dart");
    EXPECT_TRUE(image(form, "xIcon")->enabled());
    EXPECT_EQ(image(form, "xIcon")->sprite.name(), "forge/icon_13");
    EXPECT_TRUE(image(form, "xBack")->enabled());
    EXPECT_EQ(image(form, "xBack")->sprite.name(), "offers/slot_physical");
    // A weapon whose form is no longer in the design data.
    form->Setup(true, 4242);
    EXPECT_EQ(shown(form), "None");
    EXPECT_EQ(form->selected_option(), nullptr);
    // A growth has no frame.
    growth->Setup(true, 2);
    EXPECT_EQ(shown(growth), "Glass Edge");
    EXPECT_FALSE(image(growth, "xBack")->enabled());
    // Not forced, an initialised selector keeps what it shows.
    growth->Setup(false, 1);
    EXPECT_EQ(shown(growth), "Glass Edge");
}

TEST_F(ForgeSelectorTest, APickedFormGoesOntoTheWeaponAndResetsTheSliders) {
    SetUpScene();
    form->Setup(true, 13);
    // A change of form asks the editor first; its continue opens the picker.
    click(form);
    EXPECT_EQ(editor->calls, std::vector<std::string>{"confirm form"});
    EXPECT_FALSE(picker->game_object().active_self());
    form->OpenBulletSelection();
    ASSERT_TRUE(picker->game_object().active_self());
    EXPECT_EQ(picker->mode, ForgeOptionMode::Bullet);
    EXPECT_EQ(picker->bullet_type, ForgeWeaponType::Projectile);
    EXPECT_EQ(grid_ids(), (std::vector<int>{13, 14, 15}));
    // A second completion while the first is applied (the editor's reopening) is ignored.
    IChallengeLockableElement* other = nullptr;
    for (auto& e : picker->all_buttons())
        if (auto* el = e.element.get(); el && el->ElementID() == 13) other = el;
    ASSERT_NE(other, nullptr);
    editor->on_show = [&] { form->SelectionScreenCallback(other); };
    press_grid(14);
    press_in_picker("Start Button");
    EXPECT_FALSE(picker->game_object().active_self());
    EXPECT_EQ(edited()->forgebullet_id, 14);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"confirm form", "hide", "show xTypeOfBullet", "defaults"}));
    EXPECT_EQ(shown(form), "Twin Fang");
    EXPECT_FALSE(form->setting_value());

    // A growth goes on without asking and without touching the sliders.
    editor->on_show = nullptr;
    editor->calls.clear();
    click(growth);
    ASSERT_TRUE(picker->game_object().active_self());
    EXPECT_EQ(picker->mode, ForgeOptionMode::Levelup);
    press_grid(2);
    press_in_picker("Start Button");
    EXPECT_EQ(edited()->forge_levelup_configuration_id, 2);
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"hide", "show xTypeOfLevelup"}));
    EXPECT_EQ(shown(growth), "Glass Edge");
}

TEST_F(ForgeSelectorTest, CancellingThePickerChangesNothing) {
    SetUpScene();
    form->Setup(true, 13);
    const int levelup = edited()->forge_levelup_configuration_id;
    form->OpenBulletSelection();
    press_grid(14);
    press_in_picker("Back Button");
    EXPECT_FALSE(picker->game_object().active_self());
    EXPECT_EQ(edited()->forgebullet_id, 13);
    EXPECT_EQ(edited()->forge_levelup_configuration_id, levelup);
    EXPECT_EQ(shown(form), "Spark Dart");
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"hide", "show xTypeOfBullet"}));
}

}  // namespace
}  // namespace vexlo
