#pragma once
// A button of the forge editor showing one part of the weapon being edited (its
// form, its growth, or in debug mode a whole weapon) that opens the forge's picker
// for another. A picked form or growth goes onto the edited weapon at once; a picked
// weapon goes to SpecialCallback.
#include <functional>
#include <memory>
#include <string>

#include "actors/ForgePart.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "forge/Screen_ForgeOptionSelection.h"

namespace eng::ui {
class Button;
}

namespace vexlo {

class ForgeEditorHooks;
class WeaponController;

class WeaponBulletSelector : public eng::ComponentOf<WeaponBulletSelector> {
public:
    static constexpr const char* TypeName = "WeaponBulletSelector";
    static void describe(eng::Fields<WeaponBulletSelector>& f);
    using Mode = ForgeOptionMode;

    WeaponBulletSelector() = default;
    WeaponBulletSelector(const WeaponBulletSelector& o);

    Mode mode = Mode::Bullet;
    ForgeWeaponType bullet_type = ForgeWeaponType::Projectile;
    std::function<void(WeaponController*)> SpecialCallback;

    // The editor that owns the selector: a component that is also ForgeEditorHooks.
    void set_parent_screen(eng::Component* editor);
    ForgeEditorHooks* parent_screen() const;

    // Shows the part whose id is pre_selected_id (none: "None"); nothing when already
    // set up unless forced.
    void Setup(bool forced, int pre_selected_id);
    // The button's click: a change of form asks the editor first.
    void openSelectionScreen();
    void OpenBulletSelection();
    virtual void update_button(const IChallengeLockableElement* perma);
    void SelectionScreenCallback(IChallengeLockableElement* item);
    void SelectionScreenCancelledCallback();

    // The part shown, or none.
    const IChallengeLockableElement* selected_option() const;
    bool initialized() const { return initialized_; }
    bool setting_value() const { return setting_value_; }
    // The weapon edited: the first weapon under the hero of the scene.
    static WeaponController* EditedWeapon();
    // The picker of the scene ("UI Canvas" / "xForgeSelection").
    static Screen_ForgeOptionSelection* FindPicker();

    void start() override;

private:
    eng::Ref<eng::ui::Button> button_;
    eng::Ref<eng::Component> parent_;
    std::shared_ptr<ForgePart> part_;
    eng::Ref<WeaponController> weapon_;
    bool setting_value_ = false;
    bool initialized_ = false;
    eng::Ref<Screen_ForgeOptionSelection> selectionScreen;
};

}  // namespace vexlo
