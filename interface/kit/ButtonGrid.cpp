/*
 * Finds a menu's buttons by walking the object tree, and sizes and scrolls the view around them.
 * FitScrollContent and KeepInView both start from ScrollAbove, so nested scroll views resolve to
 * the nearest one. ToggleOnly works on a list such as the one Buttons returns, and its index is a
 * position in that list.
 */
#include "interface/kit/ButtonGrid.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundations/UIExtensions.h"
#include "interface/kit/ButtonBehaviour.h"

namespace vexlo {

namespace {

void collect(eng::GameObject& go, std::string_view prefix, std::vector<eng::GameObject*>& out) {
    for (size_t i = 0; i < go.transform().child_count(); ++i) {
        eng::GameObject& c = go.transform().child_object(i);
        if (!c.active_self()) continue;
        // rfind with position 0 tests just the start of the name, and an empty prefix matches any
        // name. A match is still searched below, so nested buttons follow their parent.
        if (c.name().rfind(prefix, 0) == 0 && c.get_component<eng::ui::Button>()) out.push_back(&c);
        collect(c, prefix, out);
    }
}

}  // namespace

std::vector<eng::GameObject*> ButtonGrid::Buttons(eng::GameObject& root, std::string_view prefix) {
    std::vector<eng::GameObject*> out;
    collect(root, prefix, out);
    return out;
}

float ButtonGrid::ContentHeight(float width, float cell_x, float cell_y, float spacing_x, float spacing_y, int pad_left,
                                int pad_right, int pad_top, int pad_bottom, int n) {
    // Solves for the columns that fit with gaps between them. Example: width 320, cells 100 by 50,
    // spacing 10, padding 5 on each side: 210 / 110 + 1 = 2.9, so 2 columns.
    int columns = static_cast<int>((width - (cell_x + pad_left + pad_right)) / (cell_x + spacing_x) + 1.0f);
    // A grid narrower than one cell still holds one column.
    if (columns < 1) columns = 1;
    // Rounds up: 5 buttons in 2 columns give 6 / 2 = 3 rows, and the height is 50 + 60 * 2 + 10 =
    // 180.
    const int rows = (columns + n - 1) / columns;
    return cell_y + (cell_y + spacing_y) * static_cast<float>(rows - 1) + static_cast<float>(pad_top + pad_bottom);
}

eng::ui::ScrollRect* ButtonGrid::ScrollAbove(eng::GameObject& go) {
    eng::ui::ScrollRect* scroll = nullptr;
    for (eng::GameObject* g = go.parent(); g && !scroll; g = g->parent()) scroll = g->get_component<eng::ui::ScrollRect>();
    return scroll;
}

void ButtonGrid::FitScrollContent(eng::ui::GridLayoutGroup& grid, int n) {
    eng::ui::ScrollRect* scroll = ScrollAbove(grid.game_object());
    eng::ui::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (!content) return;
    // The columns are counted from the content's width, not the grid's. Padding is stored as left,
    // right, top, bottom, and fractions are cut off.
    const float h = ContentHeight(content->size().x, grid.cell_size.x, grid.cell_size.y, grid.spacing.x, grid.spacing.y,
                                  static_cast<int>(grid.padding[0]), static_cast<int>(grid.padding[1]),
                                  static_cast<int>(grid.padding[2]), static_cast<int>(grid.padding[3]), n);
    content->set_size_with_current_anchors(eng::ui::RectTransform::Axis::Vertical, h);
}

void ButtonGrid::KeepInView(eng::GameObject& button) {
    auto* rect = button.get_component<eng::ui::RectTransform>();
    eng::ui::ScrollRect* scroll = ScrollAbove(button);
    if (rect && scroll) UIExtensions::KeepChildInScrollViewPort(*scroll, *rect);
}

void ButtonGrid::ToggleOnly(const std::vector<eng::GameObject*>& buttons, int index, size_t enabled) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        // Enabled before SetToggled, whose repaint reads the button's enabled state. With 5
        // buttons, index 1 and enabled 3, the last two are disabled and the second is toggled;
        // index -1 toggles none.
        if (auto* b = buttons[i]->get_component<eng::ui::Button>()) b->set_enabled(i < enabled);
        if (auto* bb = buttons[i]->get_component<ButtonBehaviour>()) bb->SetToggled(static_cast<int>(i) == index);
    }
}

}  // namespace vexlo
