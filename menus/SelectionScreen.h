#pragma once
// The base of the menu screens that show game elements as a grid of buttons: the
// grid (rebuilt from the inactive template "xGridButton" on every opening, buttons
// named "xButton(000)"), the selection with its preview and description panel, the
// panel's buy button, the optional continue button "Start Button" and the back
// handling. A focus move onto a grid button only previews; a press moves on to the
// buy or continue button.
//
// Elements are components of templates (heroes, levels, weapons), held by handle, or
// records that live for the process (classes, upgrades); a screen supplies them, the
// purchase permission and what it shows beyond the base.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "control/IChallengeLockableElement.h"
#include "menus/ElementRef.h"
#include "menus/MenuActions.h"

namespace eng::ui {
class Button;
class GridLayoutGroup;
class Text;
}  // namespace eng::ui

namespace vexlo {

class DescriptionPanel;

class SelectionScreen : public eng::Component {
public:

    eng::Sprite lock_icon;
    eng::Sprite coming_soon_icon;
    std::string last_button_name = "Button";
    // Set by the opener.
    std::function<void(IChallengeLockableElement*)> CompletedCallback;
    std::function<void()> CancelledCallback;

    SelectionScreen();
    SelectionScreen(const SelectionScreen& o);
    ~SelectionScreen() override;

    // Shows the screen, rebuilds the grid and focuses the named button (when the
    // screen has it), else the screen's preselection, else the first element.
    void ActivateFromOtherScreen(const std::string& button_to_select);
    void DeactivateFormOtherScreen();

    virtual bool BuyAllowed() const = 0;
    virtual void OnBuyPressed();
    virtual void OnBuyCompleted(IChallengeLockableElement* item);
    virtual void OnGeneralBackPressed();
    virtual void OnScreenBackPressed();
    virtual void OnScreenContinuePressed();

    // The element shown, or nullptr.
    IChallengeLockableElement* selected_element() const { return selected_.get(); }
    eng::Component* selected_component() const { return selected_.component(); }
    // The grid's buttons in grid order, with their elements.
    struct GridEntry {
        eng::Ref<eng::ui::Button> button;
        ElementRef element;
    };
    const std::vector<GridEntry>& all_buttons() const { return grid_entries_; }
    eng::ui::Button* button_of(const IChallengeLockableElement* element) const;
    eng::GameObject* continue_button() const;
    eng::GameObject* buy_button() const;

    // The scene's icons of every selection screen.
    template <class T>
    static void describe_icons(eng::Fields<T>& f) {
        f.add("lock_icon", &T::lock_icon).add("coming_soon_icon", &T::coming_soon_icon);
    }
    // Whether an element shows as coming soon (its flag, outside debug mode).
    static bool is_coming_soon(const IChallengeLockableElement& e);
    // Height of a grid's scroll content holding n buttons (ButtonGrid::ContentHeight).
    static float ContentHeight(float width, float cell_x, float cell_y, float spacing_x, float spacing_y,
                               int pad_left, int pad_right, int pad_top, int pad_bottom, int n);

    void OnButtonPressed(int index);
    void select_last_button();
    void select_without_activating_next_step(IChallengeLockableElement* element);
    void Select_Element(IChallengeLockableElement* element);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

protected:
    // The elements to show, in display order.
    virtual std::vector<IChallengeLockableElement*> get_items_for_button_assignment() = 0;
    virtual IChallengeLockableElement* perform_special_selection_after_activation() { return nullptr; }
    virtual void update_button(eng::ui::Button& button, IChallengeLockableElement* element);
    virtual void Refresh_Selection_Changed();
    virtual std::string GetNameForPreview(IChallengeLockableElement& e) const { return e.ElementName(); }
    virtual void RefreshScrollViewSize();
    // The first text below a button.
    static eng::ui::Text* first_text(eng::GameObject& go);
    // A direct child by name, or nullptr; show_child sets it active or not when there.
    static eng::GameObject* child(eng::GameObject& go, const char* name);
    static void show_child(eng::GameObject& go, const char* name, bool on);

    // What a grid button shows of its element: "xComingSoon" (with the coming-soon
    // icon), "xLocked", or "xPurchase" and "xCost" for sale; none of them when owned.
    enum class ButtonState { ComingSoon, Locked, ForSale, Owned };
    ButtonState show_button_state(eng::GameObject& button, const IChallengeLockableElement& e) const;
    // Whether the focus on an element makes it the player's choice: owned, or the
    // debug override held.
    static bool may_choose(const IChallengeLockableElement& e);

    // The templates to list, debug-only ones only in debug mode, in a stable order by
    // the screen's key first (false before true), then priority, then object name.
    template <class T, class Key>
    static std::vector<T*> listed(const std::vector<T*>& elements, Key key);
    template <class T>
    static std::vector<T*> listed(const std::vector<T*>& elements) {
        return listed(elements, [](const T&) { return false; });
    }
    // The first element of the grid of type T that matches, or nullptr.
    template <class T, class Match>
    T* shown_where(Match match) const;
    // The screen of type S beside this one (under the same parent), logged when missing.
    template <class S>
    S* beside() const;
    // The object two levels above this screen (the title's root).
    eng::GameObject* grand_parent() const;
    DescriptionPanel* description_panel() const;

private:
    static bool listed_in_this_mode(bool debug_only);
    // Names in a text order that ignores case, then by their bytes.
    static bool name_before(const std::string& a, const std::string& b);
    void log_missing_beside(const char* type_name) const;

    void setup_button(int index, eng::ui::Button& button, IChallengeLockableElement* element);
    void set_selection_to_description_panel();
    void focus(eng::GameObject* go);

    MenuActions actions_;
    eng::Ref<eng::ui::GridLayoutGroup> grid_;
    eng::Ref<DescriptionPanel> panel_;
    eng::Ref<eng::GameObject> buy_button_, continue_button_, template_button_, screen_title_;
    std::vector<GridEntry> grid_entries_;
    ElementRef selected_, last_selected_;
};

template <class T, class Key>
std::vector<T*> SelectionScreen::listed(const std::vector<T*>& elements, Key key) {
    std::vector<T*> out;
    for (T* e : elements)
        if (e && listed_in_this_mode(e->debug_only)) out.push_back(e);
    std::stable_sort(out.begin(), out.end(), [&key](const T* a, const T* b) {
        const auto ka = key(*a), kb = key(*b);
        if (ka != kb) return ka < kb;
        if (a->priority != b->priority) return a->priority < b->priority;
        return name_before(a->game_object().name(), b->game_object().name());
    });
    return out;
}

template <class T, class Match>
T* SelectionScreen::shown_where(Match match) const {
    for (const GridEntry& e : grid_entries_)
        if (auto* t = dynamic_cast<T*>(e.element.get()); t && match(*t)) return t;
    return nullptr;
}

template <class S>
S* SelectionScreen::beside() const {
    eng::GameObject* parent = game_object().parent();
    S* screen = parent ? parent->get_component_in_children<S>(true) : nullptr;
    if (!screen) log_missing_beside(S::TypeName);
    return screen;
}

}  // namespace vexlo
