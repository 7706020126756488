/*
 * Supplies the SelectionScreen grid with parts from two sources: forms and growths come from
 * DataBase, weapons from the objects GameLogic holds, and each list is filtered and sorted here.
 * The mode picks the list and the title, and the archetype narrows forms and growths, so both must
 * be set before the screen is opened. The base class does the general drawing, sizing and
 * continuing; the overrides call it and add the title, the damage-type frame, some extra scroll
 * room and the check that a part may be picked.
 */
#include "forge/Screen_ForgeOptionSelection.h"

#include <algorithm>
#include <cctype>

#include "actors/ForgeBullet_Data.h"
#include "actors/ForgeLevelup_Data.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "foundations/DataBase.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "interface/GUILogic.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_ForgeOptionSelection);

namespace {

// A small whole number from a scene field; anything else keeps the default, logged.
template <class E>
void read_small_enum(E& v, const nlohmann::json& j, int lo, int hi, const char* field) {
    // The range is checked on the int before the cast, so a number outside it never reaches the
    // enum. With lo 0 and hi 2, a 3, a 1.5 or a quoted "1" ends in the warning, and v keeps the
    // value it had.
    if (j.is_number_integer() && j.get<int>() >= lo && j.get<int>() <= hi) {
        v = static_cast<E>(j.get<int>());
        return;
    }
    eng::log_warning(std::string("Screen_ForgeOptionSelection.") + field + ": expected a number from " +
                     std::to_string(lo) + " to " + std::to_string(hi) + ", read " + j.dump());
}

// Text order that ignores case, then the bytes.
bool name_before(const std::string& a, const std::string& b) {
    auto lower = [](std::string s) {
        // The cast to unsigned char is needed: a byte of a non-ASCII letter can be negative as a
        // plain char, and std::tolower is undefined for such values.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string la = lower(a), lb = lower(b);
    // The bytes only break ties. "Axe" and "axe" are equal in lower case, so "Axe" comes first
    // because 'A' (65) is below 'a' (97); names that differ in lower case never get that far.
    return la != lb ? la < lb : a < b;
}

// Not coming soon first (the flag as set), then priority, then name.
template <class T>
void sort_parts(std::vector<std::shared_ptr<T>>& parts) {
    // The comparison dereferences both parts, so callers must drop null entries first. A finished
    // part with priority 5 still precedes a coming-soon part with priority 1, and parts equal in
    // all three keys keep their database order.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) {
        if (a->coming_soon != b->coming_soon) return !a->coming_soon;
        if (a->priority != b->priority) return a->priority < b->priority;
        return name_before(a->name, b->name);
    });
}

// Looks only one level down, so an object of the same name deeper in the hierarchy is not taken.
// The first match wins; null when there is none.
eng::GameObject* direct_child(eng::GameObject& go, const std::string& name) {
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == name) return &go.transform().child_object(i);
    return nullptr;
}

}  // namespace

void Screen_ForgeOptionSelection::describe(eng::Fields<Screen_ForgeOptionSelection>& f) {
    f.add("lock_icon", &Screen_ForgeOptionSelection::lock_icon)
        .add("coming_soon_icon", &Screen_ForgeOptionSelection::coming_soon_icon)
        .custom(
            "bullet_type",
            [](Screen_ForgeOptionSelection& s, const nlohmann::json& j) { read_small_enum(s.bullet_type, j, 0, 7, "bullet_type"); },
            [](const Screen_ForgeOptionSelection& s) { return nlohmann::json(static_cast<int>(s.bullet_type)); })
        .custom(
            "mode", [](Screen_ForgeOptionSelection& s, const nlohmann::json& j) { read_small_enum(s.mode, j, 0, 2, "mode"); },
            [](const Screen_ForgeOptionSelection& s) { return nlohmann::json(static_cast<int>(s.mode)); })
        .add("default_item_id", &Screen_ForgeOptionSelection::default_item_id)
        .add("slot_weapon_normal", &Screen_ForgeOptionSelection::slot_weapon_normal)
        .add("slot_weapon_physical", &Screen_ForgeOptionSelection::slot_weapon_physical)
        .add("slot_weapon_magic", &Screen_ForgeOptionSelection::slot_weapon_magic)
        .add("slot_weapon_hybrid", &Screen_ForgeOptionSelection::slot_weapon_hybrid);
}

