/*
 * Lets the player inspect, buy, undo and refund permanent upgrades through buttons already placed
 * in the scene. awake finds the widgets and subscribes the clicks; each ActivateFromOtherScreen
 * then pairs the grid buttons with the sorted upgrades in all_buttons_ and renews the focus
 * handlers. Focus and clicks both lead to Select_Persistency, which sets selected_ and fills the
 * panel, and OnBuyPressed acts on that selection. Purchases are pushed onto last_persistencies_,
 * and Back takes the newest one off. Buying and undoing redraw every paired button, because a
 * button's state depends on the shared gold as well as on its own upgrade.
 */
#include "menus/Screen_Persistency.h"

#include <algorithm>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"
#include "interface/DescriptionPanel.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/ButtonGrid.h"
#include "interface/kit/Fillbar.h"
#include "interface/kit/ConfirmWindow.h"
#include "menus/TitleScreenLogic.h"
#include "presentation/SoundManager.h"
#include "services/ServiceWrapper.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_Persistency);

void Screen_Persistency::describe(eng::Fields<Screen_Persistency>& f) {
    f.add("empty_star", &Screen_Persistency::empty_star)
        .add("full_star", &Screen_Persistency::full_star)
        .add("lock_icon", &Screen_Persistency::lock_icon)
        .add("coming_soon_icon", &Screen_Persistency::coming_soon_icon);
}

namespace {

// Looks at immediate children only and returns the first match, so an "xIcon" nested deeper in a
// button is not picked up.
eng::GameObject* direct_child(eng::GameObject& go, const char* name) {
    for (size_t i = 0; i < go.transform().child_count(); ++i)
        if (go.transform().child_object(i).name() == name) return &go.transform().child_object(i);
    return nullptr;
}

}  // namespace

Screen_Persistency::Screen_Persistency() = default;
// Carries over the four sprites alone. The widget references, selection, undo list and button
// pairs belong to the source's objects, so the copy starts without them and gets its own from
// awake and the next opening.
Screen_Persistency::Screen_Persistency(const Screen_Persistency& o)
    : eng::ComponentOf<Screen_Persistency>(o),
      empty_star(o.empty_star),
      full_star(o.full_star),
      lock_icon(o.lock_icon),
      coming_soon_icon(o.coming_soon_icon) {}
Screen_Persistency::~Screen_Persistency() = default;

// Debug mode lifts the coming-soon state everywhere at once, since the icon, the button state, the
// panel title and the purchase all ask here.
bool Screen_Persistency::is_coming_soon(const Game_Equip& upgrade) {
    return upgrade.ComingSoon() && !GameLogic::process.DebugMode;
}

// Compares object identity, not content: an upgrade whose object was replaced in the list is no
// longer current, even if the new one looks the same. A null upgrade or an absent list gives
// false.
bool Screen_Persistency::current(const std::shared_ptr<Game_Equip>& upgrade) {
    const auto& list = GameLogic::profile.game_unlocks;
    return upgrade && list && std::find(list->begin(), list->end(), upgrade) != list->end();
}

// The order of the tests matters. For an open upgrade at level 2 of 5 whose next level costs 300,
// 300 gold gives "CanBuy" and 299 gives "NoBuy"; at level 5 the answer is "Completed" whatever the
// gold.
std::string Screen_Persistency::ButtonState(const Game_Equip& upgrade, float gold) {
    // These two cases ignore the gold; the icon chosen in update_button is what sets them apart
    // from an upgrade that is really affordable.
    if (upgrade.is_locked() || is_coming_soon(upgrade)) return "CanBuy";
    // Tested before the price, so the cost of a level beyond the last is not asked for.
    if (upgrade.level >= upgrade.max_level()) return "Completed";
    return gold >= static_cast<float>(upgrade.next_level_cost()) ? "CanBuy" : "NoBuy";
}

// Joins the names of the next level's features. "Speed +5" and "Armor -1" first become "Speed
// +5</color>,Armor -1", and the insertion below then gives "Speed <color="red">+5</color>,Armor
// -1". Without a next level the title is empty.
std::string Screen_Persistency::EffectsTitle(const Game_Equip& upgrade) {
    std::string title;
    if (const auto* next = upgrade.next_level_config())
        for (size_t i = 0; i < next->features.size(); ++i) {
            if (i) title += "</color>,";
            title += next->features[i].ElementName();
        }
    // Runs once on the joined text, so only the first plus or minus of the whole title gets an
    // opening tag; a title without a sign stays as it is.
    if (size_t at = title.find_first_of("-+"); at != std::string::npos) title.insert(at, "<color=\"red\">");
    return title;
}

