/*
 * Shows the game's weapons and classes in two button grids that share one description panel. awake
 * finds the grids and subscribes clicks by position; each ActivateFromOtherScreen gathers the
 * elements, filters and sorts them in Ordered, and lets fill assign them to buttons in weapons_
 * and classes_. Focus and clicks both end in Select_Element, which fills the panel. An entry and
 * what it displays can differ: shown_element swaps certain weapons for a base design, while the
 * lists and button lookups keep using the entry itself.
 */
#include "menus/Screen_Vexlopedia.h"

#include <algorithm>

#include "actors/WeaponController.h"
#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "interface/DescriptionPanel.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/ButtonGrid.h"
#include "interface/kit/Fillbar.h"
#include "menus/TitleScreenLogic.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_Vexlopedia);

void Screen_Vexlopedia::describe(eng::Fields<Screen_Vexlopedia>& f) { f.add("lock_icon", &Screen_Vexlopedia::lock_icon); }

Screen_Vexlopedia::Screen_Vexlopedia() = default;
Screen_Vexlopedia::Screen_Vexlopedia(const Screen_Vexlopedia& o) : eng::ComponentOf<Screen_Vexlopedia>(o), lock_icon(o.lock_icon) {}
Screen_Vexlopedia::~Screen_Vexlopedia() = default;

// Returns the element whose name, icon and description stand for an entry. Classes and ordinary
// weapons stand for themselves, and null gives null.
IChallengeLockableElement* Screen_Vexlopedia::shown_element(IChallengeLockableElement* entry) {
    auto* weapon = dynamic_cast<WeaponController*>(entry);
    if (!weapon || weapon->unique_id < 15 || weapon->unique_id > 17) return entry;
    // A forge archetype shows its base design; without one there is nothing to show.
    GameLogic* g = GameLogic::Instance.get();
    // Ids 15 to 17 map to places 0 to 2 of baseForgeWeaponObjects, so id 16 takes the second
    // design. The result is null if GameLogic is absent, the list is too short, or the object
    // there is missing or has no WeaponController.
    const auto index = static_cast<size_t>(weapon->unique_id - 15);
    eng::GameObject* base = g && index < g->baseForgeWeaponObjects.size() ? g->baseForgeWeaponObjects[index].get() : nullptr;
    return base ? base->get_component<WeaponController>() : nullptr;
}

// Leaves out null elements, debug-only ones outside debug mode, and those for which shown_element
// finds nothing, so that no button is spent on an entry it could not draw.
std::vector<IChallengeLockableElement*> Screen_Vexlopedia::Ordered(const std::vector<IChallengeLockableElement*>& source) {
    std::vector<IChallengeLockableElement*> out;
    for (IChallengeLockableElement* e : source)
        if (e && (!e->DebugOnly() || GameLogic::process.DebugMode) && shown_element(e)) out.push_back(e);
    // Locked entries come first, and the stable sort keeps the source order within each group:
    // open A, locked B, open C, locked D becomes B, D, A, C.
    std::stable_sort(out.begin(), out.end(), [](const IChallengeLockableElement* a, const IChallengeLockableElement* b) {
        return a->is_locked() && !b->is_locked();
    });
    return out;
}

// ---- Life cycle ----------------------------------------------------------------------

