// A menu's grid of buttons in its scroll view, and the confirmation window over a menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiFixture.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/ButtonGrid.h"
#include "interface/kit/ConfirmWindow.h"

namespace vexlo {
namespace {

using eng::GameObject;
using eng::Vec2;

// Shared scene for the tests below. The helpers build nodes, buttons and a scroll view on the UI
// fixture; scrolled_grid leaves its scroll view and content in the fields, which stay null in
// tests that don't call it.
class ButtonGridTest : public vexlo_test::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // Focus is read back from this event system, so it has to exist before a test selects a
        // button. The base SetUp runs first.
        es = GameObject::create("EventSystem")->add_component<eng::ui::EventSystem>();
    }
    // Both anchors sit at the parent's centre, so size is the plain width and height rather than
    // an addition to the parent's, and pos is an offset from that centre. A null parent is
    // allowed.
    GameObject* node(const std::string& name, GameObject* parent, Vec2 size = {100, 100}, Vec2 pos = {}) {
        return &rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, size, pos)->game_object();
    }
    GameObject* button(const std::string& name, GameObject* parent, Vec2 size = {100, 100}, Vec2 pos = {}) {
        GameObject* g = node(name, parent, size, pos);
        g->add_component<eng::ui::Image>();
        g->add_component<eng::ui::Button>();
        return g;
    }
    // A 200x200 viewport at the centre over a 650x1000 content holding the grid.
    eng::ui::GridLayoutGroup* scrolled_grid() {
        // The grid has the content's own size and the same centre, so a position given inside the
        // grid is also a position inside the content. KeepInView's expected offset relies on this.
        GameObject* view = node("xScroll", nullptr, {200, 200});
        scroll = view->add_component<eng::ui::ScrollRect>();
        content = rect("xContent", view, {0.5f, 0.5f}, {0.5f, 0.5f}, {650, 1000});
        scroll->content = content;
        GameObject* g = node("ButtonGrid", &content->game_object(), {650, 1000});
        auto* grid = g->add_component<eng::ui::GridLayoutGroup>();
        grid->cell_size = {200, 100};
        grid->spacing = {10, 10};
        grid->padding = {20, 20, 20, 20};
        return grid;
    }
    std::vector<std::string> names(const std::vector<GameObject*>& gos) {
        std::vector<std::string> out;
        for (GameObject* g : gos) out.push_back(g->name());
        return out;
    }
    eng::ui::EventSystem* es = nullptr;
    eng::ui::ScrollRect* scroll = nullptr;
    eng::ui::RectTransform* content = nullptr;
};

// The search goes depth first with a parent ahead of its children, and takes an object only if it
// is active in the hierarchy, carries a Button and matches the name.
TEST_F(ButtonGridTest, ButtonsAreTheActiveNamedOnesBelowInSceneOrder) {
    GameObject* root = button("xGridButton 0", nullptr);  // the root itself is not one
    button("xGridButton 1", root);
    GameObject* hidden = button("xGridButton 2", root);
    button("xGridButton 3", hidden);  // under a hidden one: out too
    // Only the parent is switched off. Its child keeps its own active flag, so the search must
    // look at the whole chain above an object, not just at the object.
    hidden->set_active(false);
    GameObject* panel = node("Panel", root);
    GameObject* deep = button("xGridButton 4", panel);
    button("xGridButton 5", deep);  // below a button: in, after it
    node("xGridButton 6", panel);   // no Button
    // Has a Button but not the wanted name, so it is left out.
    button("Back Button", root);
    button("xGridButton 7", root);
    EXPECT_EQ(names(ButtonGrid::Buttons(*root, "xGridButton")),
              (std::vector<std::string>{"xGridButton 1", "xGridButton 4", "xGridButton 5", "xGridButton 7"}));
    // No match gives an empty list, which callers can loop over without a check.
    EXPECT_TRUE(ButtonGrid::Buttons(*panel, "xNone").empty());
}

// Height is rows * 100 + (rows - 1) * 10 + 40 of padding. Of the 650 width 610 is usable: two
// columns take 410, a third would need 620. So 3 buttons make 2 rows, 200 + 10 + 40 = 250, and 5
// make 3 rows, 300 + 20 + 40 = 360.
TEST_F(ButtonGridTest, TheScrollContentHoldsTheRowsOfTheButtons) {
    // 650 wide: two 200-wide columns 10 apart inside 20 of padding each side.
    struct Case {
        int n;
        float height;
    } cases[] = {{1, 140}, {2, 140}, {3, 250}, {5, 360}};
    eng::ui::GridLayoutGroup* grid = scrolled_grid();
    frame();
    for (const Case& c : cases) {
        ButtonGrid::FitScrollContent(*grid, c.n);
        EXPECT_FLOAT_EQ(content->size().y, c.height) << c.n;
        // Only the height is fitted; the width decides the column count and must stay as it was.
        EXPECT_FLOAT_EQ(content->size().x, 650.0f) << c.n;
    }
    // Narrower than a cell: one column.
    EXPECT_FLOAT_EQ(ButtonGrid::ContentHeight(100, 200, 100, 10, 10, 20, 20, 20, 20, 3), 100 + 2 * 110 + 40);

    // A grid outside any scroll view, or a scroll view without content: nothing moves.
    auto* loose = node("Loose", nullptr)->add_component<eng::ui::GridLayoutGroup>();
    // There is no scroll view above this grid, so the call has to return without touching
    // anything.
    ButtonGrid::FitScrollContent(*loose, 4);
    scroll->content = nullptr;
    // Nine buttons would need 5 rows, or 580. The height stays at the 360 left by the last case,
    // which shows that the detached content was not resized.
    ButtonGrid::FitScrollContent(*grid, 9);
    EXPECT_FLOAT_EQ(content->size().y, 360.0f);
}