// ---- Life cycle ----------------------------------------------------------------------

eng::GameObject* Screen_Persistency::find(const char* name) const {
    return ExtensionMethods::FindChildByNameRecursive(const_cast<eng::GameObject*>(&game_object()), name);
}

void Screen_Persistency::wire(const char* name, void (Screen_Persistency::*handler)()) {
    ButtonClicks::Call(find(name), *this, handler);
}

void Screen_Persistency::awake() {
    actions_.Create();
    eng::Ref<Screen_Persistency> self(this);
    // Both input handlers go through this check, which yields null when the component is gone or
    // its object is inactive, so a press meant for another screen does nothing here.
    auto live = [self]() -> Screen_Persistency* {
        Screen_Persistency* s = self.get();
        return s && s->game_object().active_in_hierarchy() ? s : nullptr;
    };
    actions_.OnCancel([live] {
        if (Screen_Persistency* s = live()) s->OnToTitlePressed();
    });
    actions_.OnAccept([live] {
        Screen_Persistency* s = live();
        // While the confirmation is open, Accept must not buy something behind it.
        if (!s || s->confirming()) return;
        // Accept buys only while the selected upgrade's own button has the focus. With the focus
        // on another button, such as the back button, the same press must not also spend gold.
        auto upgrade = s->selected_.lock();
        eng::ui::Button* b = upgrade ? s->button_of(*upgrade) : nullptr;
        auto* bb = b ? b->game_object().get_component<ButtonBehaviour>() : nullptr;
        if (bb && bb->Selected()) s->OnBuyPressed();
    });
    grid_ = find("ButtonGrid");
    if (!grid_) eng::log_error(game_object().name() + ": no \"ButtonGrid\"");
    if (eng::GameObject* p = find("Description Panel")) panel_ = p->get_component<DescriptionPanel>();
    if (!panel_) eng::log_error(game_object().name() + ": no \"Description Panel\"");
    if (eng::GameObject* g = find("xGoldNumber")) gold_text_ = g->get_component<eng::ui::Text>();
    if (!gold_text_) eng::log_error(game_object().name() + ": no \"xGoldNumber\"");
    window_confirm_ = find("WindowConfirm");
    frame_ = find("Frame");
    if (!window_confirm_) eng::log_error(game_object().name() + ": no \"WindowConfirm\"");
    if (!frame_) eng::log_error(game_object().name() + ": no \"Frame\"");

    // The panel's button is subscribed once and goes through BuyPressed; Select_Persistency
    // supplies the callback that leads from there to OnBuyPressed.
    if (DescriptionPanel* panel = panel_.get())
        if (eng::GameObject* buy = ExtensionMethods::FindChildByNameRecursive(&panel->game_object(), "xBuyButton"))
            if (auto* b = buy->get_component<eng::ui::Button>())
                b->on_click.subscribe([self] {
                    if (Screen_Persistency* s = self.get())
                        if (DescriptionPanel* p = s->panel_.get()) p->BuyPressed();
                });
    wire("xUndo", &Screen_Persistency::Back);
    // This button only opens the confirmation; the refund itself hangs on "xConfirm".
    wire("xRefundAll", &Screen_Persistency::RefundAll);
    wire("xConfirm", &Screen_Persistency::OnRespecPressed);
    wire("xCancel", &Screen_Persistency::BackWindowConfirm);
    wire("Back Button", &Screen_Persistency::OnToTitlePressed);
    wire("xCheatButton", &Screen_Persistency::OnCheatGoldPressed);
    wire("xCheatButton2", &Screen_Persistency::OnCheatGold2Pressed);
    wire("xCheatButton3", &Screen_Persistency::OnCheatGold3Pressed);
    wire("xCheatButton4", &Screen_Persistency::OnCheatResetPressed);
    wire("xCheatButton5", &Screen_Persistency::OnCheatUnlockAllPressed);
    wire("xCheatButton6", &Screen_Persistency::OnCheatResetAchiPressed);
    // Each click handler captures its button's place in the grid by value. The upgrade behind that
    // place is looked up at the time of the click, because every opening pairs them anew.
    int index = 0;
    for (eng::GameObject* go : grid_buttons())
        if (auto* b = go->get_component<eng::ui::Button>()) {
            b->on_click.subscribe([self, index] {
                if (Screen_Persistency* s = self.get()) s->OnPersistencyButtonPressed(index);
            });
            ++index;
        }
}

