#pragma once
// The forge editor's three part selectors: the form ("xTypeOfBullet"), the growth
// ("xTypeOfLevelup") and, in debug mode, a whole weapon in place of the edited one
// ("xWeaponOverride"). Set up each time the editor is enabled, on the weapon it edits.
#include <functional>

#include "actors/ForgePart.h"
#include "engine/core/GameObject.h"

namespace eng {
class Component;
}
namespace eng::ui {
class Selectable;
}

namespace vexlo {

class WeaponBulletSelector;
class WeaponController;

class ForgeEditorSelectors {
public:
    ForgeEditorSelectors() = default;
    ForgeEditorSelectors(const ForgeEditorSelectors&) = delete;
    ForgeEditorSelectors& operator=(const ForgeEditorSelectors&) = delete;

    // Finds the selectors under the editor.
    void Find(eng::GameObject& editor);
    // The override picks a weapon for `on_weapon` and is shown only with
    // `show_override`; the form and the growth are switched off for a weapon without
    // one (an id below 1), else set up on it. `editor` is their parent screen.
    void Setup(eng::Component& editor, ForgeWeaponType archetype, const WeaponController& weapon, bool show_override,
               std::function<void(WeaponController*)> on_weapon);

    WeaponBulletSelector* form() const;
    WeaponBulletSelector* growth() const;
    WeaponBulletSelector* weapon_override() const;
    eng::ui::Selectable* form_button() const;
    eng::ui::Selectable* growth_button() const;

private:
    eng::Ref<WeaponBulletSelector> form_, growth_, override_;
};

}  // namespace vexlo