// Forms are tested with HasAllFlags and growths with HasAnyFlag, so the two lists can follow
// different rules when an archetype combines several flags.
std::vector<std::shared_ptr<ForgeBullet_Data>> Screen_ForgeOptionSelection::Forms(ForgeWeaponType archetype) {
    std::vector<std::shared_ptr<ForgeBullet_Data>> out;
    // Null entries are skipped here because sort_parts would dereference them. Debug-only forms
    // are listed only in debug mode.
    for (const auto& b : DataBase::Instance().bullets)
        if (b && HasAllFlags(b->type, archetype) && (!b->debug_only || GameLogic::process.DebugMode)) out.push_back(b);
    sort_parts(out);
    return out;
}

std::vector<std::shared_ptr<ForgeLevelup_Data>> Screen_ForgeOptionSelection::Growths(ForgeWeaponType archetype) {
    std::vector<std::shared_ptr<ForgeLevelup_Data>> out;
    for (const auto& g : DataBase::Instance().bulletLevelup)
        if (g && HasAnyFlag(g->bulletTypeAllowed, archetype) && (!g->debug_only || GameLogic::process.DebugMode))
            out.push_back(g);
    sort_parts(out);
    return out;
}

// Takes no archetype: the weapon list is the same for every bullet_type. The pointers refer to
// components owned by their game objects, so use the list at once rather than keep it.
std::vector<WeaponController*> Screen_ForgeOptionSelection::Weapons() {
    std::vector<WeaponController*> out;
    // A missing GameLogic, an empty handle or an object without a WeaponController adds no entry,
    // so the result may be empty but holds no null.
    if (GameLogic* g = GameLogic::Instance.get())
        for (const auto& o : g->weaponObjects)
            if (eng::GameObject* go = o.get())
                if (auto* w = go->get_component<WeaponController>(); w && (!w->DebugOnly() || GameLogic::process.DebugMode))
                    out.push_back(w);
    // Weapons are ordered by id alone, unlike forms and growths; equal ids keep their order in
    // weaponObjects.
    std::stable_sort(out.begin(), out.end(), [](const WeaponController* a, const WeaponController* b) {
        return a->unique_id < b->unique_id;
    });
    return out;
}

std::pair<const char*, const char*> Screen_ForgeOptionSelection::TitleOf(ForgeOptionMode mode) {
    switch (mode) {
        case ForgeOptionMode::Levelup: return {"forge_chooseclass", "Choose the weapon class"};
        case ForgeOptionMode::Weapon: return {"forge_chooseweapon", "Choose the Weapon"};
        default: return {"forge_chooseform", "Choose the Form"};
    }
}

// Only pointers are gathered, so one sprite is copied instead of four. The four are set together
// from a single source, or the function has already returned an empty sprite, so the switch never
// dereferences null.
eng::Sprite Screen_ForgeOptionSelection::FrameOf(DamageType type, const Screen_ForgeOptionSelection* fallback) {
    const GUILogic* gui = GUILogic::Instance.get();
    const eng::Sprite *normal = nullptr, *physical = nullptr, *magic = nullptr, *hybrid = nullptr;
    if (gui) {
        normal = &gui->slot_weapon_normal;
        physical = &gui->slot_weapon_physical;
        magic = &gui->slot_weapon_magic;
        hybrid = &gui->slot_weapon_hybrid;
    } else if (fallback) {
        normal = &fallback->slot_weapon_normal;
        physical = &fallback->slot_weapon_physical;
        magic = &fallback->slot_weapon_magic;
        hybrid = &fallback->slot_weapon_hybrid;
    } else {
        return {};
    }
    switch (type) {
        case DamageType::Physical: return *physical;
        case DamageType::Magical: return *magic;
        case DamageType::Hybrid: return *hybrid;
        default: return *normal;
    }
}

std::vector<IChallengeLockableElement*> Screen_ForgeOptionSelection::get_items_for_button_assignment() {
    // Forms and growths live in the design registry for the whole process.
    std::vector<IChallengeLockableElement*> out;
    // Forms and Growths return temporary lists of shared pointers that end with their loop. The
    // raw pointers stay valid only because the registry holds its own references.
    switch (mode) {
        case ForgeOptionMode::Bullet:
            for (const auto& b : Forms(bullet_type)) out.push_back(b.get());
            break;
        case ForgeOptionMode::Levelup:
            for (const auto& g : Growths(bullet_type)) out.push_back(g.get());
            break;
        case ForgeOptionMode::Weapon:
            for (WeaponController* w : Weapons()) out.push_back(w);
            break;
    }
    return out;
}