void Screen_Persistency::on_enable() { actions_.Enable(); }

void Screen_Persistency::on_disable() {
    actions_.Disable();
    // Accept relies on Selected(), so no button may still count as focused from the last visit.
    for (ButtonBehaviour* b : game_object().get_components_in_children<ButtonBehaviour>(true)) b->SetSelected(false);
}

void Screen_Persistency::on_destroy() { actions_.Release(); }

void Screen_Persistency::update() {
    // The flag is shared through GameLogic::run and is cleared here, so the text is rebuilt only
    // after something has raised it.
    if (!GameLogic::run.ui_gold_dirty) return;
    GameLogic::run.ui_gold_dirty = false;
    show_gold();
}

void Screen_Persistency::show_gold() {
    if (eng::ui::Text* t = gold_text_.get()) t->set_text(NumberFormat::ToString(GameLogic::profile.gold));
}

// ---- Opening ---------------------------------------------------------------------------

std::vector<eng::GameObject*> Screen_Persistency::grid_buttons() const {
    // Scene order; hidden buttons stay out.
    return ButtonGrid::Buttons(game_object(), "xGridButton");
}

void Screen_Persistency::ActivateFromOtherScreen(const std::string& button_to_select) {
    // Activation comes first: the gold text, grid and panel used below are references that awake
    // fills in.
    game_object().set_active(true);
    // The pairs of the previous opening are dropped, since the list of upgrades may have changed
    // in between.
    all_buttons_.clear();
    for (const char* name : {"xCheatButton", "xCheatButton2", "xCheatButton3", "xCheatButton4", "xCheatButton5",
                             "xCheatButton6"})
        if (eng::GameObject* c = find(name)) c->set_active(GameLogic::process.DebugMode);
    show_gold();

    // The sorted list without empty slots, and without debug-only upgrades unless debug mode is
    // on. Buttons are handed out in this order.
    std::vector<std::shared_ptr<Game_Equip>> queue;
    for (const auto& u : GameLogic::profile.game_unlocks_sorted)
        if (u && (!u->DebugOnly() || GameLogic::process.DebugMode)) queue.push_back(u);
    size_t next = 0;
    eng::Ref<Screen_Persistency> self(this);
    for (eng::GameObject* go : grid_buttons()) {
        // Buttons left over once the queue is used up are hidden: with 12 buttons and 10 upgrades,
        // the last two go. Upgrades beyond the last button get none.
        if (next >= queue.size()) {
            go->set_active(false);
            continue;
        }
        std::shared_ptr<Game_Equip> upgrade = queue[next++];
        auto* button = go->get_component<eng::ui::Button>();
        all_buttons_.push_back({button, upgrade});
        if (auto* bb = go->get_component<ButtonBehaviour>()) {
            // Without this, each opening would add one more focus handler to the same button,
            // still tied to the upgrade it showed before.
            bb->ClearHandlers();
            // The handler holds the upgrade and the button weakly, so it neither keeps a replaced
            // upgrade alive nor touches a destroyed button.
            std::weak_ptr<Game_Equip> weak = upgrade;
            eng::Ref<eng::GameObject> ref(go);
            bb->Select.subscribe([self, weak, ref](eng::ui::NavigationEventData&) {
                Screen_Persistency* s = self.get();
                if (!s) return;
                if (auto u = weak.lock()) s->Select_Persistency(u);
                if (eng::GameObject* g = ref.get()) ButtonGrid::KeepInView(*g);
            });
        }
        // Must follow the push_back above, because the redraw finds the upgrade through
        // all_buttons_.
        update_button(*button);
    }
    RefreshScrollViewSize();
    // Gives the panel an upgrade to show even if the button focused next is not one of the grid's.
    if (!all_buttons_.empty()) Select_Persistency(all_buttons_.front().upgrade.lock());
    // The focus last, once every button shows its upgrade.
    GameObjectExtensions::Select(game_object(), button_to_select);
}

void Screen_Persistency::RefreshScrollViewSize() {
    eng::GameObject* g = grid_.get();
    // Sized by the number of paired upgrades, so the hidden spare buttons leave no empty space to
    // scroll through.
    if (auto* grid = g ? g->get_component<eng::ui::GridLayoutGroup>() : nullptr)
        ButtonGrid::FitScrollContent(*grid, static_cast<int>(all_buttons_.size()));
}

// ---- Buttons ---------------------------------------------------------------------------

