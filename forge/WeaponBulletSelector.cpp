/*
 * Ties one button of a forge editor to the shared picker and applies what is picked to the test
 * hero's weapon. A click leads to the picker, directly or, for a form, by way of the editor's
 * confirmation window; the picker then answers through one of two callbacks. A choice changes the
 * weapon, brings the editor back and runs Setup again so the button shows the new part, while a
 * cancel only brings the editor back. While Setup runs or a choice is being applied,
 * setting_value_ makes both callbacks return at once.
 */
#include "forge/WeaponBulletSelector.h"

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeLevelup_Data.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "forge/ForgeEditorHooks.h"
#include "foundations/DataBase.h"
#include "foundations/ExtensionMethods.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(WeaponBulletSelector);

void WeaponBulletSelector::describe(eng::Fields<WeaponBulletSelector>& f) {
    f.custom(
         "mode",
         [](WeaponBulletSelector& s, const nlohmann::json& j) {
             // The switches on mode have cases for 0 to 2 only, so any other number is refused and
             // the earlier mode stays.
             if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 2) s.mode = static_cast<Mode>(j.get<int>());
             else eng::log_warning("WeaponBulletSelector.mode: expected 0, 1 or 2, read " + j.dump());
         },
         [](const WeaponBulletSelector& s) { return nlohmann::json(static_cast<int>(s.mode)); })
        .custom(
            "bullet_type",
            [](WeaponBulletSelector& s, const nlohmann::json& j) {
                if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() <= 7)
                    s.bullet_type = static_cast<ForgeWeaponType>(j.get<int>());
                else eng::log_warning("WeaponBulletSelector.bullet_type: expected a number from 0 to 7, read " + j.dump());
            },
            [](const WeaponBulletSelector& s) { return nlohmann::json(static_cast<int>(s.bullet_type)); });
}

// Only the settings and SpecialCallback are copied. The button, the parent and the initialized
// state are left out, so the copy sets itself up; with initialized_ copied as true, its start
// would return early and leave its button without a handler.
WeaponBulletSelector::WeaponBulletSelector(const WeaponBulletSelector& o)
    : ComponentOf(o), mode(o.mode), bullet_type(o.bullet_type), SpecialCallback(o.SpecialCallback) {}

void WeaponBulletSelector::set_parent_screen(eng::Component* editor) {
    // A component of the wrong kind is logged but still stored; parent_screen() then gives null
    // for it, just as it does with no parent. Passing null clears the parent.
    if (editor && !dynamic_cast<ForgeEditorHooks*>(editor))
        eng::log_error(game_object().name() + ": the parent screen is no forge editor");
    parent_ = editor;
}

ForgeEditorHooks* WeaponBulletSelector::parent_screen() const { return dynamic_cast<ForgeEditorHooks*>(parent_.get()); }

// Looked up on each call rather than held. Null when there is no hero or the hero carries no
// weapon, so callers must check.
WeaponController* WeaponBulletSelector::EditedWeapon() {
    eng::GameObject* hero = GameLogic::run.Player.get();
    return hero ? hero->get_component_in_children<WeaponController>(true) : nullptr;
}

Screen_ForgeOptionSelection* WeaponBulletSelector::FindPicker() {
    eng::GameObject* canvas = eng::Engine::get().scenes().find("UI Canvas");
    eng::GameObject* go = canvas ? ExtensionMethods::FindChildByNameRecursive(canvas, "xForgeSelection") : nullptr;
    return go ? go->get_component<Screen_ForgeOptionSelection>() : nullptr;
}

// Setup clears both handles and fills at most the one that belongs to the mode. Null means nothing
// is selected, and the button then reads "None".
const IChallengeLockableElement* WeaponBulletSelector::selected_option() const {
    if (mode == Mode::Weapon) return weapon_.get();
    return part_.get();
}