IChallengeLockableElement* Screen_ForgeOptionSelection::perform_special_selection_after_activation() {
    // An entry's handle may be empty, hence the check before its id is read. The result is null
    // when the default item was filtered out of the list.
    for (const GridEntry& e : all_buttons())
        if (IChallengeLockableElement* el = e.element.get(); el && el->ElementID() == default_item_id) return el;
    return nullptr;
}

// The title is set at each opening, since the same picker can be opened with another mode the next
// time. It stays unchanged when the title object or its text is missing.
void Screen_ForgeOptionSelection::ActivateFromOtherScreen(const std::string& button_to_select) {
    SelectionScreen::ActivateFromOtherScreen(button_to_select);
    if (eng::GameObject* t = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xScreenTitle"))
        if (auto* text = t->get_component<eng::ui::Text>()) {
            const auto [key, def] = TitleOf(mode);
            text->set_text(LocalizationHelper::GetLocalization(key, def));
        }
}

void Screen_ForgeOptionSelection::update_button(eng::ui::Button& button, IChallengeLockableElement* e) {
    SelectionScreen::update_button(button, e);
    eng::GameObject* back = direct_child(button.game_object(), "xBack");
    if (!back) return;
    auto* image = back->get_component<eng::ui::Image>();
    const auto* form = dynamic_cast<const ForgeBullet_Data*>(e);
    // Only forms have a damage type, so growths and weapons get no frame. A locked form gets one
    // only while the debug override is held; an unbought but unlocked form does get one, although
    // it can't be picked.
    const bool shown = e && form && !is_coming_soon(*e) && !(e->is_locked() && !GameLogic::GetDebugOverrideInput());
    if (shown) {
        back->set_active(true);
        if (image) {
            image->set_enabled(true);
            image->sprite = FrameOf(form->damageType, this);
        }
    } else if (image) {
        // Both branches set the image's state, so a button updated again with another element
        // doesn't keep the previous frame.
        image->set_enabled(false);
    }
}

// The base must size the content first, because the extra room is added to its current height: 400
// becomes 420.
void Screen_ForgeOptionSelection::RefreshScrollViewSize() {
    SelectionScreen::RefreshScrollViewSize();
    eng::GameObject* grid = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xButtonGrid");
    eng::ui::ScrollRect* scroll = nullptr;
    // Climbs from the grid's parent to the nearest ScrollRect, and ends with null at the root or
    // when there is no grid.
    for (eng::GameObject* g = grid ? grid->parent() : nullptr; g && !scroll; g = g->parent())
        scroll = g->get_component<eng::ui::ScrollRect>();
    eng::ui::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    // Room below the last row for the buttons' frames.
    if (content) content->set_size_with_current_anchors(eng::ui::RectTransform::Axis::Vertical, content->size().y + 20.0f);
}

// The debug override is tested first and lets even locked or coming-soon parts through.
bool Screen_ForgeOptionSelection::Pickable(const IChallengeLockableElement& e) {
    if (GameLogic::GetDebugOverrideInput()) return true;
    return !is_coming_soon(e) && !e.is_locked() && e.is_purchased();
}

void Screen_ForgeOptionSelection::OnScreenContinuePressed() {
    // The continue button stays usable on an unbought part, which is shown but not sold.
    if (const IChallengeLockableElement* e = selected_element(); !e || !Pickable(*e)) {
        // Having no selection is treated like a part that can't be picked: the buzzer sounds and
        // the base is not called, so the choice doesn't go through.
        SoundManager::PlayBuzzer();
        return;
    }
    SelectionScreen::OnScreenContinuePressed();
}

void Screen_ForgeOptionSelection::OnBuyCompleted(IChallengeLockableElement*) {
    // Never reached: the base refuses a purchase before any gold moves.
    eng::log_error("Screen_ForgeOptionSelection: nothing is sold in the forge's picker");
}

}  // namespace vexlo