eng::ui::Button* Screen_Persistency::button_of(const Game_Equip& upgrade) const {
    // Matches by address. An entry whose upgrade is gone locks to null and so matches nothing.
    for (const Entry& e : all_buttons_)
        if (e.upgrade.lock().get() == &upgrade) return e.button.get();
    return nullptr;
}

void Screen_Persistency::update_button(const Game_Equip& upgrade) {
    if (eng::ui::Button* b = button_of(upgrade)) update_button(*b);
}

void Screen_Persistency::update_button(eng::ui::Button& button) {
    std::shared_ptr<Game_Equip> upgrade;
    for (const Entry& e : all_buttons_)
        if (e.button.get() == &button) upgrade = e.upgrade.lock();
    // A button without a living upgrade keeps its present look.
    if (!upgrade) return;
    eng::GameObject& go = button.game_object();
    if (auto* t = go.get_component_in_children<eng::ui::Text>(true)) t->set_text(upgrade->ElementName());
    eng::GameObject* icon = direct_child(go, "xIcon");
    auto* image = icon ? icon->get_component<eng::ui::Image>() : nullptr;
    if (!image) {
        eng::log_error(go.name() + ": no image \"xIcon\"");
        return;
    }
    image->preserve_aspect = true;
    button.set_enabled(true);
    const bool hidden = is_coming_soon(*upgrade) || upgrade->is_locked();
    // Coming soon is tested before locked, so an upgrade that is both shows the coming-soon icon.
    if (is_coming_soon(*upgrade)) image->sprite = coming_soon_icon;
    else if (upgrade->is_locked()) image->sprite = lock_icon;
    else image->sprite = upgrade->ElementIcon();
    if (auto* bb = go.get_component<ButtonBehaviour>()) bb->SetState(ButtonState(*upgrade, GameLogic::profile.gold));
    // Buttons carry five stars, "xStar0" to "xStar4". At level 2 of 3, stars 0 and 1 are full,
    // star 2 is empty, and stars 3 and 4 are hidden. A missing star is logged and the others are
    // still drawn.
    for (int i = 0; i < 5; ++i) {
        const std::string name = "xStar" + std::to_string(i);
        eng::GameObject* star = ExtensionMethods::FindChildByNameRecursive(&go, name);
        if (!star) {
            eng::log_error(go.name() + ": no \"" + name + "\"");
            continue;
        }
        const bool shown = !hidden && i < upgrade->max_level();
        star->set_active(shown);
        if (auto* s = star->get_component<eng::ui::Image>(); s && shown) s->sprite = i < upgrade->level ? full_star : empty_star;
    }
}

void Screen_Persistency::refresh_all() {
    for (const Entry& e : all_buttons_)
        if (eng::ui::Button* b = e.button.get()) update_button(*b);
}

// Also accepts null, which clears the selection and hands the panel no element. The panel's
// callback is set again each time because other screens may use a panel of the same kind with a
// different one.
void Screen_Persistency::Select_Persistency(const std::shared_ptr<Game_Equip>& upgrade) {
    selected_ = upgrade;
    DescriptionPanel* panel = panel_.get();
    if (panel) {
        panel->SetChallengeLockableElement(upgrade.get());
        eng::Ref<Screen_Persistency> self(this);
        panel->BuyPressedCallback = [self] {
            if (Screen_Persistency* s = self.get()) s->OnBuyPressed();
        };
    }
    if (!upgrade || is_coming_soon(*upgrade)) return;
    if (!upgrade->is_locked()) {
        // Set after the panel has received the upgrade, so that call cannot overwrite the title.
        if (panel) panel->set_title(EffectsTitle(*upgrade));
    } else if (GameLogic::GetDebugOverrideInput()) {
        // With the debug override held, merely selecting a locked upgrade unlocks its challenge;
        // the button is then redrawn to drop the lock icon.
        ChallengeManager::DebugUnlock(upgrade->GetLockingChallenge());
        update_button(*upgrade);
    }
}

void Screen_Persistency::OnPersistencyButtonPressed(int index) {
    const size_t count = GameLogic::profile.game_unlocks ? GameLogic::profile.game_unlocks->size() : 0;
    std::vector<eng::GameObject*> buttons = grid_buttons();
    ButtonGrid::ToggleOnly(buttons, index, count);
    // The index comes from awake, while the list of visible buttons is fetched now and may be
    // shorter.
    if (index < 0 || static_cast<size_t>(index) >= buttons.size()) return;
    auto* b = buttons[static_cast<size_t>(index)]->get_component<eng::ui::Button>();
    // Goes through the pairs rather than indexing game_unlocks, whose order and content differ
    // from the sorted and filtered queue.
    for (const Entry& e : all_buttons_)
        if (e.button.get() == b)
            if (auto u = e.upgrade.lock()) Select_Persistency(u);
}