// Does nothing when an editor has already called Setup, so a part selected before start is kept.
void WeaponBulletSelector::start() { Setup(false, 0); }

void WeaponBulletSelector::Setup(bool forced, int pre_selected_id) {
    if (initialized_ && !forced) return;
    // Set after the early return above, so the flag can't be left on; the end of this method
    // clears it.
    setting_value_ = true;
    if (!button_) button_ = game_object().get_component_in_children<eng::ui::Button>(true);
    if (eng::ui::Button* b = button_.get()) {
        // Setup runs again after each choice. Without the clear, three runs would leave three
        // handlers and one click would open the selection three times. Handlers added to this
        // button elsewhere are removed too.
        b->on_click.clear();
        // The handler holds a handle instead of this, because the click may come after the
        // selector is gone.
        eng::Ref<WeaponBulletSelector> self(this);
        b->on_click.subscribe([self] {
            if (WeaponBulletSelector* s = self.get()) s->openSelectionScreen();
        });
    } else {
        eng::log_warning(game_object().name() + ": no button");
    }

    const DataBase& db = DataBase::Instance();
    for (const auto& b : db.bullets)
        if (!b) eng::log_debug("One of GameLogic.Instance.database.bullets is null");
    for (const auto& g : db.bulletLevelup)
        if (!g) eng::log_debug("One of GameLogic.Instance.database.bulletLevelup is null");
    GameLogic* game = GameLogic::Instance.get();
    if (game)
        for (const auto& w : game->weaponObjects)
            if (!w) eng::log_debug("One of GameLogic.Instance.weaponObjects is null");

    // Both are cleared before the search, so an id that isn't found shows "None" and not the part
    // selected before.
    part_.reset();
    weapon_.reset();
    switch (mode) {
        case Mode::Weapon:
            if (game)
                for (const auto& o : game->weaponObjects)
                    if (auto* w = o ? o->get_component<WeaponController>() : nullptr; w && w->unique_id == pre_selected_id) {
                        weapon_ = w;
                        break;
                    }
            break;
        case Mode::Levelup: part_ = ForgeLevelup_Data::FindExact(pre_selected_id); break;
        case Mode::Bullet: part_ = ForgeBullet_Data::FindExact(pre_selected_id); break;
    }
    update_button(selected_option());
    initialized_ = true;
    setting_value_ = false;
}

void WeaponBulletSelector::update_button(const IChallengeLockableElement* perma) {
    eng::ui::Button* b = button_.get();
    if (!b) return;
    eng::GameObject& go = b->game_object();
    auto* text = go.get_component_in_children<eng::ui::Text>(true);
    eng::GameObject* icon_go = ExtensionMethods::FindChildByNameRecursive(&go, "xIcon");
    eng::GameObject* back_go = ExtensionMethods::FindChildByNameRecursive(&go, "xBack");
    auto* icon = icon_go ? icon_go->get_component<eng::ui::Image>() : nullptr;
    auto* back = back_go ? back_go->get_component<eng::ui::Image>() : nullptr;
    // Only the label and images change here; the button isn't disabled, so a part can still be
    // chosen from the empty state.
    if (!perma) {
        if (text) text->set_text("None");
        if (icon) icon->set_enabled(false);
        if (back) back->set_enabled(false);
        return;
    }
    if (text) text->set_text(perma->ElementName());
    b->set_enabled(true);
    if (icon) {
        icon->set_enabled(true);
        icon->sprite = perma->ElementIcon();
        icon->preserve_aspect = true;
    }
    if (back) {
        // Growths and weapons fail this cast and have their frame hidden. FindPicker may return
        // null, which FrameOf accepts as having no fallback.
        const auto* form = dynamic_cast<const ForgeBullet_Data*>(perma);
        back->set_enabled(form != nullptr);
        if (form) back->sprite = Screen_ForgeOptionSelection::FrameOf(form->damageType, FindPicker());
    }
}