void Screen_Vexlopedia::awake() {
    actions_.Create();
    eng::Ref<Screen_Vexlopedia> self(this);
    actions_.OnCancel([self] {
        // The cancel action can fire while another screen is up, so it counts only when this one
        // is active.
        if (Screen_Vexlopedia* s = self.get(); s && s->game_object().active_in_hierarchy()) s->OnToTitlePressed();
    });
    eng::GameObject& me = game_object();
    panel_weapons_ = ExtensionMethods::FindChildByNameRecursive(&me, "xWeaponButtonGrid");
    panel_classes_ = ExtensionMethods::FindChildByNameRecursive(&me, "xClassButtonGrid");
    if (!panel_weapons_) eng::log_error(me.name() + ": no \"xWeaponButtonGrid\"");
    if (!panel_classes_) eng::log_error(me.name() + ": no \"xClassButtonGrid\"");
    if (eng::GameObject* p = ExtensionMethods::FindChildByNameRecursive(&me, "Description Panel"))
        panel_ = p->get_component<DescriptionPanel>();
    if (!panel_) eng::log_error(me.name() + ": no \"Description Panel\"");
    ButtonClicks::Call(ExtensionMethods::FindChildByNameRecursive(&me, "Back Button"), *this, &Screen_Vexlopedia::OnToTitlePressed);
    // Clicks by place in the grid; the entry behind each place changes with every opening.
    for (bool armi : {true, false}) {
        // Numbering restarts for each grid, so a click is identified by the pair of grid and
        // place.
        int index = 0;
        for (eng::GameObject* go : grid_buttons(armi ? panel_weapons_.get() : panel_classes_.get()))
            if (auto* b = go->get_component<eng::ui::Button>()) {
                b->on_click.subscribe([self, armi, index] {
                    if (Screen_Vexlopedia* s = self.get()) s->OnButtonPressed(armi, index);
                });
                ++index;
            }
    }
}

void Screen_Vexlopedia::on_enable() { actions_.Enable(); }

void Screen_Vexlopedia::on_disable() {
    actions_.Disable();
    for (ButtonBehaviour* b : game_object().get_components_in_children<ButtonBehaviour>(true)) {
        b->SetSelected(false);
        // The focus handlers belong to one opening; fill subscribes new ones at the next.
        b->ClearHandlers();
    }
}

void Screen_Vexlopedia::on_destroy() { actions_.Release(); }

// ---- Opening ---------------------------------------------------------------------------

std::vector<eng::GameObject*> Screen_Vexlopedia::grid_buttons(eng::GameObject* grid) {
    // A grid that was not found counts as one without buttons, which spares the callers a null
    // check.
    return grid ? ButtonGrid::Buttons(*grid, "xGridButton") : std::vector<eng::GameObject*>{};
}

void Screen_Vexlopedia::ActivateFromOtherScreen(const std::string& button_to_select) {
    game_object().set_active(true);
    // The focus is set before fill has subscribed this opening's handlers, so it does not choose
    // an entry; the first weapon is selected explicitly further down.
    GameObjectExtensions::Select(game_object(), button_to_select);

    std::vector<IChallengeLockableElement*> weapons, classes;
    if (GameLogic* g = GameLogic::Instance.get())
        for (auto& w : g->weaponObjects)
            if (auto* wc = w ? w->get_component<WeaponController>() : nullptr) weapons.push_back(wc);
    for (const auto& c : GameLogic::profile.game_classes)
        if (c) classes.push_back(c.get());

    fill(panel_weapons_.get(), Ordered(weapons), weapons_);
    // Counted after fill, which hides the spare buttons; grid_buttons then returns only those in
    // use.
    RefreshScrollViewSize(panel_weapons_.get(), static_cast<int>(grid_buttons(panel_weapons_.get()).size()));
    // The opening selection is always the first weapon. Filling the classes afterwards leaves it
    // alone, and with no weapons nothing is selected here.
    if (!weapons_.empty()) Select_Element(weapons_.front().entry.get());
    fill(panel_classes_.get(), Ordered(classes), classes_);
    RefreshScrollViewSize(panel_classes_.get(), static_cast<int>(grid_buttons(panel_classes_.get()).size()));
}

// Pairs the grid's buttons with the entries in order and hides the rest. The list passed as out
// has to be weapons_ or classes_, because update_button looks the button up in those two.
void Screen_Vexlopedia::fill(eng::GameObject* grid, const std::vector<IChallengeLockableElement*>& entries,
                             std::vector<Entry>& out) {
    out.clear();
    size_t next = 0;
    eng::Ref<Screen_Vexlopedia> self(this);
    for (eng::GameObject* go : grid_buttons(grid)) {
        if (next >= entries.size()) {
            go->set_active(false);
            continue;
        }
        IChallengeLockableElement* entry = entries[next++];
        // Recorded before update_button is called below, which would otherwise not find the button
        // and leave it undrawn.
        out.push_back({go->get_component<eng::ui::Button>(), entry});
        if (auto* bb = go->get_component<ButtonBehaviour>()) {
            // Avoids a second handler on the same button if the screen is filled again without
            // having been disabled.
            bb->ClearHandlers();
            // The handler keeps references that are checked on use, since the element or the
            // button may be gone by the time the focus arrives.
            ElementRef ref(entry);
            eng::Ref<eng::GameObject> button(go);
            bb->Select.subscribe([self, ref, button](eng::ui::NavigationEventData&) {
                Screen_Vexlopedia* s = self.get();
                if (!s) return;
                if (IChallengeLockableElement* e = ref.get()) s->Select_Element(e);
                if (eng::GameObject* g = button.get()) ButtonGrid::KeepInView(*g);
            });
        }
        update_button(entry);
    }
}

