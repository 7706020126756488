/*
 * Looks up the editor's part selectors by object name and points them at the weapon being edited.
 * Find has to run before Setup and the getters, since it fills the handles they read. A selector
 * that was not found is logged once by Find and afterwards skipped, and its button is null.
 */
#include "forge/ForgeEditorSelectors.h"

#include "actors/WeaponController.h"
#include "engine/core/Log.h"
#include "engine/ui/Selectable.h"
#include "forge/WeaponBulletSelector.h"
#include "foundations/ExtensionMethods.h"

namespace vexlo {

namespace {

WeaponBulletSelector* selector_on(eng::GameObject& editor, const char* name) {
    eng::GameObject* go = ExtensionMethods::FindChildByNameRecursive(&editor, name);
    auto* s = go ? go->get_component<WeaponBulletSelector>() : nullptr;
    if (!s) eng::log_warning(std::string("Forge editor: no part selector ") + name);
    return s;
}

eng::ui::Selectable* button_of(const WeaponBulletSelector* s) {
    return s ? s->game_object().get_component_in_children<eng::ui::Selectable>(true) : nullptr;
}

}  // namespace

void ForgeEditorSelectors::Find(eng::GameObject& editor) {
    form_ = selector_on(editor, "xTypeOfBullet");
    growth_ = selector_on(editor, "xTypeOfLevelup");
    override_ = selector_on(editor, "xWeaponOverride");
}

WeaponBulletSelector* ForgeEditorSelectors::form() const { return form_.get(); }
WeaponBulletSelector* ForgeEditorSelectors::growth() const { return growth_.get(); }
WeaponBulletSelector* ForgeEditorSelectors::weapon_override() const { return override_.get(); }
eng::ui::Selectable* ForgeEditorSelectors::form_button() const { return button_of(form_.get()); }
eng::ui::Selectable* ForgeEditorSelectors::growth_button() const { return button_of(growth_.get()); }

void ForgeEditorSelectors::Setup(eng::Component& editor, ForgeWeaponType archetype, const WeaponController& weapon,
                                 bool show_override, std::function<void(WeaponController*)> on_weapon) {
    if (WeaponBulletSelector* o = override_.get()) {
        // The callback, the parent screen and the archetype are in place before the selector's own
        // Setup runs. The same order holds for the form and growth selectors below.
        o->SpecialCallback = std::move(on_weapon);
        o->set_parent_screen(&editor);
        o->bullet_type = archetype;
        // Shows the edited weapon: a weapon is looked up by its unique_id.
        o->Setup(true, weapon.unique_id);
        o->game_object().set_active(show_override);
    }
    auto part = [&](WeaponBulletSelector* s, int32_t id) {
        if (!s) return;
        // An id of 0 or less switches the selector off and leaves its other settings as they were.
        // A valid id switches it on again, so one editor can go from a weapon without a form to
        // one that has it.
        s->set_enabled(id >= 1);
        if (id < 1) return;
        s->set_parent_screen(&editor);
        s->bullet_type = archetype;
        s->Setup(true, id);
    };
    part(form_.get(), weapon.forgebullet_id);
    part(growth_.get(), weapon.forge_levelup_configuration_id);
}

}  // namespace vexlo
