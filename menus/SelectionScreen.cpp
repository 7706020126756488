/*
 * Builds a grid of buttons for the elements a derived screen supplies, tracks which one is
 * selected and moves the focus on from it. Opening goes through ActivateFromOtherScreen, which
 * replaces the old buttons and then picks a first focus. Clicks and focus events on a grid button
 * both end in Select_Element, which stores the selection, redraws the preview and panel, and
 * decides between staying, the buy button and the continue button. A button's position in
 * grid_entries_ is the index its click handler carries, so the two must stay in step. Leaving
 * hides the screen before the opener's callback runs.
 */
#include "menus/SelectionScreen.h"

#include <cctype>
#include <deque>

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/NetworkLogic.h"
#include "foundations/NumberFormat.h"
#include "interface/DescriptionPanel.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/ButtonGrid.h"
#include "interface/kit/Fillbar.h"
#include "presentation/SoundManager.h"

namespace vexlo {

SelectionScreen::SelectionScreen() = default;
// A copy takes the icons and the last button name. Callbacks, selection, grid entries and object
// handles start empty, and awake looks the handles up below the copy's own object.
SelectionScreen::SelectionScreen(const SelectionScreen& o)
    : eng::Component(o),
      lock_icon(o.lock_icon),
      coming_soon_icon(o.coming_soon_icon),
      last_button_name(o.last_button_name) {}
SelectionScreen::~SelectionScreen() = default;

bool SelectionScreen::is_coming_soon(const IChallengeLockableElement& e) {
    // This depends on DebugMode, whereas locks and purchases are bypassed by
    // GetDebugOverrideInput; the two switches are separate, so the override alone does not lift a
    // coming-soon state.
    return e.ComingSoon() && !GameLogic::process.DebugMode;
}

float SelectionScreen::ContentHeight(float width, float cell_x, float cell_y, float spacing_x, float spacing_y,
                                     int pad_left, int pad_right, int pad_top, int pad_bottom, int n) {
    return ButtonGrid::ContentHeight(width, cell_x, cell_y, spacing_x, spacing_y, pad_left, pad_right, pad_top, pad_bottom, n);
}

// ---- Life cycle ----------------------------------------------------------------------

void SelectionScreen::awake() {
    actions_.Create();
    eng::Ref<SelectionScreen> self(this);
    // The handler holds a handle instead of a bare this, so a cancel that arrives after the screen
    // is gone does nothing. The activity check makes a hidden screen ignore it too.
    actions_.OnCancel([self] {
        if (SelectionScreen* s = self.get(); s && s->game_object().active_in_hierarchy()) s->OnGeneralBackPressed();
    });

    eng::GameObject& me = game_object();
    auto find = [&me](const char* name) { return ExtensionMethods::FindChildByNameRecursive(&me, name); };
    eng::GameObject* grid = find("xButtonGrid");
    grid_ = grid ? grid->get_component<eng::ui::GridLayoutGroup>() : nullptr;
    eng::GameObject* panel = find("Description Panel");
    panel_ = panel ? panel->get_component<DescriptionPanel>() : nullptr;
    // The buy button is searched for inside the panel, so a screen without a panel has no buy
    // button either.
    buy_button_ = panel ? ExtensionMethods::FindChildByNameRecursive(panel, "xBuyButton") : nullptr;
    continue_button_ = find("Start Button");
    template_button_ = find("xGridButton");
    screen_title_ = find("xScreenTitle");
    if (!grid_) eng::log_error(me.name() + ": no grid \"xButtonGrid\"");
    if (!panel_) eng::log_error(me.name() + ": no \"Description Panel\"");
    // The template is switched off so that it does not appear as an entry itself; its clones are
    // switched on one by one after their setup.
    if (eng::GameObject* t = template_button_.get()) t->set_active(false);
    else eng::log_error(me.name() + ": no button template \"xGridButton\"");
    ButtonClicks::Call(buy_button_.get(), *this, &SelectionScreen::OnBuyPressed);
    ButtonClicks::Call(continue_button_.get(), *this, &SelectionScreen::OnScreenContinuePressed);
    ButtonClicks::Call(find("Back Button"), *this, &SelectionScreen::OnScreenBackPressed);
}

void SelectionScreen::on_enable() { actions_.Enable(); }

void SelectionScreen::on_disable() {
    actions_.Disable();
    // OnGeneralBackPressed reads the Selected flag of the continue and buy buttons. A flag left
    // over from the last visit would send the first back press to the grid instead of out of the
    // screen.
    for (ButtonBehaviour* b : game_object().get_components_in_children<ButtonBehaviour>(true)) b->SetSelected(false);
}

void SelectionScreen::on_destroy() { actions_.Release(); }

// ---- Opening ---------------------------------------------------------------------------

void SelectionScreen::ActivateFromOtherScreen(const std::string& button_to_select) {
    game_object().set_active(true);
    std::deque<IChallengeLockableElement*> queue;
    // Null elements are dropped before numbering, so button indexes have no gaps: for A, null, B
    // the grid gets A at 0 and B at 1.
    for (IChallengeLockableElement* c : get_items_for_button_assignment())
        if (c) queue.push_back(c);
    for (GridEntry& e : grid_entries_)
        if (eng::ui::Button* b = e.button.get()) {
            // Detaching takes the old button out of the grid and out of name searches below this
            // screen, whenever its destruction takes effect. The new buttons reuse the same names,
            // so an old "xButton(000)" could otherwise be found in place of the new one.
            b->game_object().transform().set_parent(nullptr, false);
            NetworkLogic::MyDestroy(eng::Ref<eng::GameObject>(&b->game_object()));
        }
    grid_entries_.clear();
    eng::GameObject* tmpl = template_button_.get();
    eng::ui::GridLayoutGroup* grid = grid_.get();
    for (int index = 0; !queue.empty() && tmpl && grid; ++index) {
        IChallengeLockableElement* element = queue.front();
        queue.pop_front();
        eng::GameObject* go = eng::instantiate(*tmpl, &grid->game_object());
        go->set_name("xButton(" + NumberFormat::Format(index, "000") + ")");
        auto* button = go->get_component<eng::ui::Button>();
        if (!button) {
            eng::log_error(game_object().name() + ": the grid button template has no Button");
            eng::destroy(go);
            break;
        }
        // Each pass adds one entry or ends the loop, which keeps the entry's position equal to
        // index. It is added before setup_button, so an overridden update_button can already find
        // it through button_of.
        grid_entries_.push_back({button, element});
        setup_button(index, *button, element);
        go->set_active(true);
    }
    RefreshScrollViewSize();

    // A successful focus by name ends the opening here, without the preselection or the
    // first-element fallback. An empty or unknown name falls through to them.
    if (!button_to_select.empty() && GameObjectExtensions::Select(game_object(), button_to_select)) return;
    if (IChallengeLockableElement* pre = perform_special_selection_after_activation()) {
        // A preselection is shown with the focus on its grid button, while the fallback below uses
        // Select_Element and may move on to the buy or continue button.
        select_without_activating_next_step(pre);
        return;
    }
    if (!grid_entries_.empty()) {
        Select_Element(grid_entries_.front().element.get());
        return;
    }
    // Nothing to show: no selection, and the focus on the way back.
    selected_ = ElementRef();
    // With selected_ cleared first, the refresh blanks the preview, passes nullptr to the panel
    // and disables the continue button.
    Refresh_Selection_Changed();
    if (!GameObjectExtensions::Select(game_object(), "Back Button")) eng::log_warning(game_object().name() + ": nothing to show");
}

void SelectionScreen::DeactivateFormOtherScreen() { game_object().set_active(false); }

void SelectionScreen::setup_button(int index, eng::ui::Button& button, IChallengeLockableElement* element) {
    eng::Ref<SelectionScreen> self(this);
    // The click carries the position, since OnButtonPressed also has to toggle the other buttons;
    // the focus handler below carries the element.
    button.on_click.subscribe([self, index] {
        if (SelectionScreen* s = self.get()) s->OnButtonPressed(index);
    });
    if (ButtonBehaviour* bb = button.game_object().get_component<ButtonBehaviour>()) {
        // Clearing has to come before the subscription, or it would remove the handler added just
        // below.
        bb->ClearHandlers();
        ElementRef el(element);
        eng::Ref<eng::GameObject> go(&button.game_object());
        bb->Select.subscribe([self, el, go](eng::ui::NavigationEventData&) {
            SelectionScreen* s = self.get();
            if (!s) return;
            s->Select_Element(el.get());
            // The button is taken from its handle after the selection, because Select_Element can
            // run the opener's CompletedCallback, which may do anything to the grid.
            if (eng::GameObject* g = go.get()) ButtonGrid::KeepInView(*g);
        });
    }
    update_button(button, element);
}

void SelectionScreen::RefreshScrollViewSize() {
    if (eng::ui::GridLayoutGroup* grid = grid_.get()) ButtonGrid::FitScrollContent(*grid, static_cast<int>(grid_entries_.size()));
}

// ---- Selection -------------------------------------------------------------------------

eng::ui::Button* SelectionScreen::button_of(const IChallengeLockableElement* element) const {
    // Without this check a null argument would match the first entry whose own element handle
    // yields nullptr, and return an unrelated button.
    if (!element) return nullptr;
    for (const GridEntry& e : grid_entries_)
        if (e.element.get() == element) return e.button.get();
    return nullptr;
}

DescriptionPanel* SelectionScreen::description_panel() const { return panel_.get(); }

eng::GameObject* SelectionScreen::continue_button() const { return continue_button_.get(); }
eng::GameObject* SelectionScreen::buy_button() const { return buy_button_.get(); }

void SelectionScreen::focus(eng::GameObject* go) {
    if (!go) return;
    if (eng::ui::EventSystem* es = eng::ui::EventSystem::current()) es->set_selected(go);
}

void SelectionScreen::OnButtonPressed(int index) {
    // The buttons act as a radio group: with index 2 of 4, button 2 is toggled on and 0, 1 and 3
    // off. An index outside the grid toggles all off and leaves the selection unchanged.
    for (size_t i = 0; i < grid_entries_.size(); ++i)
        if (eng::ui::Button* b = grid_entries_[i].button.get())
            if (auto* bb = b->game_object().get_component<ButtonBehaviour>())
                bb->SetToggled(static_cast<int>(i) == index);
    if (index >= 0 && static_cast<size_t>(index) < grid_entries_.size())
        if (IChallengeLockableElement* e = grid_entries_[static_cast<size_t>(index)].element.get()) Select_Element(e);
}

void SelectionScreen::select_without_activating_next_step(IChallengeLockableElement* element) {
    // The old button is untoggled before the new one is toggled. When the same element is selected
    // twice both are one button, and the reverse order would leave it off.
    eng::ui::Button* button = button_of(element);
    // A remembered element the grid no longer shows has no button to untoggle.
    if (eng::ui::Button* last = button_of(last_selected_.get()))
        if (auto* bb = last->game_object().get_component<ButtonBehaviour>()) bb->SetToggled(false);
    if (button)
        if (auto* bb = button->game_object().get_component<ButtonBehaviour>()) bb->SetToggled(true);
    last_selected_ = element;
    if (button) {
        focus(&button->game_object());
        // This name is where select_last_button returns to. An element without a button leaves the
        // earlier name in place, yet still becomes the selection below.
        last_button_name = button->game_object().name();
    }
    selected_ = element;
    Refresh_Selection_Changed();
}

void SelectionScreen::Select_Element(IChallengeLockableElement* element) {
    select_without_activating_next_step(element);
    IChallengeLockableElement* e = selected_.get();
    if (!e) return;
    // The debug override skips the locked, coming-soon and purchase checks together and goes
    // straight to the continue step.
    if (!GameLogic::GetDebugOverrideInput()) {
        if (is_coming_soon(*e) || e->is_locked()) return;
        if (!e->is_purchased()) {
            DescriptionPanel* panel = panel_.get();
            // The buzzer sounds when no purchase can follow: the screen does not sell, the panel
            // forbids it or there is no buy button. The focus then stays on the grid button.
            if (!BuyAllowed() || (panel && panel->DisallowPurchase) || !buy_button_) SoundManager::PlayBuzzer();
            else focus(buy_button_.get());
            return;
        }
    }
    // On a screen without a continue button, selecting an available element completes the choice
    // at once. The screen is not hidden here, so that is left to the callback.
    if (eng::GameObject* c = continue_button_.get()) focus(c);
    else if (CompletedCallback) CompletedCallback(e);
}

void SelectionScreen::Refresh_Selection_Changed() {
    IChallengeLockableElement* e = selected_element();
    // The null test comes first because the later terms dereference e; below, hidden being false
    // therefore guarantees an element.
    const bool hidden = !e || (!GameLogic::GetDebugOverrideInput() && (e->is_locked() || is_coming_soon(*e)));
    if (eng::GameObject* preview = ExtensionMethods::FindChildByNameRecursive(&game_object(), "xSelectedElementPreview");
        preview && preview->transform().child_count() > 0) {
        // The preview is found by position: the first child holds the image, an optional second
        // one the name. The name is updated only if the image exists.
        eng::GameObject& first = preview->transform().child_object(0);
        auto* image = first.get_component_in_children<eng::ui::Image>(true);
        eng::ui::Text* text = preview->transform().child_count() > 1
                                  ? preview->transform().child_object(1).get_component_in_children<eng::ui::Text>(true)
                                  : nullptr;
        if (image) {
            image->set_enabled(!hidden);
            if (!hidden) image->sprite = e->ElementIcon();
            if (text) text->set_text(hidden ? std::string() : GetNameForPreview(*e));
        }
    }
    set_selection_to_description_panel();
    if (eng::ui::Button* b = button_of(selected_.get())) ButtonGrid::KeepInView(b->game_object());
    if (eng::GameObject* c = continue_button_.get()) {
        if (auto* b = c->get_component<eng::ui::Button>()) b->set_interactable(!hidden);
        // The colour is refreshed after the interactable state has changed, so that it can reflect
        // the new state.
        if (auto* bb = c->get_component<ButtonBehaviour>()) bb->update_color();
    }
}

void SelectionScreen::set_selection_to_description_panel() {
    DescriptionPanel* panel = panel_.get();
    if (!panel) return;
    panel->SetChallengeLockableElement(selected_element());
    eng::Ref<SelectionScreen> self(this);
    // Assignment replaces the previous callback, so repeated refreshes do not add up to several
    // purchases per press.
    panel->BuyPressedCallback = [self] {
        if (SelectionScreen* s = self.get()) s->OnBuyPressed();
    };
}

void SelectionScreen::update_button(eng::ui::Button& button, IChallengeLockableElement* element) {
    button.set_enabled(true);
    IChallengeLockableElement* e = element;
    if (eng::ui::Text* t = first_text(button.game_object())) t->set_text(e ? e->ElementName() : std::string("None"));
    eng::GameObject* icon = nullptr;
    for (size_t i = 0; i < button.game_object().transform().child_count(); ++i)
        if (button.game_object().transform().child_object(i).name() == "xIcon")
            icon = &button.game_object().transform().child_object(i);
    auto* image = icon ? icon->get_component<eng::ui::Image>() : nullptr;
    // A null element still gets the text "None" above, but its icon stays as it was.
    if (!image || !e) return;
    // Coming soon wins over locked: an element with both shows the coming-soon icon. The debug
    // override reveals the real icon of a locked element, but not of a coming-soon one.
    if (is_coming_soon(*e)) image->sprite = coming_soon_icon;
    else if (e->is_locked() && !GameLogic::GetDebugOverrideInput()) image->sprite = lock_icon;
    else image->sprite = e->ElementIcon();
    image->preserve_aspect = true;
}

eng::ui::Text* SelectionScreen::first_text(eng::GameObject& go) { return go.get_component_in_children<eng::ui::Text>(true); }

eng::GameObject* SelectionScreen::child(eng::GameObject& go, const char* name) {
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == name) return &go.transform().child_object(i);
    return nullptr;
}

