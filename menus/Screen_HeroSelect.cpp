/*
 * Fills the hero grid from the player components that GameLogic holds and keeps the profile's
 * selected hero in step with the focused button. The hooks hand the sorted heroes to the
 * SelectionScreen base, name the one to select, and draw a button per hero. When the focus
 * changes, Refresh_Selection_Changed stores the choice if it is allowed, fills the text columns
 * and then lets the base finish. Best levels and kills are read from the lifetime statistics by
 * the hero's unique id. Continue and back pass control to the level selection and to the title's
 * main screen.
 */
#include "menus/Screen_HeroSelect.h"

#include <utility>

#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Statistics.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/NumberFormat.h"
#include "interface/kit/ButtonBehaviour.h"
#include "menus/Screen_LevelSelect.h"
#include "menus/TitleScreenLogic.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(Screen_HeroSelect);

void Screen_HeroSelect::describe(eng::Fields<Screen_HeroSelect>& f) { describe_icons(f); }

namespace {

// Keeps what follows the last slash, so "Icons/Cup" gives a tag that names "Cup", and a name
// without a slash is used whole.
std::string sprite_tag(const std::string& sprite_name) {
    const size_t slash = sprite_name.rfind('/');
    return "<sprite=\"IconSetSquared\" name=\"" + (slash == std::string::npos ? sprite_name : sprite_name.substr(slash + 1)) +
           "\">";
}

// A missing child or one without a Text component is skipped silently, so a layout may leave a
// column out.
void set_text(eng::GameObject& root, const char* name, const std::string& text) {
    eng::GameObject* go = ExtensionMethods::FindChildByNameRecursive(&root, name);
    if (auto* t = go ? go->get_component<eng::ui::Text>() : nullptr) t->set_text(text);
}

}  // namespace

std::vector<PlayerLogic*> Screen_HeroSelect::Ordered(const std::vector<PlayerLogic*>& catalogue) {
    // The pair compares lock state before purchasability, and false sorts before true: (false,
    // true) comes before (true, false).
    return listed(catalogue, [](const PlayerLogic& p) { return std::pair(p.is_locked(), p.is_purchasable()); });
}

std::vector<IChallengeLockableElement*> Screen_HeroSelect::get_items_for_button_assignment() {
    std::vector<PlayerLogic*> catalogue;
    // Without a GameLogic the catalogue stays empty and so does the grid.
    if (GameLogic* g = GameLogic::Instance.get())
        for (auto& p : g->playerComponents)
            if (PlayerLogic* hero = p.get()) catalogue.push_back(hero);
    std::vector<IChallengeLockableElement*> out;
    // A vector of PlayerLogic pointers does not convert to a vector of interface pointers, so they
    // are converted one at a time after sorting.
    for (PlayerLogic* p : Ordered(catalogue)) out.push_back(p);
    return out;
}

IChallengeLockableElement* Screen_HeroSelect::perform_special_selection_after_activation() {
    return shown_where<PlayerLogic>([](const PlayerLogic& p) { return p.unique_id == GameLogic::profile.selected_hero_id; });
}

void Screen_HeroSelect::update_button(eng::ui::Button& button, IChallengeLockableElement* element) {
    auto* hero = dynamic_cast<PlayerLogic*>(element);
    eng::GameObject& go = button.game_object();
    // The cast gives null for a null element as well as for another type; the base draws the
    // button in both cases.
    if (!hero) return SelectionScreen::update_button(button, element);
    if (eng::ui::Text* t = first_text(go)) t->set_text(hero->ElementNameShort());
    eng::GameObject* image_go = child(go, "Image");
    eng::ui::Image* image = image_go ? image_go->get_component<eng::ui::Image>() : nullptr;
    if (image) {
        image->sprite = hero->gameplaySprite;
        image->image_type = eng::ui::ImageType::Simple;
        image->preserve_aspect = true;
    }
    // A hero not yet owned shows as a black shape.
    const ButtonState state = show_button_state(go, *hero);
    // Both colours are written, so a button drawn black earlier gets its picture back once the
    // hero is owned.
    if (image) image->color = state == ButtonState::Owned ? eng::Color{1, 1, 1, 1} : eng::Color{0, 0, 0, 1};
    if (state == ButtonState::ForSale) {
        if (eng::GameObject* cost = child(go, "xCost"))
            if (auto* t = cost->get_component<eng::ui::Text>()) t->set_text(std::to_string(hero->locking_gold_cost));
    } else if (state == ButtonState::Owned) {
        // find is used instead of the index operator, which would add an empty record for a hero
        // never played.
        auto best = Statistics::lifetime.level_reached_by_id.find(hero->unique_id);
        if (best != Statistics::lifetime.level_reached_by_id.end() && best->second >= hero->target_level)
            if (auto* bb = go.get_component<ButtonBehaviour>()) bb->SetState("Completed");
    }
    // Buttons of locked heroes are enabled too, so they can be focused and read about; may_choose
    // in Refresh_Selection_Changed keeps them from becoming the selected hero.
    button.set_enabled(true);
    if (auto* bb = go.get_component<ButtonBehaviour>()) bb->SetToggled(hero->unique_id == GameLogic::profile.selected_hero_id);
}

