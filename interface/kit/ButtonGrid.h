#pragma once
// A menu's grid of buttons inside a scroll view: its buttons in scene order, the
// height of the scroll content that holds them, the scroll that keeps one in view,
// and the toggle that marks the pressed one.
#include <cstddef>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
}
namespace eng::ui {
class GridLayoutGroup;
class ScrollRect;
}  // namespace eng::ui

namespace vexlo {

class ButtonGrid {
public:
    // The buttons below `root` (not `root` itself) whose names start with `prefix`,
    // depth first in child order; an inactive object hides itself and its subtree.
    static std::vector<eng::GameObject*> Buttons(eng::GameObject& root, std::string_view prefix);
    // Height of a grid's scroll content holding n buttons, with at least one column.
    static float ContentHeight(float width, float cell_x, float cell_y, float spacing_x, float spacing_y, int pad_left,
                               int pad_right, int pad_top, int pad_bottom, int n);
    // Sets the height of the content of the nearest scroll view above the grid to hold
    // n of its cells; nothing without a scroll view or content.
    static void FitScrollContent(eng::ui::GridLayoutGroup& grid, int n);
    // Scrolls the nearest scroll view above a button so that the button lies in its
    // viewport; nothing without one.
    static void KeepInView(eng::GameObject& button);
    // The nearest scroll view above an object (the object itself not included).
    static eng::ui::ScrollRect* ScrollAbove(eng::GameObject& go);
    // Toggles the index-th button on and the others off; only the first `enabled`
    // buttons stay enabled.
    static void ToggleOnly(const std::vector<eng::GameObject*>& buttons, int index, size_t enabled);
};

}  // namespace vexlo