void SelectionScreen::show_child(eng::GameObject& go, const char* name, bool on) {
    if (eng::GameObject* c = child(go, name)) c->set_active(on);
}

SelectionScreen::ButtonState SelectionScreen::show_button_state(eng::GameObject& button,
                                                                const IChallengeLockableElement& e) const {
    // The tests run in order of precedence and the first match wins, so an element that is both
    // locked and purchasable shows "xLocked" and no cost.
    ButtonState state = ButtonState::Owned;
    if (is_coming_soon(e)) state = ButtonState::ComingSoon;
    else if (e.is_locked()) state = ButtonState::Locked;
    else if (e.is_purchasable()) state = ButtonState::ForSale;
    if (eng::GameObject* soon = child(button, "xComingSoon")) {
        soon->set_active(state == ButtonState::ComingSoon);
        if (state == ButtonState::ComingSoon)
            if (auto* i = soon->get_component<eng::ui::Image>()) i->sprite = coming_soon_icon;
    }
    show_child(button, "xLocked", state == ButtonState::Locked);
    show_child(button, "xPurchase", state == ButtonState::ForSale);
    show_child(button, "xCost", state == ButtonState::ForSale);
    return state;
}

bool SelectionScreen::may_choose(const IChallengeLockableElement& e) {
    const bool owned = !e.is_locked() && !is_coming_soon(e) && e.is_purchased();
    return owned || GameLogic::GetDebugOverrideInput();
}