void Screen_Vexlopedia::RefreshScrollViewSize(eng::GameObject* grid_go, int n) {
    if (auto* grid = grid_go ? grid_go->get_component<eng::ui::GridLayoutGroup>() : nullptr) ButtonGrid::FitScrollContent(*grid, n);
}

// ---- Buttons and selection ---------------------------------------------------------------

eng::ui::Button* Screen_Vexlopedia::button_of(const IChallengeLockableElement* entry) const {
    // Searches both grids by the entry's own pointer. Passing the base design of a swapped weapon
    // would not find that weapon's button.
    for (const auto* list : {&weapons_, &classes_})
        for (const Entry& e : *list)
            if (e.entry.get() == entry) return e.button.get();
    return nullptr;
}

// Draws from two sources: the name and icon come from the shown element, the lock from the entry.
// A weapon with id 16 that is locked thus has the base design's name under the lock icon.
void Screen_Vexlopedia::update_button(IChallengeLockableElement* entry) {
    eng::ui::Button* button = button_of(entry);
    IChallengeLockableElement* shown = shown_element(entry);
    if (!button || !shown) return;
    eng::GameObject& go = button->game_object();
    if (auto* t = go.get_component_in_children<eng::ui::Text>(true)) t->set_text(shown->ElementName());
    eng::GameObject* icon = nullptr;
    // Only direct children are considered, and if several are called "xIcon" the last one is used.
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == "xIcon") icon = &go.transform().child_object(i);
    auto* image = icon ? icon->get_component<eng::ui::Image>() : nullptr;
    if (!image) {
        eng::log_error(go.name() + ": no image \"xIcon\"");
        return;
    }
    image->preserve_aspect = true;
    image->sprite = entry->is_locked() ? lock_icon : shown->ElementIcon();
    button->set_enabled(true);
}

void Screen_Vexlopedia::OnButtonPressed(bool armi, int index) {
    const std::vector<Entry>& list = armi ? weapons_ : classes_;
    std::vector<eng::GameObject*> buttons = grid_buttons(armi ? panel_weapons_.get() : panel_classes_.get());
    ButtonGrid::ToggleOnly(buttons, index, list.size());
    // The place doubles as the list index because fill hands out entries in grid order; a place
    // past the end of the list selects nothing.
    if (index >= 0 && static_cast<size_t>(index) < list.size())
        if (IChallengeLockableElement* e = list[static_cast<size_t>(index)].entry.get()) Select_Element(e);
}

// Fills the panel with the shown element, or with none when there is nothing to show.
void Screen_Vexlopedia::Select_Element(IChallengeLockableElement* entry) {
    IChallengeLockableElement* shown = shown_element(entry);
    if (DescriptionPanel* panel = panel_.get()) {
        panel->SetChallengeLockableElement(shown);
        // Nothing is for sale here, so the panel's buy callback is cleared.
        panel->BuyPressedCallback = nullptr;
    }
    // With the debug override held, selecting a locked element unlocks its challenge. The redraw
    // is given the entry, not the shown element, since the button is registered under the entry.
    if (shown && shown->is_locked() && GameLogic::GetDebugOverrideInput()) {
        ChallengeManager::DebugUnlock(shown->GetLockingChallenge());
        update_button(entry);
    }
}

// Reached from both the back button and the cancel action. There is no confirmation window to
// close first, and no save is requested here.
void Screen_Vexlopedia::OnToTitlePressed() { TitleScreenLogic::CloseToMainMenu(game_object(), TypeName); }

}  // namespace vexlo
