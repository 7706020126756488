/*
 * Draws the in-run HUD from the state of the run. awake and start look up the widgets and
 * subscribe to events; after that update redraws the parts whose dirty flags are set, events
 * redraw gold and experience at once, and fixed_update writes the timer. Widgets that were not
 * found stay null, and the code that uses them checks first. The victory handler reaches the HUD
 * through static functions that do nothing without a live instance. on_destroy gives back the
 * subscriptions, whose callbacks hold a bare this.
 */
#include "interface/GUILogic.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>
#include <memory>

#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/WaveDirector.h"
#include "control/Statistics.h"
#include "control/VictoryEvents.h"
#include "engine/core/Templates.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NumberFormat.h"
#include "interface/GUITouchStick.h"
#include "interface/PreGameOverScreen.h"
#include "interface/kit/ScreenStack.h"
#include "interface/kit/UIBackdrop.h"

namespace vexlo {

void GUILogic::describe(eng::Fields<GUILogic>& f) {
    f.add("slot_weapon_normal", &GUILogic::slot_weapon_normal)
        .add("slot_weapon_physical", &GUILogic::slot_weapon_physical)
        .add("slot_weapon_magic", &GUILogic::slot_weapon_magic)
        .add("slot_weapon_hybrid", &GUILogic::slot_weapon_hybrid);
}
VEXLO_REGISTER_COMPONENT(GUILogic);

namespace {
// The HUD's part of the victory.
const auto kVictory = VictoryEvents::Reached.subscribe([](VictoryEvents::Moment m) {
    using M = VictoryEvents::Moment;
    // The subscription belongs to the process and not to one HUD, so these branches go through
    // static functions and never keep a GUILogic pointer.
    if (m == M::Begun) {
        GUILogic::HideVirtualInput();
    } else if (m == M::FieldClearing) {
        GUILogic::HideGameplayForGameover();
    } else if (eng::ui::Text* counter_text = m == M::GoldCounting ? GUILogic::GoldCounterShout() : nullptr) {
        counter_text->set_enabled(true);
        counter_text->set_text(NumberFormat::Format(Statistics::run.gold_earned, "0."));
    }
});
}  // namespace

ScreenStack& GUILogic::screen_stack() { return ScreenStack::get(); }

// The name must match exactly and the first match wins. Null is a normal result: start stores it,
// and the refresh code then skips that widget.
eng::ui::Text* GUILogic::text_named(const std::string& name) {
    for (auto* t : game_object().get_components_in_children<eng::ui::Text>(true))
        if (t->game_object().name() == name) return t;
    return nullptr;
}

eng::ui::Image* GUILogic::image_named(const std::string& name) {
    for (auto* img : game_object().get_components_in_children<eng::ui::Image>(true))
        if (img->game_object().name() == name) return img;
    return nullptr;
}

// Token 0 means "not subscribed". The checks keep a repeated awake from subscribing twice, which
// would show each wave message twice and leave a callback that on_destroy cannot remove.
void GUILogic::awake() {
    Instance = this;
    if (!died_token_) died_token_ = PlayerLogic::hero_died.subscribe([this](PlayerLogic&) { show_death_transition(); });
    if (!game_object().get_component<UIBackdrop>()) game_object().add_component<UIBackdrop>();
    if (!wave_message_token_)
        wave_message_token_ =
            WaveDirector::message.subscribe([this](const std::string& text, float d) { ShowWaveMessage(text, d); });
}

void GUILogic::start() {
    level_text_ = text_named("xLevel Text");
    timer_text_ = text_named("xTimer Text");
    gold_text_ = text_named("xGold Text");
    xp_text_ = text_named("xXP Text");
    xp_fill_ = image_named("xXpBar Fill");
    weapon_grid_ = game_object().find("xWeaponGrid");
    weapon_slot_template_ = game_object().find("xWeaponSlot");
    class_grid_ = game_object().find("xClassLevelGrid");
    show_face();
    // The template itself stays hidden; refresh_weapons switches on each copy it makes of it.
    if (weapon_slot_template_) weapon_slot_template_->set_active(false);
    if (eng::GameObject* w = game_object().find("xWaveEventMessage")) {
        wave_text_ = w->get_component<eng::ui::Text>();
        // The text is looked up before its object is hidden, and ShowWaveMessage switches the
        // object on again when there is something to show.
        w->set_active(false);
    }
    for (const char* name : {"xLevelupScreen", "xChooseWeaponScreen", "PreGameOverScreen", "GameOverScreen"})
        if (eng::GameObject* g = game_object().find(name)) g->set_active(false);
    for (const char* name : {"xErrorMessage", "xNotification", "xShoutMessage", "xShoutFinalMessage"})
        if (eng::GameObject* g = game_object().find(name)) g->set_active(true);
    // This panel is walked by position, not by name, so reordering its children breaks the lookup.
    // The counts are checked first, and a missing child leaves the counter null.
    if (eng::GameObject* shout = game_object().find("xShoutFinalMessage"); shout && shout->transform().child_count() > 1) {
        eng::Transform& second = shout->transform().child_object(1).transform();
        if (second.child_count() > 0) gold_counter_shout_ = second.child_object(0).get_component<eng::ui::Text>();
    }
    // Each name is paired with the address of the member to fill; an absent object leaves that
    // reference empty, and HideGameplayForGameover then has nothing to fade.
    for (auto [name, group] : {std::pair{"xIngameUI", &ingame_group_}, std::pair{"xIngameUI2", &ingame2_group_}})
        if (eng::GameObject* g = game_object().find(name)) *group = g->get_component<eng::ui::CanvasGroup>();
    if (!weapon_grid_ || !weapon_slot_template_)
        eng::log_warning("GUILogic: the weapon slots need \"xWeaponGrid\" and \"xWeaponSlot\"");
    if (!gold_token_) gold_token_ = ProfileState::gold_changed.subscribe([this](float, float now) { show_gold(now); });
    // Subscribes to a hero that already exists; one that appears later is picked up by update.
    follow_hero();
}

// Runs in start and on every update, so a replaced hero is noticed within a frame. The same hero
// returns early. Otherwise the old subscription is dropped, if that hero still exists, and the
// token is zeroed before the new hero is stored, so a token is never used against a hero it did
// not come from.
void GUILogic::follow_hero() {
    PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    if (hero == hero_.get()) return;
    if (PlayerLogic* old = hero_.get(); old && levelled_token_) old->levelled.unsubscribe(levelled_token_);
    levelled_token_ = 0;
    hero_ = hero;
    if (hero) levelled_token_ = hero->levelled.subscribe([this](PlayerLogic&) { refresh_experience(); });
}

void GUILogic::show_gold(float gold) {
    // Cuts the fraction instead of rounding, so 12.9 shows as 12 and the player never sees a coin
    // not yet fully earned.
    if (gold_text_) gold_text_->set_text(NumberFormat::ToString(static_cast<int64_t>(std::trunc(gold))));
}

void GUILogic::show_death_transition() {
    PreGameOverScreen* panel = game_object().get_component_in_children<PreGameOverScreen>(true);
    if (!panel) {
        eng::log_error("Could no fild gameoverScreen");
        return;
    }
    panel->Show();
}

// The callbacks captured this, so each must be unsubscribed before the object goes. Tokens are
// zeroed afterwards, which makes a second call harmless.
void GUILogic::on_destroy() {
    if (died_token_) PlayerLogic::hero_died.unsubscribe(died_token_);
    died_token_ = 0;
    if (wave_message_token_) WaveDirector::message.unsubscribe(wave_message_token_);
    wave_message_token_ = 0;
    if (gold_token_) ProfileState::gold_changed.unsubscribe(gold_token_);
    gold_token_ = 0;
    if (PlayerLogic* hero = hero_.get(); hero && levelled_token_) hero->levelled.unsubscribe(levelled_token_);
    levelled_token_ = 0;
    wave_in_.kill();
    wave_out_.kill();
    // Instance is cleared only when it still points here; a newer HUD may have replaced it in its
    // own awake.
    if (Instance.get() == this) Instance.reset();
}

void GUILogic::HideGameplayForGameover() {
    GUILogic* gui = Instance.get();
    if (!gui) return;
    eng::ui::CanvasGroup* first = gui->ingame_group_.get();
    // The first group decides for both: at an alpha of 0.5 or less, or with no first group, the
    // second is left alone too. A repeated call therefore stops here, since the first is already
    // at 0.
    if (!first || !(first->alpha > 0.5f)) return;
    first->alpha = 0.0f;
    if (eng::ui::CanvasGroup* second = gui->ingame2_group_.get()) second->alpha = 0.0f;
}

eng::ui::Text* GUILogic::GoldCounterShout() { return Instance ? Instance->gold_counter_shout_.get() : nullptr; }

void GUILogic::HideVirtualInput() {
    // The live stick is a copy of "xAnalogBase"; its host hides it and keeps it hidden.
    if (GUITouchStick* stick = GUITouchStick::Instance.get()) stick->changeVirtualInput(false);
}

// 125 gives "2:05" and 3600 gives "60:00", as there is no hours part. A negative count is raised
// to 0 and shows "0:00".
std::string GUILogic::TimerText(int seconds) {
    seconds = std::max(seconds, 0);
    return NumberFormat::ToString(seconds / 60) + ":" + NumberFormat::Format(seconds % 60, "00");
}

void GUILogic::update() {
    follow_hero();
    // This flag gates the others: code that sets ui_gold_dirty, say, must set ui_any_dirty as
    // well, or the change waits until something else does.
    if (!GameLogic::run.ui_any_dirty) return;
    GameLogic::run.ui_any_dirty = false;
    if (GameLogic::run.ui_exp_dirty) {
        refresh_experience();
        GameLogic::run.ui_exp_dirty = false;
    }
    if (GameLogic::run.ui_weapon_dirty) {
        refresh_weapons();
        GameLogic::run.ui_weapon_dirty = false;
    }
    if (GameLogic::run.ui_equip_dirty) {
        refresh_classes();
        GameLogic::run.ui_equip_dirty = false;
    }
    if (GameLogic::run.ui_gold_dirty) {
        // Reads the profile's current gold, whereas the event handler passes on the amount it was
        // given; both end in show_gold.
        show_gold(GameLogic::profile.gold);
        GameLogic::run.ui_gold_dirty = false;
    }
}

void GUILogic::refresh_experience() {
    PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    // The level text is required here: without it the experience text and bar are not refreshed
    // either.
    if (!level_text_ || !hero) return;
    level_text_->set_text(LocalizationHelper::GetLocalization("GUILv", "Lv") + " " + NumberFormat::ToString(hero->level));
    if (xp_text_)
        xp_text_->set_text(NumberFormat::ToString(static_cast<int64_t>(std::trunc(hero->exp))) + " / " +
                           NumberFormat::ToString(hero->next_exp));
    if (xp_fill_) {
        // 30 of 120 gives a scale of 0.25. The clamp holds the bar at full when experience exceeds
        // the goal, and a goal of 0 gives an empty bar instead of a division by zero.
        const float k = hero->next_exp > 0 ? std::clamp(hero->exp / static_cast<float>(hero->next_exp), 0.0f, 1.0f) : 0.0f;
        eng::Transform& t = xp_fill_->game_object().transform();
        // Just x carries the progress; y keeps the scale set in the scene.
        t.set_local_scale({k, t.local_scale().y});
    }
}

// Rebuilds the slot row from scratch each time: collects the hero's active weapons, adds slots
// until the grid has enough, then fills slots in order and dims the rest. With 2 weapons and 4
// slots, slots 0 and 1 are filled and 2 and 3 are dimmed.
void GUILogic::refresh_weapons() {
    PlayerLogic* hero = GameLogic::run.Player ? GameLogic::run.Player->get_component<PlayerLogic>() : nullptr;
    if (!hero || !weapon_grid_ || !weapon_slot_template_) return;
    std::vector<WeaponController*> weapons;
    for (auto* w : hero->game_object().get_components_in_children<WeaponController>())
        if (w->game_object().active_self()) weapons.push_back(w);
    eng::Transform& grid = weapon_grid_->transform();
    // The slot count is a float and is cut to a whole number, so 3.7 gives 3 slots. Raising
    // negatives to 0 first matters, because converting a negative float to size_t is undefined.
    const size_t slots = static_cast<size_t>(std::max(hero->weapon_slots_c, 0.0f));
    while (grid.child_count() < slots) eng::instantiate(*weapon_slot_template_, weapon_grid_.get())->set_active(true);
    for (size_t k = 0; k < slots && k < grid.child_count(); ++k) {
        eng::GameObject& slot = grid.child_object(k);
        slot.set_active(true);
        auto* frame = slot.get_component<eng::ui::Image>();
        eng::GameObject* icon = slot.find("Icon");
        eng::GameObject* level = slot.find("Level");
        if (k < weapons.size()) {
            const WeaponController& w = *weapons[k];
            // Damage types without a case below keep the normal frame.
            const eng::Sprite* sprite = &slot_weapon_normal;
            switch (w.damageType) {
                case DamageType::Physical: sprite = &slot_weapon_physical; break;
                case DamageType::Magical: sprite = &slot_weapon_magic; break;
                case DamageType::Hybrid: sprite = &slot_weapon_hybrid; break;
            }
            if (frame) {
                if (*sprite) frame->sprite = *sprite;
                // Slots are reused, so the half-transparent tint of an empty slot has to be undone
                // once a weapon fills it.
                frame->color = eng::Color::white();
            }
            if (icon) {
                icon->set_active(true);
                if (auto* img = icon->get_component<eng::ui::Image>()) img->sprite = w.icon;
            }
            if (level) {
                level->set_active(true);
                if (auto* t = level->get_component<eng::ui::Text>()) t->set_text(NumberFormat::ToString(w.level));
            }
        } else {
            if (frame) {
                if (slot_weapon_normal) frame->sprite = slot_weapon_normal;
                frame->color = {1, 1, 1, 0.5f};
            }
            // Icon and level are hidden rather than cleared; the filled branch sets both anew
            // before they matter again.
            if (icon) icon->set_active(false);
            if (level) level->set_active(false);
        }
    }
}

void GUILogic::fixed_update() {
    // The timer ignores the dirty flags and is rewritten on a single round of the slow update
    // counter, which spares building the text on every fixed step.
    if (GameLogic::run.slow_second_update_round == FixedUpdateRounds::GUILogicRefreshTime && timer_text_)
        timer_text_->set_text(TimerText(GameLogic::run.secondi_passati));
}

void GUILogic::ShowWaveMessage(const std::string& message, float d) {
    // Skips blank messages, the empty one included, since all_of is true for an empty range. The
    // unsigned char parameter is needed because isspace is undefined for negative char values.
    if (std::all_of(message.begin(), message.end(), [](unsigned char c) { return std::isspace(c); })) return;
    if (!wave_text_) {
        eng::log_warning("GUILogic: no \"xWaveEventMessage\" for a wave message");
        return;
    }
    // Both old fades must stop first; otherwise the earlier message's fade-out would dim the new
    // text halfway through its time.
    wave_in_.kill();
    wave_out_.kill();
    eng::Ref<eng::ui::Text> ref(wave_text_.get());
    ref->set_text(message);
    ref->game_object().set_active(true);
    // Starts fully transparent, so the text does not flash at full strength before the fade-in
    // takes its first step.
    ref->color = {1, 1, 1, 0};
    // The tweens can outlive the text object, so both callbacks hold a reference and test it on
    // each use.
    auto get = [ref] { return ref ? ref->color.a : 0.0f; };
    auto set = [ref](float a) {
        if (ref) ref->color.a = a;
    };
    auto& tweens = eng::TweenManager::get();
    wave_in_ = tweens.alpha(get, set, 1.0f, 1.0f).set_ease(eng::Ease::InCirc).set_owner(game_object().id());
    // For d = 5 the fade-out starts after 3 s and ends at 4 s. For d = 2 the delay would be 0; the
    // minimum of 1 s makes it start just as the fade-in ends, so the two never pull on the alpha
    // together.
    wave_out_ = tweens.alpha(get, set, 0.0f, 1.0f)
                    .set_ease(eng::Ease::OutCirc)
                    .set_delay(std::max(d - 2.0f, 1.0f))
                    .set_owner(game_object().id());
}

// ---- Class slots and the hero's face ------------------------------------------------

namespace {
PlayerLogic* hero() {
    eng::GameObject* p = GameLogic::run.Player.get();
    return p ? p->get_component<PlayerLogic>() : nullptr;
}

// The run's classes in the order they were gained.
std::vector<std::shared_ptr<Game_Equip>> run_classes() {
    std::vector<std::shared_ptr<Game_Equip>> out;
    for (const auto& g : GameLogic::profile.game_classes)
        if (g && g->data && g->level > 0) out.push_back(g);
    // The stable sort keeps classes gained at the same time in profile order, so their slots do
    // not swap between refreshes.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->time_acquired < b->time_acquired; });
    return out;
}

}  // namespace

// Fills the slots the grid already has and creates none, so classes beyond the last slot are not
// shown. With 2 classes and 6 slots, slots 0 and 1 are lit and the other four are dimmed with icon
// and level hidden.
void GUILogic::refresh_classes() {
    if (!class_grid_) return;
    const auto classes = run_classes();
    eng::Transform& grid = class_grid_->transform();
    for (size_t k = 0; k < grid.child_count(); ++k) {
        eng::GameObject& slot = grid.child_object(k);
        auto* frame = slot.get_component<eng::ui::Image>();
        // Unlike the weapon slots, the parts are found by position: child 0 is the icon and child
        // 1 the level.
        eng::GameObject* icon = slot.transform().child_count() > 0 ? &slot.transform().child_object(0) : nullptr;
        eng::GameObject* level = slot.transform().child_count() > 1 ? &slot.transform().child_object(1) : nullptr;
        const bool has = k < classes.size();
        if (frame) frame->color = has ? eng::Color::white() : eng::Color{1, 1, 1, 0.5f};
        if (icon) {
            icon->set_active(has);
            if (has)
                if (auto* img = icon->get_component<eng::ui::Image>()) img->sprite = classes[k]->ElementIcon();
        }
        if (level) {
            level->set_active(has);
            if (has)
                if (auto* t = level->get_component<eng::ui::Text>()) t->set_text(NumberFormat::ToString(classes[k]->level));
        }
    }
}

void GUILogic::show_face() {
    eng::ui::Image* face = image_named("xActorFace");
    const PlayerLogic* p = hero();
    // With no hero yet or no face sprite set, the image keeps what the scene gave it.
    if (face && p && p->gameplayFaceUI) face->sprite = p->gameplayFaceUI;
}

}  // namespace vexlo