bool SelectionScreen::listed_in_this_mode(bool debug_only) { return !debug_only || GameLogic::process.DebugMode; }

bool SelectionScreen::name_before(const std::string& a, const std::string& b) {
    auto lower = [](std::string s) {
        // The cast to unsigned char is required, as tolower is undefined for negative values other
        // than EOF, which bytes above 127 can give as plain char.
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string la = lower(a), lb = lower(b);
    // "alpha" sorts before "Beta", which plain byte order would reverse. "Hero" and "hero" are
    // equal in lower case, so their bytes decide and "Hero" comes first, keeping the order
    // definite.
    return la != lb ? la < lb : a < b;
}

void SelectionScreen::log_missing_beside(const char* type_name) const {
    eng::log_error(game_object().name() + ": no " + type_name + " beside it");
}

eng::GameObject* SelectionScreen::grand_parent() const {
    eng::GameObject* p = game_object().parent();
    return p ? p->parent() : nullptr;
}

// ---- Back, continue, purchase ------------------------------------------------------------

void SelectionScreen::OnGeneralBackPressed() {
    auto focused = [](eng::GameObject* go) {
        auto* bb = go ? go->get_component<ButtonBehaviour>() : nullptr;
        return bb && bb->Selected();
    };
    // Back works in two steps: from the continue or buy button it returns to the last grid button,
    // and from elsewhere it leaves the screen.
    if (focused(continue_button_.get()) || focused(buy_button_.get())) select_last_button();
    else OnScreenBackPressed();
}

void SelectionScreen::select_last_button() {
    GameObjectExtensions::Select(game_object(), last_button_name);
    SoundManager::PlayBack();
}

void SelectionScreen::OnScreenBackPressed() {
    SoundManager::PlayBack();
    // Hiding and disabling come before the callback, so if the opener reopens this screen from
    // there, nothing afterwards undoes it.
    game_object().set_active(false);
    actions_.Disable();
    if (CancelledCallback) CancelledCallback();
}

void SelectionScreen::OnScreenContinuePressed() {
    game_object().set_active(false);
    actions_.Disable();
    // The same order as in OnScreenBackPressed applies. The callback receives nullptr when nothing
    // is selected.
    if (CompletedCallback) CompletedCallback(selected_element());
}

void SelectionScreen::OnBuyPressed() {
    IChallengeLockableElement* e = selected_element();
    // A screen that may not sell refuses before any gold moves.
    if (!e || !BuyAllowed() || !e->process_purchase()) {
        SoundManager::PlayBuzzer();
        return;
    }
    OnBuyCompleted(e);
}

void SelectionScreen::OnBuyCompleted(IChallengeLockableElement* item) {
    select_without_activating_next_step(item);
    Refresh_Selection_Changed();
    eng::GameObject* c = continue_button_.get();
    // Reopening rebuilds the buttons so that they show the new ownership, and naming the continue
    // button puts the focus there. Without one the empty name leads to the preselection or the
    // first element.
    ActivateFromOtherScreen(c ? c->name() : std::string());
}

}  // namespace vexlo
