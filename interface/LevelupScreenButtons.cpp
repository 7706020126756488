/*
 * Finds, wires and fills the buttons of an offer. For a new offer setup_buttons_and_pause locks
 * the prize cards, pauses the game, writes one prize per card and re-centres the column for the
 * number shown. The lookup goes by object name and runs once in find_buttons, which keeps its
 * results in choice_buttons, all_buttons and the three side-button references.
 * refreshRerollButtons works from the cooldown, the animator and the counters as they are at the
 * call, so it has to run again after one of them changes.
 */
#include "interface/LevelupScreen.h"

// The offer's buttons: finding them, their navigation, images and side buttons.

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
#include "interface/kit/UIAnimator.h"

namespace vexlo {

using eng::GameObject;

namespace {

GameObject* find_below(GameObject& root, const char* name) { return ExtensionMethods::FindChildByNameRecursive(&root, name); }

eng::ui::Text* first_text(GameObject& go) { return go.get_component_in_children<eng::ui::Text>(true); }

eng::ui::EventSystem* events() { return eng::ui::EventSystem::current(); }

}  // namespace

// ---- Buttons ---------------------------------------------------------------------------

void LevelupScreen::SetButtonNavigationActive(eng::ui::Button& button, bool enable) {
    button.navigation = enable ? eng::ui::NavigationMode::Automatic : eng::ui::NavigationMode::None;
}

void LevelupScreen::set_banishing(bool on) {
    banishing = on;
    // The lookup comes first because choice_buttons is empty until it has run, and the shake flag
    // would then reach no card.
    find_buttons();
    for (auto& r : choice_buttons)
        if (ButtonBehaviour* bb = r ? r->get_component<ButtonBehaviour>() : nullptr) bb->shakeOnSelect = on;
}

void LevelupScreen::find_buttons() {
    if (buttons_found_) return;
    // Set before the search, so a second call cannot subscribe the click handlers twice. A lookup
    // that fails is logged once and not tried again.
    buttons_found_ = true;
    eng::Ref<LevelupScreen> self(this);
    if (GameObject* centre = find_below(game_object(), "xCentering")) {
        for (int k = 1; k <= 4; ++k) {
            GameObject* b = find_below(*centre, ("xButton " + std::to_string(k)).c_str());
            if (!b) {
                eng::log_error("LevelupScreen " + game_object().name() + ": no \"xButton " + std::to_string(k) + "\"");
                continue;
            }
            choice_buttons.emplace_back(b);
            if (auto* button = b->get_component<eng::ui::Button>())
                button->on_click.subscribe([self, k] {
                    // Cards are named from 1 and prizes indexed from 0, so "xButton 3" reports 2.
                    if (self) self->Button_Clicked(k - 1);
                });
        }
    } else {
        eng::log_error("LevelupScreen " + game_object().name() + ": no \"xCentering\"");
    }
    all_buttons = choice_buttons;
    GameObject* grid = find_below(game_object(), "xRightButtonGrid");
    // Looks up one side button, hooks its click to the given method and adds it to all_buttons
    // behind the cards. A missing one comes back as null, which refreshRerollButtons accepts.
    auto side = [&](const char* name, void (LevelupScreen::*fn)()) -> eng::ui::Button* {
        GameObject* g = grid ? find_below(*grid, name) : nullptr;
        eng::ui::Button* b = g ? g->get_component<eng::ui::Button>() : nullptr;
        if (!b) {
            eng::log_error("LevelupScreen " + game_object().name() + ": no button \"" + name + "\"");
            return nullptr;
        }
        b->on_click.subscribe([self, fn] {
            if (self) ((*self).*fn)();
        });
        all_buttons.emplace_back(g);
        return b;
    };
    rerollButton = side("xReroll", &LevelupScreen::Reroll);
    skipButton = side("xSkip", &LevelupScreen::Skip);
    banishButton = side("xBanish", &LevelupScreen::Banish);
}

void LevelupScreen::setup_buttons_and_pause(const std::vector<std::string>& names,
                                            const std::vector<std::string>& descriptions,
                                            const std::vector<bool>& is_new) {
    game_object().set_active(true);
    find_buttons();
    for (auto& r : choice_buttons) {
        GameObject* g = r.get();
        if (!g) continue;
        if (auto* b = g->get_component<eng::ui::Button>()) {
            // The cards are filled while disabled and this method leaves them so; enabling them is
            // a separate step.
            b->set_enabled(false);
            SetButtonNavigationActive(*b, true);
        }
        if (auto* bb = g->get_component<ButtonBehaviour>()) bb->update_color();
    }
    // Has to precede the refresh, which reads it: above zero the side buttons start out disabled.
    reroll_cooldown = 1.0f;
    refreshRerollButtons();
    GameLogic::Pause();
    for (size_t k = 0; k < choice_buttons.size(); ++k) {
        GameObject* b = choice_buttons[k].get();
        if (!b) continue;
        // The number of descriptions decides how many cards show: three of them hide the card at
        // index 3. names, is_new and premi_visualizzati are read at the same index, so they must
        // be at least as long.
        if (k >= descriptions.size()) {
            b->set_active(false);
            continue;
        }
        b->set_active(true);
        select_image(*b, premi_visualizzati[k]);
        if (GameObject* n = find_below(*b, "new")) n->set_active(is_new[k]);
        if (GameObject* l = find_below(*b, "lvlup")) l->set_active(!is_new[k]);
        if (eng::ui::Text* t = first_text(*b)) t->set_text(names[k]);
        if (GameObject* d = find_below(*b, "xDescription"))
            if (auto* t = d->get_component<eng::ui::Text>()) t->set_text(descriptions[k]);
    }
    centre_column(descriptions.size());
}

// Shrinks the column evenly from top and bottom, so that fewer than four cards stay centred and
// are not stretched. With saved anchors 0 and 1 and three cards, d is 1 * 1 * 0.25 * 0.5 = 0.125,
// the anchors become 0.125 and 0.875, and the offsets are scaled by f = 0.75. Four cards give d =
// 0 and the saved layout back.
void LevelupScreen::centre_column(size_t count) {
    auto* group = game_object().get_component_in_children<eng::ui::VerticalLayoutGroup>(true);
    auto* rt = group ? group->game_object().get_component<eng::ui::RectTransform>() : nullptr;
    if (!rt) return;
    // Saved at the first call only; measuring again later would start from an already shrunk
    // column and shrink it further.
    if (!savedAnchorY) savedAnchorY = std::array<float, 4>{rt->anchor_min().y, rt->anchor_max().y, rt->offset_max().y,
                                                           rt->offset_min().y};
    const auto& s = *savedAnchorY;
    const float p = static_cast<float>(count);
    const float d = (s[1] - s[0]) * (4.0f - p) * 0.25f * 0.5f;
    const float f = 1.0f - 2.0f * d;
    rt->set_anchor_min({rt->anchor_min().x, s[0] + d});
    rt->set_anchor_max({rt->anchor_max().x, s[1] - d});
    rt->set_offset_max({rt->offset_max().x, f * s[2]});
    rt->set_offset_min({rt->offset_min().x, f * s[3]});
}

void LevelupScreen::select_image(GameObject& button, const LevelupPrize& premio) {
    if (GameObject* icon = find_below(button, "Icon")) {
        icon->transform().set_local_scale({1.0f, 1.0f});
        if (auto* img = icon->get_component<eng::ui::Image>()) img->sprite = premio.icon();
    }
    const WeaponController* w = premio.is_weapon() ? premio.weapon_controller() : nullptr;
    GUILogic* gui = GUILogic::Instance.get();
    if (!w || !gui) return;
    GameObject* frame = find_below(button, "IconFrame");
    auto* img = frame ? frame->get_component<eng::ui::Image>() : nullptr;
    if (!img) return;
    const eng::Sprite* s = &gui->slot_weapon_normal;
    switch (w->damageType) {
        case DamageType::Physical: s = &gui->slot_weapon_physical; break;
        case DamageType::Magical: s = &gui->slot_weapon_magic; break;
        case DamageType::Hybrid: s = &gui->slot_weapon_hybrid; break;
        default: break;
    }
    // An unset sprite in GUILogic leaves the frame as it is instead of blanking it.
    if (*s) img->sprite = *s;
}

void LevelupScreen::refreshRerollButtons() {
    UIAnimator* anim = animator();
    // A screen without an animator counts as open, so then the cooldown alone decides.
    const bool enable = reroll_cooldown <= 0.0f && (!anim || anim->Open());
    auto refresh = [enable](eng::ui::Button* b, bool hidden, const std::string& label, int count) {
        if (!b) return;
        b->game_object().set_active(!hidden);
        if (hidden) return;
        b->set_enabled(enable);
        // A count of 2 turns the label "Reroll" into "Reroll (x2)".
        if (eng::ui::Text* t = first_text(b->game_object())) t->set_text(label + NumberFormat::Composite(" (x{0})", {count}));
        SetButtonNavigationActive(*b, enable);
        if (auto* bb = b->game_object().get_component<ButtonBehaviour>()) bb->update_color();
    };
    refresh(rerollButton.get(), rerolls() <= 0 || reroll_banish_disabled, LocalizationHelper::GetLocalization("reroll", "Reroll"),
            rerolls());
    refresh(skipButton.get(), skips <= 0 || !is_skip_enabled || reroll_banish_disabled,
            LocalizationHelper::GetLocalization("skips", "Skip"), skips);
    refresh(banishButton.get(), banish() <= 0 || reroll_banish_disabled, LocalizationHelper::GetLocalization("banish", "Banish"),
            banish());
}

void LevelupScreen::select_first_button() {
    eng::ui::EventSystem* es = events();
    if (!es || choice_buttons.empty() || !choice_buttons[0]) return;
    es->set_selected(choice_buttons[0].get());
}

}  // namespace vexlo