void WeaponBulletSelector::openSelectionScreen() {
    if (mode == Mode::Bullet) {
        if (ForgeEditorHooks* editor = parent_screen()) {
            // Changing the form goes through the editor first, and this method returns without
            // opening the picker itself. Without an editor, the warning is logged and the picker
            // opens directly.
            editor->OpenWindowConfirm(false);
            return;
        }
        eng::log_warning(game_object().name() + ": no editor to confirm the change of form");
    }
    OpenBulletSelection();
}

void WeaponBulletSelector::OpenBulletSelection() {
    Screen_ForgeOptionSelection* picker = FindPicker();
    // Returns before the editor is deactivated, so a missing picker leaves the editor on screen.
    if (!picker) {
        eng::log_error(game_object().name() + ": no picker \"xForgeSelection\" under \"UI Canvas\"");
        return;
    }
    selectionScreen = picker;
    // The picker may still hold another selector's mode, archetype and callbacks. All four are
    // replaced before it is activated, because the activation reads the mode for its title.
    picker->mode = mode;
    picker->bullet_type = bullet_type;
    eng::Ref<WeaponBulletSelector> self(this);
    picker->CancelledCallback = [self] {
        if (WeaponBulletSelector* s = self.get()) s->SelectionScreenCancelledCallback();
    };
    picker->CompletedCallback = [self](IChallengeLockableElement* item) {
        if (WeaponBulletSelector* s = self.get()) s->SelectionScreenCallback(item);
    };
    picker->ActivateFromOtherScreen("");
    if (ForgeEditorHooks* editor = parent_screen()) editor->DeactivateFormOtherScreen();
}

void WeaponBulletSelector::SelectionScreenCallback(IChallengeLockableElement* item) {
    if (!item || setting_value_) return;
    setting_value_ = true;
    // Read up front, so that nothing after the switch needs the item itself; Setup at the end
    // works from the number.
    const int id = item->ElementID();
    if (Screen_ForgeOptionSelection* picker = selectionScreen.get()) picker->DeactivateFormOtherScreen();
    WeaponController* weapon = EditedWeapon();
    switch (mode) {
        // This mode changes no weapon itself: the choice is handed to SpecialCallback, if one is
        // set.
        case Mode::Weapon:
            if (SpecialCallback) SpecialCallback(dynamic_cast<WeaponController*>(item));
            break;
        case Mode::Levelup:
            if (auto* growth = dynamic_cast<ForgeLevelup_Data*>(item); growth && weapon)
                weapon->setLevelup(*growth);
            else eng::log_warning(game_object().name() + ": no growth or no weapon to give it to");
            break;
        case Mode::Bullet:
            if (auto* form = dynamic_cast<ForgeBullet_Data*>(item); form && weapon)
                weapon->setBullet(*form);
            else eng::log_warning(game_object().name() + ": no form or no weapon to give it to");
            break;
    }
    ForgeEditorHooks* editor = parent_screen();
    if (editor) editor->ActivateFromOtherScreen(game_object().name());
    // The parent is looked up again because the call before it runs editor code, after which the
    // old pointer may no longer hold. Only a change of form goes on to this step.
    if (mode == Mode::Bullet && (editor = parent_screen())) editor->DefinitiveButtonDefault();
    setting_value_ = false;
    // Forced, because initialized_ is already true and a plain call would return at once. Picking
    // id 7 clears the old part, finds 7 and redraws the button.
    Setup(true, id);
}

// The weapon, the selected part and the button stay as they were; the editor gets this selector's
// object name, as it does after a choice.
void WeaponBulletSelector::SelectionScreenCancelledCallback() {
    if (setting_value_) return;
    if (Screen_ForgeOptionSelection* picker = selectionScreen.get()) picker->DeactivateFormOtherScreen();
    if (ForgeEditorHooks* editor = parent_screen()) editor->ActivateFromOtherScreen(game_object().name());
}

}  // namespace vexlo
