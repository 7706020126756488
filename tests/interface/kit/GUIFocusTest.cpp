/*
 * Checks how a menu hands its focus to a dialog and takes it back. StoreSelectionState records the
 * enabled flags and the current selection, MakeNotSelectable disables the active buttons except an
 * optional one, and RestoreSelectionState puts the record back and uses it up. The order matters:
 * storing after disabling would record the disabled flags. The record is reached through static
 * calls, not through the menu object.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiFixture.h"
#include "interface/kit/GUIFocus.h"

namespace vexlo {
namespace {

using eng::GameObject;

class GUIFocusTest : public vexlo_test::UiFixture {
protected:
    // The dialog is a child of the menu, so disabling the menu's buttons reaches Ok as well unless
    // it is passed as the exception.
    void SetUp() override {
        UiFixture::SetUp();
        es = GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
        menu = &rect("Menu", nullptr)->game_object();
        a = button("A", menu);
        b = button("B", menu);
        dialog = &rect("Dialog", menu)->game_object();
        ok = button("Ok", dialog);
        hidden = button("Hidden", menu);
        hidden->game_object().set_active(false);
        frame();
    }
    eng::ui::Button* button(const std::string& name, GameObject* parent) {
        GameObject* g = &rect(name, parent)->game_object();
        g->add_component<eng::ui::Image>();
        return g->add_component<eng::ui::Button>();
    }
    eng::ui::EventSystem* es = nullptr;
    GameObject* menu = nullptr;
    GameObject* dialog = nullptr;
    eng::ui::Button *a = nullptr, *b = nullptr, *ok = nullptr, *hidden = nullptr;
};

TEST_F(GUIFocusTest, ADialogHoldsTheFocusAndTheMenuGetsItBack) {
    b->set_enabled(false);  // disabled before the dialog: stays disabled after
    a->select();
    GUIFocus::StoreSelectionState(*menu);
    GUIFocus::MakeNotSelectable(*menu, &ok->game_object());
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(ok->enabled());
    EXPECT_TRUE(hidden->enabled());  // on an inactive object: left alone
    // Moves the selection away from A, so that finding A selected after the restore proves it was
    // put back.
    ok->select();

    GUIFocus::RestoreSelectionState(*menu);
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(ok->enabled());
    EXPECT_EQ(es->current_selected(), &a->game_object());
    EXPECT_FALSE(GUIFocus::HasRecord());

    // Without a record a restore changes nothing.
    GUIFocus::MakeNotSelectable(*menu);
    // The first restore consumed the record, so the buttons just disabled stay that way.
    GUIFocus::RestoreSelectionState(*menu);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(ok->enabled());
}

TEST_F(GUIFocusTest, NothingSelectedStillRestoresTheFlags) {
    // The record then holds flags but no selection; the restore must bring the flags back and
    // still leave nothing selected.
    es->clear_selection();
    GUIFocus::StoreSelectionState(*menu);
    GUIFocus::MakeNotSelectable(*menu);
    EXPECT_FALSE(ok->enabled());
    GUIFocus::RestoreSelectionState(*menu);
    EXPECT_TRUE(a->enabled());
    EXPECT_TRUE(b->enabled());
    EXPECT_TRUE(ok->enabled());
    EXPECT_EQ(es->current_selected(), nullptr);
}

}  // namespace
}  // namespace vexlo
