#pragma once
// Freezes and restores the keyboard and gamepad focus of a menu while a dialog
// holds it: the enabled flags of the menu's selectable elements and the current
// selection are recorded, the elements disabled, and both put back afterwards.
// One record at a time, process-wide.
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng::ui {
class Selectable;
}

namespace vexlo {

class GUIFocus {
public:
    // Records the enabled flag of every selectable on an active object under `obj`
    // (`obj` included), replacing an earlier record, and the current selection.
    static void StoreSelectionState(eng::GameObject& obj);
    // Disables every selectable on an active object under `obj`; those on
    // `ignoreobj` itself stay as they are.
    static void MakeNotSelectable(eng::GameObject& obj, const eng::GameObject* ignoreobj = nullptr);
    // Gives the recorded flags back and selects the recorded selection again; the
    // record is dropped. Nothing without a record.
    static void RestoreSelectionState(eng::GameObject& obj);

    static bool HasRecord() { return activationState.has_value(); }

private:
    static std::vector<eng::ui::Selectable*> selectables_under(eng::GameObject& obj);
    static inline std::optional<std::vector<std::pair<eng::Ref<eng::ui::Selectable>, bool>>> activationState;
    static inline eng::Ref<eng::GameObject> savedSelection;
};

}  // namespace vexlo
