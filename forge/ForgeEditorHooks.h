#pragma once
// What a part selector asks of the weapon editor that owns it. The editor implements
// this beside its component; a selector holds the editor by handle and reaches these
// calls through it.
#include <string>

namespace vexlo {

class ForgeEditorHooks {
public:
    virtual ~ForgeEditorHooks() = default;
    // Asks before a change of form (defaults false); its continue button comes back to
    // the form selector's OpenBulletSelection.
    virtual void OpenWindowConfirm(bool defaults) = 0;
    // Resets every slider to the current form's defaults.
    virtual void DefinitiveButtonDefault() = 0;
    // Hides the editor while the picker is open.
    virtual void DeactivateFormOtherScreen() = 0;
    // Shows the editor again with the named control selected.
    virtual void ActivateFromOtherScreen(const std::string& button_to_select) = 0;
};

}  // namespace vexlo