// ---- Buying, undo, refund ------------------------------------------------------------------

void Screen_Persistency::OnBuyPressed() {
    std::shared_ptr<Game_Equip> upgrade = selected_.lock();
    if (!upgrade) {
        SoundManager::PlayBuzzer();
        return;
    }
    // The debug override treats an upgrade as owned: nothing is bought, so nothing
    // joins the undo list.
    if (!GameLogic::GetDebugOverrideInput()) {
        // A coming-soon upgrade is not on sale yet.
        if (is_coming_soon(*upgrade) || !upgrade->process_purchase()) {
            SoundManager::PlayBuzzer();
            return;
        }
        // One entry per level bought: buying two levels of the same upgrade pushes it twice, and
        // Back takes them off one at a time.
        last_persistencies_.push_back(upgrade);
    }
    // Every button is redrawn, not just this one, as a changed balance can turn others from
    // "CanBuy" to "NoBuy". Selecting the upgrade again brings the panel to its new next level.
    refresh_all();
    Select_Persistency(upgrade);
    SoundManager::PlayOk(60);
}

void Screen_Persistency::Back() {
    if (!last_persistencies_.empty()) {
        std::shared_ptr<Game_Equip> last = last_persistencies_.back().lock();
        // Removed before the check, so an entry that can no longer be undone does not block the
        // older ones beneath it.
        last_persistencies_.pop_back();
        // An upgrade a progress reset replaced is not refunded again.
        if (current(last)) last->Undo();
    }
    refresh_all();
    SoundManager::PlayBack();
}

bool Screen_Persistency::confirming() const { return ConfirmWindow::IsOpen(window_confirm_.get()); }

void Screen_Persistency::RefundAll() { ConfirmWindow::Open(window_confirm_.get(), frame_.get()); }

// Runs once the confirmation is accepted. It goes over the whole of game_unlocks, including
// upgrades without a button, for which update_button does nothing.
void Screen_Persistency::OnRespecPressed() {
    if (GameLogic::profile.game_unlocks)
        for (const auto& u : *GameLogic::profile.game_unlocks) {
            if (!u) continue;
            u->Respec();
            update_button(*u);
        }
    SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
    SoundManager::PlayOk(60);
    ConfirmWindow::Close(window_confirm_.get(), frame_.get());
}

void Screen_Persistency::BackWindowConfirm() {
    ConfirmWindow::Close(window_confirm_.get(), frame_.get());
    SoundManager::PlayBack();
}

void Screen_Persistency::OnToTitlePressed() {
    // With the confirmation open, back closes just that window; a second press leaves the screen.
    if (confirming()) {
        BackWindowConfirm();
        return;
    }
    TitleScreenLogic::CloseToMainMenu(game_object(), TypeName);
    // Leaving saves at once, unlike the refund, which asks for the next update.
    SaveSystem::Save(SaveSystem::UrgencyMode::Immediate, true);
}

// ---- Cheats (debug mode) -------------------------------------------------------------------

void Screen_Persistency::OnCheatGoldPressed() { GameLogic::profile.change_gold(100.0f); }
// Passes the whole balance as the change: with 250 gold the call is change_gold(250).
void Screen_Persistency::OnCheatGold2Pressed() { GameLogic::profile.change_gold(GameLogic::profile.gold); }
// The same with the sign turned: with 250 gold the call is change_gold(-250).
void Screen_Persistency::OnCheatGold3Pressed() { GameLogic::profile.change_gold(-GameLogic::profile.gold); }
void Screen_Persistency::OnCheatResetPressed() { Statistics::ResetAllChallengesAndPurchases(); }
void Screen_Persistency::OnCheatResetAchiPressed() { ServiceWrapper::ResetAllAchievements(); }

void Screen_Persistency::OnCheatUnlockAllPressed() {
    for (IChallengeLockableElement* e : ChallengeManager::GetAllChallengeObjects())
        if (e && e->is_locked()) ChallengeManager::DebugUnlock(e->GetLockingChallenge());
    // Reloads the active scene by its name after the unlocks, instead of updating the widgets one
    // by one.
    if (eng::Engine* engine = eng::Engine::current()) engine->scenes().load_scene_async(engine->scenes().active_scene().name());
}

}  // namespace vexlo
