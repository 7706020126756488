/*
 * Runs an offer of weapons or classes from the hero's event to the choice and the close. Show
 * filters the candidates and draws the prizes, and open_offer fills the cards, pauses the game and
 * opens the panel. A card click, a reroll or a skip acts at once and then calls Hide;
 * OnCompletelyClosed unpauses, and reopens an offer if a reroll or banish asked for one.
 * premi_visualizzati holds the prizes in card order through all of this, so it must stay untouched
 * until the reopening has read it.
 */
#include "interface/LevelupScreen.h"

#include <algorithm>

#include "actors/CollectibleLogic.h"
#include "actors/PlayerLogic.h"
#include "actors/WeaponController.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NetworkLogic.h"
#include "foundations/NumberFormat.h"
#include "input/ControlSchemeSwitcher.h"
#include "input/PlayerActions.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/GUILogic.h"
#include "interface/LevelupButtons.h"
#include "interface/GUITouchStick.h"
#include "foundations/NotificationManager.h"
#include "interface/kit/UIAnimator.h"
#include "presentation/SoundManager.h"

namespace vexlo {

void LevelupScreen::refreshRerollButtons() { LevelupButtons::refresh_side_buttons(*this); }
void LevelupScreen::SetButtonNavigationActive(eng::ui::Button& button, bool enable) {
    LevelupButtons::SetNavigationActive(button, enable);
}

using eng::GameObject;

void LevelupScreen::describe(eng::Fields<LevelupScreen>& f) {
    f.add("previousScreen", &UIScreen::previousScreen)
        .add("useStack", &UIScreen::useStack)
        .add("is_skip_enabled", &LevelupScreen::is_skip_enabled)
        .add("skips", &LevelupScreen::skips)
        .add("SE_newlevel", &LevelupScreen::SE_newlevel)
        .add("particles_on", &LevelupScreen::particles_on);
}
VEXLO_REGISTER_COMPONENT(LevelupScreen);

// Only the configured fields are copied. The class's other members start afresh, so a copy does
// not share the buttons, the subscription or the open offer of its source.
LevelupScreen::LevelupScreen(const LevelupScreen& o)
    : eng::ComponentOf<LevelupScreen, UIScreen>(o),
      is_skip_enabled(o.is_skip_enabled),
      skips(o.skips),
      SE_newlevel(o.SE_newlevel),
      particles_on(o.particles_on) {}

LevelupScreen::~LevelupScreen() = default;

namespace {

using Notification = NotificationManager::Notification;

void shout(const std::string& text) { NotificationManager::ShowNotification(Notification::Type::Shout, text, 0.0f); }

GameObject* find_below(GameObject& root, const char* name) { return ExtensionMethods::FindChildByNameRecursive(&root, name); }


// The counters are read from the run's current player, not from playerLogic. Without a player they
// read 0 and the setters do nothing.
PlayerLogic* hero() {
    GameObject* p = GameLogic::run.Player.get();
    return p ? p->get_component<PlayerLogic>() : nullptr;
}

eng::ui::EventSystem* events() { return eng::ui::EventSystem::current(); }

}  // namespace

// ---- The hero's counters -------------------------------------------------------------

int LevelupScreen::rerolls() const {
    const PlayerLogic* p = hero();
    return p ? p->rerolls_amount_current : 0;
}
void LevelupScreen::set_rerolls(int v) {
    if (PlayerLogic* p = hero()) p->rerolls_amount_current = v;
}
int LevelupScreen::banish() const {
    const PlayerLogic* p = hero();
    return p ? p->banish_amount_current : 0;
}
void LevelupScreen::set_banish(int v) {
    if (PlayerLogic* p = hero()) p->banish_amount_current = v;
}

// ---- Life ------------------------------------------------------------------------------

void LevelupScreen::awake() { subscribe_to_hero(); }

// Runs from awake and again from start, so a hero that did not exist at awake is still found. Once
// playerLogic is set the call returns, which prevents a second subscription.
void LevelupScreen::subscribe_to_hero() {
    if (playerLogic) return;
    eng::Engine* e = eng::Engine::current();
    PlayerLogic* p = e ? e->scenes().find_object_of_type<PlayerLogic>(true) : nullptr;
    if (!p) return;
    playerLogic = p;
    // The object's name decides which of the hero's two events this screen serves. The result is
    // kept because on_destroy must unsubscribe from the same event.
    offer_is_weapon_ = game_object().name() == WeaponScreenName;
    eng::Ref<LevelupScreen> self(this);
    if (offer_is_weapon_) {
        offer_token_ = p->weapon_offer_opened.subscribe([self](const PlayerLogic::WeaponOffer& offer) {
            if (self) self->Show(offer.candidates, offer.choices);
        });
    } else {
        offer_token_ = p->class_offer_opened.subscribe([self](const PlayerLogic::ClassOffer& offer) {
            if (self) self->Show(offer.candidates, offer.choices);
        });
    }
}

void LevelupScreen::start() {
    subscribe_to_hero();
    if (!playerLogic) eng::log_error("LevelupScreen " + game_object().name() + ": playerLogic not found");
}

void LevelupScreen::on_enable() {
    UIScreen::on_enable();
    // actions exists only in banish mode, between Banish and OnCancelBanish, so at other times
    // enabling and disabling the screen leaves the input alone.
    if (actions) {
        ControlSchemeSwitcher::ActivatePlatformControlScheme(actions->asset());
        actions->Enable();
    }
}

void LevelupScreen::on_disable() {
    if (actions) actions->Disable();
}

void LevelupScreen::on_destroy() {
    // The hero may be gone before the screen, hence the test before unsubscribing.
    if (PlayerLogic* p = playerLogic.get()) {
        if (offer_is_weapon_) p->weapon_offer_opened.unsubscribe(offer_token_);
        else p->class_offer_opened.unsubscribe(offer_token_);
    }
    if (actions) {
        actions->Gameplay().Cancel().performed().unsubscribe(cancel_token_);
        actions->Disable();
        actions.reset();
    }
    if (particles) eng::destroy(particles.get());
}

// Looks at every LevelupScreen in the scenes, so an open weapon offer counts for the class screen
// too, and the other way round.
bool LevelupScreen::AnyOfferOpen() {
    eng::Engine* e = eng::Engine::current();
    if (!e) return false;
    for (LevelupScreen* s : e->scenes().find_objects_of_type<LevelupScreen>(true))
        if (s->offer_open_) return true;
    return false;
}

// ---- Offers ----------------------------------------------------------------------------

void LevelupScreen::Show(const std::vector<eng::Ref<GameObject>>& candidates_in, int n) {
    is_weapon_levelup = true;
    reroll_banish_disabled = false;
    premi_visualizzati.clear();
    numero_scelte_visualizzabili = n;
    std::vector<eng::Ref<GameObject>> candidates;
    // Entries without a WeaponController are dropped here, so the code below uses the component
    // without testing it.
    for (auto& r : candidates_in)
        if (r && r->get_component<WeaponController>()) candidates.push_back(r);
    auto level_of = [](const eng::Ref<GameObject>& r) {
        const WeaponController* w = r->get_component<WeaponController>();
        return w->owned ? w->level : 0;
    };
    std::string log = "Ottenibili :";
    for (auto& r : candidates)
        log += "\n" + NumberFormat::Composite("{0}:{1}", {r->get_component<WeaponController>()->name, level_of(r)});
    eng::log_debug(log);
    // After a reroll, the ids just shown are left out if enough others remain. With n = 3 and
    // three ids to skip, six candidates leave three and the old ones are dropped; five leave only
    // two, so the full list is used and old prizes may return. The list is reset either way and
    // serves one draw only.
    if (last_reroll_skip) {
        std::vector<eng::Ref<GameObject>> kept;
        for (auto& r : candidates) {
            const int id = r->get_component<WeaponController>()->unique_id;
            if (std::find(last_reroll_skip->begin(), last_reroll_skip->end(), id) == last_reroll_skip->end())
                kept.push_back(r);
        }
        last_reroll_skip.reset();
        // max guards the cast: a negative n would become a huge size_t and the filtered list would
        // never be long enough.
        if (kept.size() >= static_cast<size_t>(std::max(n, 0))) candidates = std::move(kept);
    }
    for (auto& r : DrawSorted(candidates, n, NetworkLogic::weapons_random, level_of,
                              [](const eng::Ref<GameObject>& r) { return r->name(); })) {
        LevelupPrize p;
        p.set_weapon_go(r.get());
        premi_visualizzati.push_back(std::move(p));
    }
    open_offer();
}

void LevelupScreen::Show(const std::vector<std::shared_ptr<Game_Equip>>& candidates_in, int n) {
    is_weapon_levelup = false;
    reroll_banish_disabled = false;
    premi_visualizzati.clear();
    numero_scelte_visualizzabili = n;
    std::vector<std::shared_ptr<Game_Equip>> candidates;
    for (auto& g : candidates_in)
        if (g && g->data) candidates.push_back(g);
    std::string log = "Ottenibili :";
    for (auto& g : candidates) log += "\n" + NumberFormat::Composite("{0}:{1}", {g->data->name, g->level});
    eng::log_debug(log);
    // The same rule as for weapons, with the class data's id. Entries without data were dropped
    // above, so g->data can be read freely here and in the draw.
    if (last_reroll_skip) {
        std::vector<std::shared_ptr<Game_Equip>> kept;
        for (auto& g : candidates)
            if (std::find(last_reroll_skip->begin(), last_reroll_skip->end(), g->data->ID) == last_reroll_skip->end())
                kept.push_back(g);
        last_reroll_skip.reset();
        if (kept.size() >= static_cast<size_t>(std::max(n, 0))) candidates = std::move(kept);
    }
    // Classes are drawn with server_random and weapons with weapons_random, so one kind of offer
    // does not advance the other's generator.
    for (auto& g : DrawSorted(
             candidates, n, NetworkLogic::server_random, [](const std::shared_ptr<Game_Equip>& g) { return g->level; },
             [](const std::shared_ptr<Game_Equip>& g) { return g->data->name; })) {
        LevelupPrize p;
        p.equip = g;
        premi_visualizzati.push_back(std::move(p));
    }
    open_offer();
}

void LevelupScreen::open_offer() {
    // Nothing was drawn, so the level's fallback prizes for this kind of offer are shown instead,
    // all of them and without a draw. Without any the method returns before it has paused the game
    // or marked the offer as open.
    if (premi_visualizzati.empty()) {
        const LevelSettings* level = LevelSettings::Instance.get();
        const auto* fallback = level ? (is_weapon_levelup ? &level->AlternativeWeaponPrizes : &level->AlternativeClassLevelupPrizes)
                                     : nullptr;
        if (!fallback || fallback->empty()) return;
        reroll_banish_disabled = true;
        for (auto& r : *fallback) {
            GameObject* t = r.get();
            if (!t) continue;
            LevelupPrize p;
            // A template counts as a pickup first and as a weapon second; one with neither
            // component is skipped.
            if (auto* c = t->get_component<CollectibleLogic>()) p.collectible = c;
            else if (t->get_component<WeaponController>()) p.set_weapon_go(t);
            else continue;
            premi_visualizzati.push_back(std::move(p));
        }
    }
    std::string log = "Ordinate :";
    for (auto& p : premi_visualizzati)
        log += "\n" + (is_weapon_levelup ? p.title() : NumberFormat::Composite("{0}:{1}", {p.name(), p.level()}));
    eng::log_debug(log);
    // The fallback list can also yield nothing usable. This is the last way out: from here on the
    // music is lowered and the game paused, and only Hide and OnCompletelyClosed undo that.
    if (premi_visualizzati.empty()) return;

    if (SoundManager* sm = SoundManager::Instance.get()) {
        sm->lowvolumeBGM(0.2f);
        sm->playSEClip(SE_newlevel, transform().position());
    }
    if (particles_on) {
        const GameLogic* gl = GameLogic::Instance.get();
        const GameObject* tpl = gl ? (is_weapon_levelup ? gl->particlesWeapon.get() : gl->particlesClass.get()) : nullptr;
        if (tpl) {
            eng::Vec2 at{};
            if (eng::Camera* cam = eng::Camera::main()) at = cam->transform().position();
            // Kept in particles so that Hide, or on_destroy if the screen goes first, can destroy
            // the effect.
            particles = eng::instantiate(*tpl, at + eng::Vec2{0.0f, -9.0f});
        }
    }
    // The three lists run parallel to premi_visualizzati: index k is the same prize in all four,
    // and the same card.
    std::vector<std::string> names, descriptions;
    std::vector<bool> is_new;
    for (auto& p : premi_visualizzati) {
        names.push_back(p.title());
        descriptions.push_back(p.description());
        is_new.push_back(p.is_new());
    }
    LevelupButtons::setup_and_pause(*this, names, descriptions, is_new);
    if (GameObject* header = find_below(game_object(), "Text"))
        if (auto* t = header->get_component<eng::ui::Text>())
            t->set_text(is_weapon_levelup ? LocalizationHelper::GetLocalization("chest_title", "TREASURE!")
                                          : LocalizationHelper::GetLocalization("levelup_title", "LEVEL UP!"));
    offer_open_ = true;
    // Weapon offers open through UIScreen::Show; class offers drive the animator here. Without an
    // animator the class offer counts as open at once.
    if (is_weapon_levelup) {
        UIScreen::Show(0.0f);
        return;
    }
    if (UIAnimator* anim = animator()) {
        if (anim->Closing()) anim->CompleteRunning();
        eng::Ref<LevelupScreen> self(this);
        anim->OpenUI(0.0f, [self] {
            if (self) self->onCompletelyOpen();
        });
    } else {
        onCompletelyOpen();
    }
}

void LevelupScreen::update() {
    if (reroll_cooldown > 0.0f) {
        // Uses the unscaled step because the game is paused while the offer is shown. From 1.0 at
        // 0.02 a step the side buttons wait fifty updates.
        reroll_cooldown -= GameLogic::process.GamePlayFixedDeltaTimeUnscaled;
        // 0.02 has no exact float: fifty steps leave a crumb that would cost a frame.
        if (reroll_cooldown < 1e-4f) reroll_cooldown = 0.0f;
        // Runs once, on the step that reaches zero, since later updates skip the block.
        if (reroll_cooldown <= 0.0f) refreshRerollButtons();
    }
    eng::ui::EventSystem* es = events();
    // Nothing is selected while the event system is in the middle of a selection change; the next
    // update looks again.
    if (!es || es->changing_selection()) return;
    GameObject* sel = es->current_selected();
    const bool ours = sel && std::any_of(all_buttons.begin(), all_buttons.end(),
                                         [sel](const eng::Ref<GameObject>& r) { return r.get() == sel; });
    // Brings the selection back to the first card when it is empty or on something outside this
    // screen, so a gamepad or keyboard keeps a starting point.
    if (!ours) LevelupButtons::select_first(*this);
}

void LevelupScreen::onCompletelyOpen() {
    for (auto& r : choice_buttons) {
        GameObject* g = r.get();
        // Cards without a prize were deactivated in setup_and_pause and stay disabled.
        if (!g || !g->active_self()) continue;
        if (auto* b = g->get_component<eng::ui::Button>()) b->set_enabled(true);
        if (auto* bb = g->get_component<ButtonBehaviour>()) bb->update_color();
    }
    if (eng::ui::EventSystem* es = events()) es->clear_selection();
    LevelupButtons::select_first(*this);
    // The side buttons also wait for the cooldown. If it is still running, this call leaves them
    // disabled and update enables them later.
    refreshRerollButtons();
}

// ---- Choices ---------------------------------------------------------------------------

void LevelupScreen::count_not_chosen(int except_index) {
    for (size_t i = 0; i < premi_visualizzati.size(); ++i) {
        if (static_cast<int>(i) == except_index) continue;
        const LevelupPrize& p = premi_visualizzati[i];
        if (is_weapon_levelup && p.is_weapon()) Statistics::WeaponNotChosen(p.id());
        else if (!is_weapon_levelup && p.is_class()) Statistics::ClassNotChosen(p.id());
    }
}

void LevelupScreen::Button_Clicked(int index) {
    UIAnimator* anim = animator();
    // Ignores clicks while the panel is still opening or already closing, so one offer cannot give
    // two prizes during the closing animation.
    if (anim && (!anim->Open() || anim->Closing())) return;
    if (index < 0 || static_cast<size_t>(index) >= premi_visualizzati.size()) return;
    if (banishing) {
        CompleteBanishSelection(index);
    } else if (PlayerLogic* p = playerLogic.get()) {
        // A copy, so the prize stays valid if the hero's call leads to premi_visualizzati being
        // refilled.
        LevelupPrize prize = premi_visualizzati[static_cast<size_t>(index)];
        if (prize.is_class()) {
            // The other prizes are counted before the hero takes this one. Each kind counts only
            // its own, so a fallback pickup next to a weapon is not counted.
            for (size_t i = 0; i < premi_visualizzati.size(); ++i)
                if (static_cast<int>(i) != index && premi_visualizzati[i].is_class())
                    Statistics::ClassNotChosen(premi_visualizzati[i].id());
            p->levelup_class(*prize.equip);
        } else if (prize.is_pickup()) {
            p->Collect(*prize.collectible);
        } else if (prize.is_weapon()) {
            for (size_t i = 0; i < premi_visualizzati.size(); ++i)
                if (static_cast<int>(i) != index && premi_visualizzati[i].is_weapon())
                    Statistics::WeaponNotChosen(premi_visualizzati[i].id());
            p->gain_or_levelup_weapon(prize.weapon_go());
        }
    }
    // Also closes after a banish; ScheduleBanishReopen, set by then, makes OnCompletelyClosed
    // bring the remaining prizes back.
    Hide();
}

void LevelupScreen::Reroll() {
    // No lower bound is tested here: the button is hidden when no rerolls are left.
    set_rerolls(rerolls() - 1);
    // Before Hide: without an animator the close, and the reopen, happen inside it.
    ScheduleReroll = true;
    count_not_chosen(-1);
    shout(is_weapon_levelup ? LocalizationHelper::GetLocalization("weapon_reroll", "WEAPON REROLL!")
                            : LocalizationHelper::GetLocalization("class_reroll", "CLASS REROLL!"));
    Hide();
}

void LevelupScreen::Skip() {
    // Skips are counted on this screen, unlike rerolls and banishes, which belong to the hero. No
    // reopening is scheduled, so the offer ends without a prize.
    skips -= 1;
    count_not_chosen(-1);
    shout(is_weapon_levelup ? "WEAPON SKIPPED!" : "CLASS SKIPPED!");
    Hide();
}

void LevelupScreen::Banish() {
    LevelupButtons::set_banishing(*this, true);
    LevelupButtons::select_first(*this);
    // Disabled until the banish is completed or cancelled, so that a reroll or skip cannot be
    // started in between and a second click cannot replace actions and its token.
    for (auto* b : {rerollButton.get(), skipButton.get(), banishButton.get()})
        if (b) b->set_enabled(false);
    if (GameObject* t = find_below(game_object(), "TextBanish")) t->set_active(true);
    if (GameObject* t = find_below(game_object(), "Text")) t->set_active(false);
    // The input map lives only as long as banish mode, and its Cancel action leads back to the
    // normal offer. The count is not touched yet, so cancelling costs nothing.
    actions = std::make_unique<PlayerActions>();
    ControlSchemeSwitcher::ActivatePlatformControlScheme(actions->asset());
    actions->Enable();
    eng::Ref<LevelupScreen> self(this);
    cancel_token_ = actions->Gameplay().Cancel().performed().subscribe([self](const eng::InputAction::CallbackContext&) {
        if (self) self->OnCancelBanish(true);
    });
    SoundManager::PlayOk(60);
}

// Ends banish mode in both cases: after Cancel with the sound, and from CompleteBanishSelection
// without it. There the buttons enabled here are disabled again by the Hide that follows.
void LevelupScreen::OnCancelBanish(bool play_sound) {
    for (auto* b : {rerollButton.get(), skipButton.get(), banishButton.get()})
        if (b) b->set_enabled(true);
    if (eng::ui::EventSystem* es = events(); es && banishButton) es->set_selected(&banishButton->game_object());
    if (GameObject* t = find_below(game_object(), "TextBanish")) t->set_active(false);
    if (GameObject* t = find_below(game_object(), "Text")) t->set_active(true);
    LevelupButtons::set_banishing(*this, false);
    if (actions) {
        actions->Gameplay().Cancel().performed().unsubscribe(cancel_token_);
        actions->Disable();
        // The cancel event may be delivering this call: the map goes at the end of the frame.
        std::shared_ptr<PlayerActions> doomed(actions.release());
        // The shared_ptr is held by the callback, which keeps the map alive until Dispose has run.
        // actions itself is already empty, so a later on_destroy does not touch the map again.
        if (eng::Engine* e = eng::Engine::current()) e->invoke_after(0.0f, [doomed] { doomed->Dispose(); }, true);
    }
    if (play_sound) SoundManager::PlayBack();
}

void LevelupScreen::CompleteBanishSelection(int index) {
    const LevelupPrize& p = premi_visualizzati[static_cast<size_t>(index)];
    const int id = p.id();
    if (is_weapon_levelup) {
        // A banished prize counts as not chosen as well. The other cards are not counted yet,
        // because they come back in the reopened offer.
        Statistics::WeaponNotChosen(id);
        Statistics::WeaponBanished(id);
        GameLogic::run.banished_weapon_ids.push_back(id);
        shout(LocalizationHelper::GetLocalization("weapon_banished", "WEAPON BANISHED!"));
    } else {
        Statistics::ClassNotChosen(id);
        Statistics::ClassBanished(id);
        GameLogic::run.banished_class_ids.push_back(id);
        shout(LocalizationHelper::GetLocalization("class_banished", "CLASS BANISHED!"));
    }
    OnCancelBanish(false);
    set_banish(banish() - 1);
    // Set before Button_Clicked calls Hide, for the same reason as ScheduleReroll.
    ScheduleBanishReopen = true;
}

void LevelupScreen::OnBackEscPressed() { SoundManager::PlayBuzzer(); }

// ---- Closing ---------------------------------------------------------------------------

void LevelupScreen::Hide() {
    if (SoundManager* sm = SoundManager::Instance.get()) sm->resumeBGM();
    if (particles) eng::destroy(particles.get());
    particles.reset();
    if (eng::ui::EventSystem* es = events()) es->clear_selection();
    // The buttons are switched off before UIScreen::Hide. Without an animator the offer can close
    // and reopen inside that call, and doing it afterwards would disable the cards of the new
    // offer.
    for (auto& r : choice_buttons)
        if (auto* b = r ? r->get_component<eng::ui::Button>() : nullptr) {
            SetButtonNavigationActive(*b, false);
            b->set_enabled(false);
        }
    for (auto* b : {rerollButton.get(), banishButton.get(), is_skip_enabled ? skipButton.get() : nullptr})
        if (b) {
            SetButtonNavigationActive(*b, false);
            b->set_enabled(false);
        }
    UIScreen::Hide();
    if (GameLogic::phone)
        if (GUITouchStick* stick = GUITouchStick::Instance.get()) stick->changeVirtualInput(true);
}

std::vector<int> LevelupScreen::shown_ids() const {
    std::vector<int> ids;
    // Pickups are left out: they all answer -1 and could not be told apart.
    for (auto& p : premi_visualizzati)
        if (p.is_weapon() || p.is_class()) ids.push_back(p.id());
    return ids;
}

void LevelupScreen::OnCompletelyClosed() {
    UIScreen::OnCompletelyClosed();
    // Cleared before anything below can open a new offer, which sets it again and pauses the game
    // anew.
    offer_open_ = false;
    // Under the death panel the game stays paused.
    LevelSettings* level = LevelSettings::Instance.get();
    if (!(level && level->gameover)) GameLogic::UnPause();
    PlayerLogic* p = playerLogic.get();
    if (ScheduleReroll) {
        // Each flag is cleared before its offer is reopened, so the next close does not repeat it.
        ScheduleReroll = false;
        // Read now, because the new offer clears premi_visualizzati. Show takes these ids out of
        // the next draw if enough candidates remain.
        last_reroll_skip = shown_ids();
        if (p) {
            if (is_weapon_levelup) p->show_weapon_levelup_screen();
            else p->show_classi_levelup_screen();
        }
    }
    if (ScheduleBanishReopen) {
        ScheduleBanishReopen = false;
        const auto& banned = is_weapon_levelup ? GameLogic::run.banished_weapon_ids : GameLogic::run.banished_class_ids;
        auto is_banned = [&](const LevelupPrize& prize) {
            return std::find(banned.begin(), banned.end(), prize.id()) != banned.end();
        };
        if (is_weapon_levelup) {
            // Collected in a separate list, since Show empties premi_visualizzati first. Three
            // cards with one banished come back as the other two, with no new prize drawn in; if
            // the only card was banished the list is empty and open_offer turns to the fallback
            // prizes.
            std::vector<eng::Ref<GameObject>> left;
            for (auto& prize : premi_visualizzati)
                if (prize.is_weapon() && !is_banned(prize)) left.emplace_back(prize.weapon_go());
            Show(left, numero_scelte_visualizzabili);
        } else {
            std::vector<std::shared_ptr<Game_Equip>> left;
            for (auto& prize : premi_visualizzati)
                if (prize.is_class() && !is_banned(prize)) left.push_back(prize.equip);
            Show(left, numero_scelte_visualizzabili);
        }
    }
    // A reopened offer runs the check when it closes in its turn.
    if (p && !AnyOfferOpen()) p->check_xp();
}

}  // namespace vexlo