// Every line added starts with a line break, and a hero without records gives an empty string,
// which clears the text of the hero shown before. With a target level of 10, a best level of 12
// shows "Max Level: 12" and the cup, while 9 shows no cup.
std::string Screen_HeroSelect::LevelReachedText(const PlayerLogic& hero) {
    std::string out;
    const auto& best = Statistics::lifetime.level_reached_by_id;
    if (auto it = best.find(hero.unique_id); it != best.end()) {
        out += "\n" + sprite_tag("LevelReached") + " Max Level: " + std::to_string(it->second);
        if (it->second >= hero.target_level) out += " " + sprite_tag("Cup");
    }
    const auto& kills = Statistics::lifetime.hero_kills_by_id;
    if (auto it = kills.find(hero.unique_id); it != kills.end())
        out += "\n" + sprite_tag("Skull_Iconset") + " " + std::to_string(it->second);
    return out;
}

void Screen_HeroSelect::Refresh_Selection_Changed() {
    if (auto* hero = dynamic_cast<PlayerLogic*>(selected_component())) {
        // Focus on a hero that may not be chosen still fills the columns below but leaves the
        // stored id alone.
        if (may_choose(*hero)) GameLogic::set_selected_hero_id(hero->unique_id);
        eng::GameObject& me = game_object();
        // Stats and traits are built in separate try blocks, so a hero whose text throws is logged
        // by name and the remaining columns are still filled.
        try {
            set_text(me, "xStatsColumnTMP", hero->GetStatTextTitle());
        } catch (const std::exception& e) {
            eng::log_error("Hero stats of " + hero->game_object().name() + ": " + e.what());
        }
        if (eng::GameObject* w = hero->starting_weapon.get())
            if (auto* wc = w->get_component<WeaponController>()) {
                std::string text = wc->ElementName();
                if (wc->icon) text += "\n<size=+30>" + sprite_tag(wc->icon.name()) + "</size>";
                set_text(me, "xMainWeapon", text);
            }
        try {
            set_text(me, "xHeroTraits", hero->GetTraitsTextTitle());
        } catch (const std::exception& e) {
            eng::log_error("Hero traits of " + hero->game_object().name() + ": " + e.what());
        }
        set_text(me, "xLevelReached", LevelReachedText(*hero));
    }
    // The base comes last, when the profile already holds the new id, and it runs even if the
    // selected element is no hero.
    SelectionScreen::Refresh_Selection_Changed();
}

std::string Screen_HeroSelect::GetNameForPreview(IChallengeLockableElement& e) const {
    auto* hero = dynamic_cast<PlayerLogic*>(&e);
    return hero ? hero->ElementNameShort() : e.ElementName();
}

void Screen_HeroSelect::OnScreenContinuePressed() {
    SelectionScreen::OnScreenContinuePressed();
    if (auto* levels = beside<Screen_LevelSelect>()) levels->ActivateFromOtherScreen("Button");
}

void Screen_HeroSelect::OnScreenBackPressed() {
    eng::GameObject* root = grand_parent();
    // The title logic sits on the grandparent object; without it the main screen is not brought
    // in, but the base still handles the back action.
    if (auto* title = root ? root->get_component<TitleScreenLogic>() : nullptr) title->TransitionMainScreenIn("Play Button");
    SelectionScreen::OnScreenBackPressed();
}

void Screen_HeroSelect::OnBuyCompleted(IChallengeLockableElement* item) {
    SelectionScreen::OnBuyCompleted(item);
    // Enters this screen again, through the same call the level selection uses, once the base has
    // dealt with the purchase.
    ActivateFromOtherScreen("Start Button");
}

}  // namespace vexlo
