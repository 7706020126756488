/*
 * Prepares and refreshes the buttons of a LevelupScreen; the state lives in the screen passed in.
 * find runs once per screen and fills its button lists. setup_and_pause then puts one prize on
 * each card, leaves the cards disabled, starts the side buttons' cooldown and pauses the game. The
 * screen enables the cards itself once it is completely open, and clicks lead back to the screen's
 * own methods.
 */
#include "interface/LevelupButtons.h"

#include "control/GameLogic.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/GUILogic.h"
#include "interface/LevelupScreen.h"
#include "interface/kit/ButtonClicks.h"
#include "interface/kit/UIAnimator.h"

namespace vexlo {

using eng::GameObject;

namespace {

GameObject* find_below(GameObject& root, const char* name) { return ExtensionMethods::FindChildByNameRecursive(&root, name); }

eng::ui::Text* first_text(GameObject& go) { return go.get_component_in_children<eng::ui::Text>(true); }

eng::ui::EventSystem* events() { return eng::ui::EventSystem::current(); }

}  // namespace

// ---- Buttons ---------------------------------------------------------------------------

void LevelupButtons::SetNavigationActive(eng::ui::Button& button, bool enable) {
    button.navigation = enable ? eng::ui::NavigationMode::Automatic : eng::ui::NavigationMode::None;
}

// The flag decides what a card click does; the shake only shows it. find comes before the loop so
// that choice_buttons is filled.
void LevelupButtons::set_banishing(LevelupScreen& s, bool on) {
    s.banishing = on;
    find(s);
    for (auto& r : s.choice_buttons)
        if (ButtonBehaviour* bb = r ? r->get_component<ButtonBehaviour>() : nullptr) bb->shakeOnSelect = on;
}

void LevelupButtons::find(LevelupScreen& s) {
    if (s.buttons_found_) return;
    // Set before the search, so a screen with a missing button logs its errors once and is not
    // searched again.
    s.buttons_found_ = true;
    eng::Ref<LevelupScreen> self(&s);
    if (GameObject* centre = find_below(s.game_object(), "xCentering")) {
        for (int k = 1; k <= 4; ++k) {
            GameObject* b = find_below(*centre, ("xButton " + std::to_string(k)).c_str());
            if (!b) {
                eng::log_error("LevelupScreen " + s.game_object().name() + ": no \"xButton " + std::to_string(k) + "\"");
                continue;
            }
            s.choice_buttons.emplace_back(b);
            if (auto* button = b->get_component<eng::ui::Button>())
                button->on_click.subscribe([self, k] {
                    // The names count from 1 and the prizes from 0: "xButton 1" picks prize 0.
                    if (self) self->Button_Clicked(k - 1);
                });
        }
    } else {
        eng::log_error("LevelupScreen " + s.game_object().name() + ": no \"xCentering\"");
    }
    // The cards plus the side buttons found below. The screen's update uses this list to tell
    // whether the selection is still on one of its own buttons.
    s.all_buttons = s.choice_buttons;
    GameObject* grid = find_below(s.game_object(), "xRightButtonGrid");
    auto side = [&](const char* name, void (LevelupScreen::*fn)()) -> eng::ui::Button* {
        GameObject* g = grid ? find_below(*grid, name) : nullptr;
        eng::ui::Button* b = g ? g->get_component<eng::ui::Button>() : nullptr;
        if (!b) {
            eng::log_error("LevelupScreen " + s.game_object().name() + ": no button \"" + name + "\"");
            return nullptr;
        }
        ButtonClicks::Call(b, s, fn);
        s.all_buttons.emplace_back(g);
        return b;
    };
    s.rerollButton = side("xReroll", &LevelupScreen::Reroll);
    s.skipButton = side("xSkip", &LevelupScreen::Skip);
    s.banishButton = side("xBanish", &LevelupScreen::Banish);
}

void LevelupButtons::setup_and_pause(LevelupScreen& s, const std::vector<std::string>& names,
                                     const std::vector<std::string>& descriptions, const std::vector<bool>& is_new) {
    s.game_object().set_active(true);
    find(s);
    for (auto& r : s.choice_buttons) {
        GameObject* g = r.get();
        if (!g) continue;
        if (auto* b = g->get_component<eng::ui::Button>()) {
            // Disabled until onCompletelyOpen, so that a card cannot be picked while the panel is
            // opening. Navigation is turned on again because Hide turned it off.
            b->set_enabled(false);
            SetNavigationActive(*b, true);
        }
        if (auto* bb = g->get_component<ButtonBehaviour>()) bb->update_color();
    }
    // Set before the refresh, so reroll, skip and banish start disabled but already show their
    // counts.
    s.reroll_cooldown = 1.0f;
    refresh_side_buttons(s);
    GameLogic::Pause();
    for (size_t k = 0; k < s.choice_buttons.size(); ++k) {
        GameObject* b = s.choice_buttons[k].get();
        if (!b) continue;
        // Two descriptions leave the first two cards visible and hide the rest. names, is_new and
        // premi_visualizzati must be at least as long as descriptions, since k indexes them
        // unchecked.
        if (k >= descriptions.size()) {
            b->set_active(false);
            continue;
        }
        b->set_active(true);
        select_image(*b, s.premi_visualizzati[k]);
        if (GameObject* n = find_below(*b, "new")) n->set_active(is_new[k]);
        if (GameObject* l = find_below(*b, "lvlup")) l->set_active(!is_new[k]);
        if (eng::ui::Text* t = first_text(*b)) t->set_text(names[k]);
        if (GameObject* d = find_below(*b, "xDescription"))
            if (auto* t = d->get_component<eng::ui::Text>()) t->set_text(descriptions[k]);
    }
    centre_column(s, descriptions.size());
}

void LevelupButtons::centre_column(LevelupScreen& s, size_t count) {
    auto* group = s.game_object().get_component_in_children<eng::ui::VerticalLayoutGroup>(true);
    auto* rt = group ? group->game_object().get_component<eng::ui::RectTransform>() : nullptr;
    if (!rt) return;
    // Kept from the first call because the values are overwritten below; starting from the current
    // ones would shrink the column again with each offer.
    if (!s.savedAnchorY)
        s.savedAnchorY = std::array<float, 4>{rt->anchor_min().y, rt->anchor_max().y, rt->offset_max().y, rt->offset_min().y};
    const auto& a = *s.savedAnchorY;
    const float p = static_cast<float>(count);
    // Half the missing cards' share of the height, taken off at each end. With anchors 0.1 and 0.9
    // and two cards, d = 0.8 * 2 * 0.25 * 0.5 = 0.2: the column runs from 0.3 to 0.7, half its
    // full span, and f = 0.6 scales the offsets. Four cards give d = 0 and f = 1, the saved
    // layout.
    const float d = (a[1] - a[0]) * (4.0f - p) * 0.25f * 0.5f;
    const float f = 1.0f - 2.0f * d;
    rt->set_anchor_min({rt->anchor_min().x, a[0] + d});
    rt->set_anchor_max({rt->anchor_max().x, a[1] - d});
    rt->set_offset_max({rt->offset_max().x, f * a[2]});
    rt->set_offset_min({rt->offset_min().x, f * a[3]});
}

void LevelupButtons::select_image(GameObject& button, const LevelupPrize& premio) {
    if (GameObject* icon = find_below(button, "Icon")) {
        icon->transform().set_local_scale({1.0f, 1.0f});
        if (auto* img = icon->get_component<eng::ui::Image>()) img->sprite = premio.icon();
    }
    // Classes and pickups leave the frame as it is.
    const WeaponController* w = premio.is_weapon() ? premio.weapon_controller() : nullptr;
    GUILogic* gui = GUILogic::Instance.get();
    if (!w || !gui) return;
    GameObject* frame = find_below(button, "IconFrame");
    auto* img = frame ? frame->get_component<eng::ui::Image>() : nullptr;
    if (!img) return;
    const eng::Sprite* frame_sprite = &gui->slot_weapon_normal;
    switch (w->damageType) {
        case DamageType::Physical: frame_sprite = &gui->slot_weapon_physical; break;
        case DamageType::Magical: frame_sprite = &gui->slot_weapon_magic; break;
        case DamageType::Hybrid: frame_sprite = &gui->slot_weapon_hybrid; break;
        default: break;
    }
    if (*frame_sprite) img->sprite = *frame_sprite;
}

void LevelupButtons::refresh_side_buttons(LevelupScreen& s) {
    UIAnimator* anim = s.animator();
    // Cooldown and opening must both be over. Either can end last, so the screen calls this from
    // update and from onCompletelyOpen.
    const bool enable = s.reroll_cooldown <= 0.0f && (!anim || anim->Open());
    auto refresh = [enable](eng::ui::Button* b, bool hidden, const std::string& label, int count) {
        if (!b) return;
        b->game_object().set_active(!hidden);
        if (hidden) return;
        b->set_enabled(enable);
        if (eng::ui::Text* t = first_text(b->game_object())) t->set_text(label + NumberFormat::Composite(" (x{0})", {count}));
        SetNavigationActive(*b, enable);
        if (auto* bb = b->game_object().get_component<ButtonBehaviour>()) bb->update_color();
    };
    // The reroll and banish counts come from the hero and read 0 without one, which hides both
    // buttons; skips belong to the screen. An offer of fallback prizes sets
    // reroll_banish_disabled, which hides all three.
    refresh(s.rerollButton.get(), s.rerolls() <= 0 || s.reroll_banish_disabled,
            LocalizationHelper::GetLocalization("reroll", "Reroll"), s.rerolls());
    refresh(s.skipButton.get(), s.skips <= 0 || !s.is_skip_enabled || s.reroll_banish_disabled,
            LocalizationHelper::GetLocalization("skips", "Skip"), s.skips);
    refresh(s.banishButton.get(), s.banish() <= 0 || s.reroll_banish_disabled,
            LocalizationHelper::GetLocalization("banish", "Banish"), s.banish());
}

void LevelupButtons::select_first(LevelupScreen& s) {
    eng::ui::EventSystem* es = events();
    if (!es || s.choice_buttons.empty() || !s.choice_buttons[0]) return;
    es->set_selected(s.choice_buttons[0].get());
}

}  // namespace vexlo