TEST_F(ButtonGridTest, ASelectedButtonIsScrolledIntoView) {
    eng::ui::GridLayoutGroup* grid = scrolled_grid();
    grid->set_enabled(false);  // the button keeps the place it is given
    // The button spans y -325 to -275 in the content, while the 200-high viewport shows -100 to
    // 100, so it starts wholly below the visible part.
    GameObject* below = button("xGridButton 9", &grid->game_object(), {50, 50}, {0, -300});
    frame();
    EXPECT_EQ(ButtonGrid::ScrollAbove(*below), scroll);
    ButtonGrid::KeepInView(*below);
    // The content moves up just far enough for the button's lower edge to meet the viewport's:
    // -325 + 225 = -100. The button is not centred, and x is untouched because it already fits
    // sideways.
    EXPECT_NEAR(content->local_position().y, 225.0f, 1e-3f);
    EXPECT_NEAR(content->local_position().x, 0.0f, 1e-3f);

    // Outside a scroll view: nothing to move, nothing breaks.
    GameObject* loose = button("Loose", nullptr);
    EXPECT_EQ(ButtonGrid::ScrollAbove(*loose), nullptr);
    ButtonGrid::KeepInView(*loose);
}

TEST_F(ButtonGridTest, ThePressedButtonAloneIsToggledAndOnlyFilledOnesStayEnabled) {
    GameObject* grid = node("Grid", nullptr);
    std::vector<GameObject*> buttons;
    for (int i = 0; i < 4; ++i) {
        buttons.push_back(button("xGridButton " + std::to_string(i), grid));
        // The toggled state is kept by ButtonBehaviour and the enabled flag by Button, so
        // ToggleOnly has to reach both components on an object.
        buttons.back()->add_component<ButtonBehaviour>();
    }
    frame();
    // With 3 filled slots, button 3 stays disabled whichever is pressed. Going from 2 to 0 must
    // also clear the earlier toggle, and the out-of-range -1 and 7 leave none toggled.
    for (int pressed : {2, 0, -1, 7}) {
        ButtonGrid::ToggleOnly(buttons, pressed, 3);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->get_component<ButtonBehaviour>()->Toggled(), i == pressed) << pressed << " " << i;
            EXPECT_EQ(buttons[i]->get_component<eng::ui::Button>()->enabled(), i < 3) << pressed << " " << i;
        }
    }
}

TEST_F(ButtonGridTest, AConfirmationWindowHoldsTheFocusUntilItCloses) {
    GameObject* screen = node("Screen", nullptr);
    GameObject* frame_go = node("Frame", screen);
    auto* refund = button("xRefundAll", frame_go)->get_component<eng::ui::Button>();
    auto* undo = button("xUndo", frame_go)->get_component<eng::ui::Button>();
    GameObject* window = node("WindowConfirm", screen);
    GameObject* cancel = button("xCancel", window);
    button("xConfirm", window);
    window->set_active(false);
    frame();
    // Selected before the window opens, because Close has to hand the focus back to this button.
    refund->select();
    EXPECT_FALSE(ConfirmWindow::IsOpen(window));

    // Opening shows the window, moves the selection into it and disables the frame's buttons, so
    // navigation cannot wander back to the menu behind.
    ConfirmWindow::Open(window, frame_go);
    EXPECT_TRUE(ConfirmWindow::IsOpen(window));
    EXPECT_EQ(es->current_selected(), cancel);
    EXPECT_FALSE(refund->enabled());
    EXPECT_FALSE(undo->enabled());

    // Closing undoes all three steps: the window is hidden, the frame's buttons are enabled again
    // and the earlier selection returns.
    ConfirmWindow::Close(window, frame_go);
    EXPECT_FALSE(ConfirmWindow::IsOpen(window));
    EXPECT_EQ(es->current_selected(), &refund->game_object());
    EXPECT_TRUE(refund->enabled());
    EXPECT_TRUE(undo->enabled());

    // Without a frame the window does not open; closing what is missing is harmless.
    ConfirmWindow::Open(window, nullptr);
    EXPECT_FALSE(ConfirmWindow::IsOpen(window));
    EXPECT_FALSE(ConfirmWindow::IsOpen(nullptr));
    ConfirmWindow::Close(nullptr, nullptr);
    // With no window to show, the frame must not be locked, or its buttons would stay disabled
    // with nothing open to release them.
    ConfirmWindow::Open(nullptr, frame_go);
    EXPECT_TRUE(refund->enabled());
}

}  // namespace
}  // namespace vexlo
