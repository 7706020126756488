#pragma once
// Moves the UI selection (what keyboard and gamepad navigation start from) to a
// named button of a screen.
#include <string_view>

namespace eng {
class GameObject;
}

namespace vexlo {

class GameObjectExtensions {
public:
    // The direct child named `child_name` when it is selectable; else the same search
    // through each child's subtree (SelectRecursive), the first hit wins. False leaves
    // the selection where it was.
    static bool Select(eng::GameObject& go, std::string_view child_name);
    // As Select, except that a named child that is not selectable first hands the
    // selection to the first selectable below it.
    static bool SelectRecursive(eng::GameObject& go, std::string_view child_name);
    // The first selectable below `go`, depth first (`go` itself not included).
    static bool SelectRecursive(eng::GameObject& go);
};

}  // namespace vexlo
