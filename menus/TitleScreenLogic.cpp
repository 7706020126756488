/*
 * Runs the title: it wires the buttons, fades the menu in, opens the other screens and offers to
 * resume a saved level. start() looks up the scene objects once and queues FinishStart(), which
 * launches the fades from the alphas start() has set. Opening a screen goes through
 * TransitionMainScreenOut() and coming back through TransitionMainScreenIn(), which also
 * recomputes the shop highlight. update() polls for a pending snapshot, with asking_load_confirm
 * keeping it from being taken up twice, and drives the debug switch. Callbacks that may run later
 * hold an eng::Ref to the title and do nothing once it is gone.
 */
#include "menus/TitleScreenLogic.h"

#include <cmath>

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "control/Game_Equip.h"
#include "control/LevelSettings.h"
#include "control/LevelStateManager.h"
#include "control/LevelStateRestore.h"
#include "control/Statistics.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundations/ExtensionMethods.h"
#include "foundations/GameObjectExtensions.h"
#include "foundations/GameOptions.h"
#include "foundations/LocalizationHelper.h"
#include "foundations/NotificationManager.h"
#include "foundations/NumberFormat.h"
#include "foundations/SaveSystem.h"
#include "input/PlayerActions.h"
#include "interface/kit/ButtonBehaviour.h"
#include "interface/GUIPauseControl.h"
#include "menus/Screen_Challenges.h"
#include "menus/Screen_CloudSave.h"
#include "menus/Screen_HeroSelect.h"
#include "menus/Screen_Options.h"
#include "menus/Screen_Persistency.h"
#include "menus/Screen_Vexlopedia.h"
#include "presentation/SoundManager.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(TitleScreenLogic);

void TitleScreenLogic::describe(eng::Fields<TitleScreenLogic>& f) {
    // The fields listed here are the ones the copy constructor carries over; a new one has to be
    // added in both places.
    f.add("main_ui_fadein_delay", &TitleScreenLogic::main_ui_fadein_delay)
        .add("main_ui_fadein_duration", &TitleScreenLogic::main_ui_fadein_duration)
        .add("logo_fadein_delay", &TitleScreenLogic::logo_fadein_delay)
        .add("logo_fadein_duration", &TitleScreenLogic::logo_fadein_duration)
        .add("morvane_fadeout_duration", &TitleScreenLogic::morvane_fadeout_duration)
        .add("morvane_fadeout_delay", &TitleScreenLogic::morvane_fadeout_delay)
        .add("max_timer_between_debug", &TitleScreenLogic::max_timer_between_debug)
        .add("background_color", &TitleScreenLogic::background_color)
        .add("community_link", &TitleScreenLogic::community_link);
}

namespace {

using Type = NotificationManager::Notification::Type;

// Compares the squared distance over all four channels, so the tolerance is about 0.00001. A
// single step of 1/255 in one channel gives roughly 0.000015, far above the limit, and counts as a
// different colour.
bool same_color(const eng::Color& a, const eng::Color& b) {
    const float d = (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b) +
                    (a.a - b.a) * (a.a - b.a);
    return d < 1e-10f;
}

void set_active(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->set_active(on);
}

}  // namespace

TitleScreenLogic::TitleScreenLogic() = default;
// Copies only the tuning values. Scene references and run state are left to their own
// initializers, because they belong to the source's objects; the review prompt and the debug
// switch in particular keep a reference to their title, which must be the new one.
TitleScreenLogic::TitleScreenLogic(const TitleScreenLogic& o)
    : eng::ComponentOf<TitleScreenLogic>(o),
      main_ui_fadein_delay(o.main_ui_fadein_delay),
      main_ui_fadein_duration(o.main_ui_fadein_duration),
      logo_fadein_delay(o.logo_fadein_delay),
      logo_fadein_duration(o.logo_fadein_duration),
      morvane_fadeout_duration(o.morvane_fadeout_duration),
      morvane_fadeout_delay(o.morvane_fadeout_delay),
      max_timer_between_debug(o.max_timer_between_debug),
      background_color(o.background_color),
      community_link(o.community_link) {}
TitleScreenLogic::~TitleScreenLogic() = default;

// The const_cast is there because the search takes a non-const object. Callers test the result for
// null, since a scene may lack the name.
eng::GameObject* TitleScreenLogic::find(const char* name) const {
    return ExtensionMethods::FindChildByNameRecursive(const_cast<eng::GameObject*>(&game_object()), name);
}

// Formats a tick count (100 ns each, from the start of year 1) as month/day/year and 24-hour time.
// Zero ticks give "01/01/0001 00:00:00".
std::string TitleScreenLogic::FormatTicks(int64_t ticks) {
    // Days from the year 1 to 1970, then the civil date of the days since 1970.
    constexpr int64_t kTicksPerSecond = 10'000'000;
    int64_t secs = ticks / kTicksPerSecond;
    // Whole days since 1970-01-01; 719162 days lie between that date and 0001-01-01, so earlier
    // dates are negative here.
    int64_t days = secs / 86400 - 719162;
    int64_t rem = secs % 86400;
    // Moves the origin to 1 March of year 0. With years starting in March the leap day falls at
    // the end, so it does not shift the months before it. For zero ticks this gives -719162 +
    // 719468 = 306.
    days += 719468;
    // An era is 400 years, or 146097 days. The adjustment for negative values makes the division
    // round down rather than toward zero, which keeps doe within 0 to 146096.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Year within the era: the leap days are taken out before dividing by 365. For 1970-01-01 doe
    // is 135080, and (135080 - 92 + 3 - 0) / 365 gives 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0, using the 153 days that five months from March span. Day 306
    // gives (5 * 306 + 2) / 153 = 10, which the lines below turn into January, day 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February still belong to the March-based year before, so they get one more: 369
    // + 4 * 400 + 1 = 1970.
    const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    auto two = [](int64_t v) { return NumberFormat::Format(v, "00"); };
    return two(m) + "/" + two(d) + "/" + NumberFormat::Format(y, "0000") + " " + two(rem / 3600) + ":" +
           two(rem / 60 % 60) + ":" + two(rem % 60);
}

// ---- Life cycle ----------------------------------------------------------------------

void TitleScreenLogic::awake() {
    PlayerActions& actions = actions_.Create(false);
    // Saved rebindings are applied before the actions are enabled; without any, the asset keeps
    // its own bindings.
    if (!GameOptions::json_string.empty()) {
        eng::log_info("Pre Action Bindings loaded :\n" + actions.asset().save_binding_overrides_as_json());
        actions.asset().load_binding_overrides_from_json(GameOptions::json_string, true);
        eng::log_info("Action Bindings loaded :\n" + actions.asset().save_binding_overrides_as_json());
    }
    actions_.Enable();
    eng::Ref<TitleScreenLogic> self(this);
    // options_go_ is read when cancel is pressed, not captured, because start() fills it only
    // after this subscription. Cancel does nothing here unless the options screen is showing.
    actions_.OnCancel([self] {
        TitleScreenLogic* t = self.get();
        eng::GameObject* o = t ? t->options_go_.get() : nullptr;
        if (o && o->active_self())
            if (auto* options = o->get_component<Screen_Options>()) options->OnCancelPressed();
    });
}

void TitleScreenLogic::on_enable() {
    actions_.Enable();
    // Without a GameLogic the refresh would log an error and show the forge as locked, so it is
    // queued until the scheduled operations run.
    if (GameLogic::Instance) {
        RefreshForgeActivation();
    } else {
        eng::Ref<TitleScreenLogic> self(this);
        GameLogic::process.ScheduledOperations.push_back([self] {
            if (TitleScreenLogic* t = self.get()) t->RefreshForgeActivation();
        });
    }
}

void TitleScreenLogic::on_disable() {
    actions_.Disable();
    for (ButtonBehaviour* b : game_object().get_components_in_children<ButtonBehaviour>(true)) b->SetSelected(false);
}

// Ends what Create() began in awake(); on_enable() and on_disable() only switch the actions on and
// off in between.
void TitleScreenLogic::on_destroy() { actions_.Release(); }

// The order matters: references are looked up before wire_buttons() uses them, and gold is loaded
// before checkUnlocksAvailable() compares it with the costs.
void TitleScreenLogic::start() {
    review_.ShowReminder();
    if (GameLogic::console)
        if (eng::GameObject* d = find("Discord")) d->set_active(false);
    // Despite its name, unlocks_button_ holds the label "TextUnlocks" below the button;
    // update_shop_highlight() colours it and searches its parents for the ButtonBehaviour.
    if (eng::GameObject* unlocks = find("Unlocks")) unlocks_button_ = ExtensionMethods::FindChildByNameRecursive(unlocks, "TextUnlocks");
    if (eng::GameObject* back = find("xColorBack"))
        if (auto* i = back->get_component<eng::ui::Image>()) i->color = background_color;
    if (eng::GameObject* battle = find("xBattle"))
        if (auto* i = battle->get_component<eng::ui::Image>())
            i->color = {background_color.r, background_color.g, background_color.b, 0.36f};
    for (const char* name : {"xErrorMessage", "xNotification", "xShoutMessage"})
        if (eng::GameObject* p = find(name)) p->set_active(true);
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlayBGMTitle(-1);
    GameLogic::profile.gold = static_cast<float>(SaveSystem::GetInt("Persistent_PlayerGold", 0));
    if (eng::GameObject* v = find("xVersion"))
        if (auto* t = v->get_component<eng::ui::Text>()) t->set_text(eng::Application::version());

    eng::GameObject* morvane = find("xMorvane");
    eng::GameObject* logo = find("xLogo");
    morvane_canvas_group_ = morvane ? morvane->get_component<eng::ui::CanvasGroup>() : nullptr;
    logo_canvas_group_ = logo ? logo->get_component<eng::ui::CanvasGroup>() : nullptr;
    main_go_ = find("Main");
    loading_banner_ = find("LoadingBanner");
    main_canvas_group_ = main_go_ ? main_go_->get_component<eng::ui::CanvasGroup>() : nullptr;
    loadsave_message_ = find("LoadSaveMessage");
    cloudsave_button_ = find("SaveInCloud");
    // "Main" is the one object the title cannot run without. Other lookups here tolerate a null
    // result.
    if (!main_go_) throw std::runtime_error("TitleScreenLogic: no \"Main\"");
    wire_buttons();
    // If no options screen is adopted, options_go_ stays empty and the Options button answers with
    // the coming-soon message.
    if (Screen_Options* options = Screen_Options::AdoptFromTitle(game_object())) options_go_ = &options->game_object();

    SoundManager::SuppressCursor(1.0f);
    select_in_main("Play Button");
    // Phones and consoles have no quit button; Challenges takes over its position. The position
    // must be read from quit, so the move needs both objects.
    if (GameLogic::phone || GameLogic::console) {
        eng::GameObject* quit = find("xQuit");
        eng::GameObject* challenges = find("xChallenges");
        if (quit && challenges) challenges->transform().set_local_position(quit->transform().local_position());
        if (quit) quit->set_active(false);
    }
    checkUnlocksAvailable();
    auto* logo_g = logo_canvas_group_.get();
    auto* main_g = main_canvas_group_.get();
    // Starting alphas for the fades. On the first start "xMorvane" covers the title at full alpha
    // and the menu takes no input until FinishStart()'s timer allows it; afterwards it is hidden
    // from the beginning and the menu stays usable.
    if (auto* m = morvane_canvas_group_.get()) m->alpha = s_firstStart ? 1.0f : 0.0f;
    if (logo_g) logo_g->alpha = 0.0f;
    if (main_g) {
        main_g->alpha = 0.0f;
        if (s_firstStart) main_g->interactable = false;
    }
    if (!TitleReviewPrompt::Settled() && GameLogic::profile.some_challenges_completed && LevelSettings::one_play_completed)
        review_.Open(false);
    // Cleared whether or not the prompt opened, so one completed challenge leads to at most one
    // prompt. It must follow the test above.
    GameLogic::profile.some_challenges_completed = false;
    eng::Ref<TitleScreenLogic> self(this);
    // s_firstStart is still untouched at this point: FinishStart() reads it to choose the matching
    // fades and is the one to clear it.
    GameLogic::process.ScheduledOperations.push_back([self] {
        if (TitleScreenLogic* t = self.get()) t->FinishStart();
    });
}

void TitleScreenLogic::wire_buttons() {
    using Handler = void (*)(TitleScreenLogic&);
    struct Wire {
        const char* name;
        Handler fn;
    };
    // Name and handler pairs. The lambdas capture nothing, which lets them convert to plain
    // function pointers; the title is passed in at the click. A name that is not found only logs a
    // warning and leaves the other buttons working.
    static const Wire wires[] = {
        {"Play Button", [](TitleScreenLogic& t) { t.OnPlayPressed(); }},
        {"Unlocks", [](TitleScreenLogic& t) { t.OnPersistencyPressed(); }},
        {"Vexlopedia", [](TitleScreenLogic& t) { t.OnVexlopediaPressed(); }},
        {"xChallenges", [](TitleScreenLogic& t) { t.OnChallengesPressed(); }},
        {"Options", [](TitleScreenLogic& t) { t.OnOptionPressed(); }},
        {"SaveInCloud", [](TitleScreenLogic& t) { t.OnCloudSavePressed(); }},
        {"xForge", [](TitleScreenLogic& t) { t.OnForgePressed(); }},
        {"Discord", [](TitleScreenLogic& t) { t.OnDiscordPressed(); }},
        {"Credits", [](TitleScreenLogic& t) { t.OnCreditsPressed(); }},
        {"xQuit", [](TitleScreenLogic& t) { t.OnQuitPressed(); }},
        {"ReminderReviewgoogle", [](TitleScreenLogic& t) { t.review_.OnReviewPressed(); }},
        {"ReviewYes", [](TitleScreenLogic& t) { t.review_.OnReviewPressed(); }},
        {"ReviewDone", [](TitleScreenLogic& t) { t.review_.OnReviewDone(); }},
        {"ReviewLater", [](TitleScreenLogic& t) { t.review_.OnReviewLater(); }},
        {"xDebugArea", [](TitleScreenLogic& t) { t.debug_switch_.OnDebugButtonClicked(); }},
    };
    eng::Ref<TitleScreenLogic> self(this);
    // Returns false when the object or its Button is missing, so the caller decides whether that
    // deserves a warning.
    auto wire = [&self](eng::GameObject* go, Handler fn) {
        auto* b = go ? go->get_component<eng::ui::Button>() : nullptr;
        if (!b) return false;
        b->on_click.subscribe([self, fn] {
            if (TitleScreenLogic* t = self.get()) fn(*t);
        });
        return true;
    };
    for (const Wire& w : wires)
        if (!wire(find(w.name), w.fn)) eng::log_warning(std::string("Title: no button \"") + w.name + "\"");
    // These buttons are searched below their own panel, so a child of the same name elsewhere in
    // the title is not picked up instead.
    if (eng::GameObject* credits = find("xCreditsScreen"))
        wire(ExtensionMethods::FindChildByNameRecursive(credits, "Back Button"), [](TitleScreenLogic& t) { t.OnCreditsBackPressed(); });
    if (eng::GameObject* prompt = loadsave_message_.get()) {
        wire(ExtensionMethods::FindChildByNameRecursive(prompt, "Yes"), [](TitleScreenLogic& t) { t.onLoadPreviousSave(); });
        wire(ExtensionMethods::FindChildByNameRecursive(prompt, "No"), [](TitleScreenLogic& t) { t.onNotLoadPreviousSave(); });
    }
}

void TitleScreenLogic::FinishStart() {
    auto* morvane = morvane_canvas_group_.get();
    auto* logo = logo_canvas_group_.get();
    auto* main = main_canvas_group_.get();
    // Runs the long intro once, clearing the flag first; later titles take the short branch, where
    // logo and menu fade together without delay.
    if (s_firstStart) {
        s_firstStart = false;
        fade(morvane, 0.0f, morvane_fadeout_duration, morvane_fadeout_delay);
        fade(logo, 1.0f, logo_fadein_duration, logo_fadein_delay);
        fade(main, 1.0f, main_ui_fadein_duration, main_ui_fadein_delay);
        // The menu accepts input 0.1 s after the later of the two fades ends. A menu fade of 1 +
        // 0.5 s and a logo fade of 0.5 + 2 s give max(1.5, 2.5) + 0.1 = 2.6 s. The "xMorvane" fade
        // is not waited for.
        const float usable =
            std::max(main_ui_fadein_delay + main_ui_fadein_duration, logo_fadein_delay + logo_fadein_duration) + 0.1f;
        eng::Ref<eng::ui::CanvasGroup> group(main);
        eng::Engine::get().invoke_after(
            usable,
            [group] {
                if (eng::ui::CanvasGroup* g = group.get()) g->interactable = true;
            },
            true, game_object().id());
    } else {
        fade(logo, 1.0f, main_ui_fadein_duration, 0.0f);
        fade(main, 1.0f, main_ui_fadein_duration, 0.0f);
    }
}

// Tweens a group's alpha from its current value. A missing group calls done at once, so a caller
// waiting for the end of the fade is still answered.
void TitleScreenLogic::fade(eng::ui::CanvasGroup* g, float to, float duration, float delay, std::function<void()> done) {
    if (!g) {
        if (done) done();
        return;
    }
    // Getter and setter go through a Ref, so a group destroyed during the fade is neither read nor
    // written.
    eng::Ref<eng::ui::CanvasGroup> group(g);
    auto tween = eng::TweenManager::get()
                     .alpha([group] { return group ? group->alpha : 0.0f; },
                            [group](float a) {
                                if (eng::ui::CanvasGroup* c = group.get()) c->alpha = a;
                            },
                            to, duration)
                     .set_delay(delay)
                     .set_ease(eng::Ease::InOutCirc)
                     .set_owner(g->game_object().id());
    if (done) tween.on_complete(std::move(done));
}

void TitleScreenLogic::update() {
    GameLogic* game = GameLogic::Instance.get();
    // Follows the debug mode by polling, so the debug switch need not know this button. set_active
    // is called only when the state differs.
    if (eng::GameObject* cloud = cloudsave_button_.get(); cloud && cloud->active_self() != GameLogic::process.DebugMode)
        cloud->set_active(GameLogic::process.DebugMode);
    // The flag stays set until the player answers or the timer below has run; without it each
    // frame would open the prompt or start another timer.
    if (game && game->state_to_load && !asking_load_confirm) {
        asking_load_confirm = true;
        if (game->state_to_load->needs_confirmation()) {
            askLoadConfirm(game->state_to_load->time_saved_ticks);
        } else {
            // No question is needed: the menu stays for two seconds, then gives way to the loading
            // banner. If the load is refused, loadSave() calls back_to_menu(), which undoes both.
            eng::Ref<TitleScreenLogic> self(this);
            eng::Engine::get().invoke_after(
                2.0f,
                [self] {
                    TitleScreenLogic* t = self.get();
                    if (!t) return;
                    set_active(t->main_go_, false);
                    set_active(t->loading_banner_, true);
                    t->loadSave();
                    t->asking_load_confirm = false;
                },
                false, game_object().id());
        }
    }
    // Takes the actions by pointer, and the switch accepts null: the keyboard digits still work,
    // only the D-pad codes need them.
    debug_switch_.update(actions_.get(), max_timer_between_debug);
    update_shop_highlight();
}

// Colours the Unlocks label yellow while something can be bought. Otherwise it is set to grey,
// except while the button is selected, when its colour is left alone.
void TitleScreenLogic::update_shop_highlight() {
    eng::GameObject* go = unlocks_button_.get();
    auto* text = go ? go->get_component<eng::ui::Text>() : nullptr;
    if (!text) return;
    const ButtonBehaviour* bb = go->get_component_in_parent<ButtonBehaviour>();
    const eng::Color yellow{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
    const eng::Color grey{220.0f / 255.0f, 220.0f / 255.0f, 220.0f / 255.0f, 1.0f};
    if (unlocks_available) {
        // The comparison avoids writing the same colour again every frame.
        if (!same_color(text->color, yellow)) text->color = yellow;
    } else if (!(bb && bb->Selected())) {
        if (!same_color(text->color, grey)) text->color = grey;
    }
}

// ---- The main menu and the screens ---------------------------------------------------------

void TitleScreenLogic::select_in_main(const char* name) {
    if (eng::GameObject* main = main_go_.get()) GameObjectExtensions::Select(*main, name);
}

// Hides the menu at once and dims the logo to 0.05. The callback runs when the logo's fade
// completes, or immediately if there is no logo.
void TitleScreenLogic::TransitionMainScreenOut(std::function<void()> callback) {
    set_active(main_go_, false);
    fade(logo_canvas_group_.get(), 0.05f, logo_fadein_duration, 0.0f, std::move(callback));
}

// Counterpart of TransitionMainScreenOut(). An empty name brings the menu back without selecting a
// button, leaving that to the caller.
void TitleScreenLogic::TransitionMainScreenIn(const std::string& button_to_select) {
    set_active(main_go_, true);
    fade(logo_canvas_group_.get(), 1.0f, logo_fadein_duration, 0.0f);
    if (!button_to_select.empty())
        if (eng::GameObject* main = main_go_.get()) {
            // Buttons still marked as selected are released first, so that the old one and the new
            // one do not both show as selected.
            for (ButtonBehaviour* b : main->get_components_in_children<ButtonBehaviour>(true)) {
                eng::ui::NavigationEventData d;
                if (b->Selected()) b->on_deselect(d);
            }
            GameObjectExtensions::Select(*main, button_to_select);
        }
    // Gold or unlocks may have changed in the screen just left, so the highlight is worked out
    // again.
    checkUnlocksAvailable();
}

// Expects the screen to sit two levels below the title (title, holder, screen). With any other
// layout the error is logged and no menu is brought back, though the screen is closed and the
// sound still plays.
void TitleScreenLogic::CloseToMainMenu(eng::GameObject& screen, const char* screen_type) {
    screen.set_active(false);
    eng::GameObject* p = screen.parent();
    eng::GameObject* root = p ? p->parent() : nullptr;
    if (auto* title = root ? root->get_component<TitleScreenLogic>() : nullptr) title->TransitionMainScreenIn("Play Button");
    else eng::log_error(std::string(screen_type) + ": no title two levels above");
    SoundManager::PlayBack();
}

// Caches its answer in unlocks_available, which update_shop_highlight() reads every frame. Null
// entries, locked ones and debug-only ones outside the debug mode are passed over, as is a cost of
// -1; the first match ends the search.
void TitleScreenLogic::checkUnlocksAvailable() {
    unlocks_available = false;
    for (const auto& g : GameLogic::profile.game_unlocks_sorted) {
        if (!g || (g->DebugOnly() && !GameLogic::process.DebugMode) || g->is_locked()) continue;
        const int cost = g->next_level_cost();
        if (cost != -1 && GameLogic::profile.gold > static_cast<float>(cost)) {
            unlocks_available = true;
            return;
        }
    }
}

void TitleScreenLogic::OnPlayPressed() {
    TransitionMainScreenOut();
    auto* heroes = game_object().get_component_in_children<Screen_HeroSelect>(true);
    // The menu is already hidden by now, so a failed lookup has to bring it back or the player
    // would face an empty title.
    if (!heroes) {
        eng::log_error("Title: no hero selection");
        TransitionMainScreenIn("Play Button");
        return;
    }
    heroes->ActivateFromOtherScreen("Hero Button");
}

void TitleScreenLogic::coming_soon() {
    SoundManager::PlayBuzzer();
    NotificationManager::ShowNotification(Type::Shout, LocalizationHelper::GetLocalization("description_comingsoon", "Coming soon"),
                                          2.0f);
}

// Shared way into the grid screens. Screen must offer ActivateFromOtherScreen() and TypeName;
// returning the call's void result leaves the function early, so the lines after it run only when
// no such screen exists.
template <class Screen>
void TitleScreenLogic::open_screen(const char* button_to_select) {
    TransitionMainScreenOut();
    if (auto* screen = game_object().get_component_in_children<Screen>(true)) return screen->ActivateFromOtherScreen(button_to_select);
    eng::log_error(std::string("Title: no ") + Screen::TypeName);
    TransitionMainScreenIn("Play Button");
}
void TitleScreenLogic::OnPersistencyPressed() { open_screen<Screen_Persistency>("xGridButton 1"); }
void TitleScreenLogic::OnVexlopediaPressed() { open_screen<Screen_Vexlopedia>("xGridButton"); }
void TitleScreenLogic::OnChallengesPressed() { open_screen<Screen_Challenges>("xGridButton 1"); }
void TitleScreenLogic::OnOptionPressed() {
    eng::GameObject* o = options_go_.get();
    auto* options = o ? o->get_component<Screen_Options>() : nullptr;
    // Tested before the transition, unlike in the other handlers, so the menu simply stays when
    // there are no options.
    if (!options) {
        coming_soon();
        return;
    }
    TransitionMainScreenOut();
    options->Show(false);
}

// Closes the options screen and puts the selection back on the button that opened it.
void TitleScreenLogic::deactivateOption() {
    if (eng::GameObject* o = options_go_.get()) o->set_active(false);
    TransitionMainScreenIn("Options");
}
void TitleScreenLogic::OnCloudSavePressed() {
    TransitionMainScreenOut();
    auto* screen = game_object().get_component_in_children<Screen_CloudSave>(true);
    if (!screen) {
        eng::log_error("Title: no cloud-save screen");
        TransitionMainScreenIn("SaveInCloud");
        return;
    }
    screen->Show();
}

// Brings the forge button, its tint, its navigation and the lock image in line with the forge
// level. Both lookups are checked before anything is changed, so a throw leaves the button as it
// was.
void TitleScreenLogic::RefreshForgeActivation() {
    eng::GameObject* forge = find("xForge");
    eng::GameObject* lock = find("xForgeLock");
    auto* button = forge ? forge->get_component<eng::ui::Button>() : nullptr;
    auto* lock_image = lock ? lock->get_component<eng::ui::Image>() : nullptr;
    if (!button) throw std::runtime_error("Forge");
    if (!lock_image) throw std::runtime_error("ForgeLock");
    GameLogic* game = GameLogic::Instance.get();
    if (!game) eng::log_error("GameLogic.Instance = null in RefreshForgeActivation");
    // Without a GameLogic the forge counts as locked; level 1 is the first that opens it.
    const bool locked = !game || game->ForgeLevel() < 1;
    button->set_interactable(!locked);
    if (auto* bb = forge->get_component<ButtonBehaviour>()) bb->set_enabled(!locked);
    // Without navigation, keyboard and pad focus is not led on from a locked button by the
    // automatic rules.
    button->navigation = locked ? eng::ui::NavigationMode::None : eng::ui::NavigationMode::Automatic;
    const eng::Color tint = locked ? eng::Color{106.0f / 255.0f, 106.0f / 255.0f, 106.0f / 255.0f, 1.0f} : eng::Color::white();
    if (auto* image = forge->get_component<eng::ui::Image>()) image->color = tint;
    if (forge->transform().child_count() > 0)
        if (auto* t = forge->transform().child_object(0).get_component_in_children<eng::ui::Text>(true)) t->color = tint;
    lock->set_active(locked);
}

void TitleScreenLogic::OnForgePressed() {
    GameLogic* game = GameLogic::Instance.get();
    // Checks the level again at the click, with the same limit as RefreshForgeActivation(), so the
    // scene is not loaded on the button's state alone.
    if (!game || game->ForgeLevel() <= 0) {
        SoundManager::PlayBuzzer();
        return;
    }
    TransitionMainScreenOut();
    // Set before the load is requested, since loading is asynchronous and this scene may go on
    // running meanwhile.
    GameLogic::process.ChangingScene = true;
    eng::Engine::get().scenes().load_scene_async("WeaponRoom_Scene");
}

void TitleScreenLogic::OnDiscordPressed() {
    eng::Application::open_url(community_link);
    // In the debug mode this button also reopens the review question: Settled() needs a non-zero
    // value, so 0 counts as unanswered.
    if (GameLogic::process.DebugMode) {
        SaveSystem::SetInt("ReviewDone", 0);
        SaveSystem::Save(SaveSystem::UrgencyMode::NextUpdate, false);
    }
}

void TitleScreenLogic::OnCreditsPressed() {
    TransitionMainScreenOut();
    if (eng::GameObject* credits = find("xCreditsScreen")) {
        credits->set_active(true);
        GameObjectExtensions::Select(*credits, "Back Button");
    }
}

void TitleScreenLogic::OnCreditsBackPressed() {
    if (eng::GameObject* credits = find("xCreditsScreen")) credits->set_active(false);
    // The empty name skips the selection there; select_in_main() makes it once the menu is active
    // again.
    TransitionMainScreenIn("");
    select_in_main("Credits");
    SoundManager::PlayBack();
}

void TitleScreenLogic::OnQuitPressed() {
    TransitionMainScreenOut();
    // Quits straight away if no level has been played or the review is settled. Otherwise the
    // prompt opens with quit set, and each of its choices ends in quitting.
    if (!LevelSettings::one_play_completed || TitleReviewPrompt::Settled()) eng::Application::quit();
    else review_.Open(true);
}

// ---- Resume ------------------------------------------------------------------------------

void TitleScreenLogic::askLoadConfirm(int64_t ticks) {
    // The time is written before the prompt is shown, and "Yes" is selected so that the prompt can
    // be answered without a mouse.
    if (eng::GameObject* prompt = loadsave_message_.get()) {
        if (eng::GameObject* t = ExtensionMethods::FindChildByNameRecursive(prompt, "time"))
            if (auto* text = t->get_component<eng::ui::Text>()) text->set_text(FormatTicks(ticks));
        prompt->set_active(true);
        GameObjectExtensions::Select(*prompt, "Yes");
    }
    set_active(main_go_, false);
}

// The prompt closes first; if the snapshot is refused, loadSave() brings the menu back in its
// place.
void TitleScreenLogic::onLoadPreviousSave() {
    set_active(loadsave_message_, false);
    loadSave();
    asking_load_confirm = false;
}

void TitleScreenLogic::onNotLoadPreviousSave() {
    set_active(loadsave_message_, false);
    TransitionMainScreenIn("Play Button");
    // The snapshot must be dropped along with the flag: if it stayed, the next update() would ask
    // the same question again.
    if (GameLogic* g = GameLogic::Instance.get()) g->state_to_load.reset();
    asking_load_confirm = false;
}

// Also reached from the prompt, where the banner was not shown by this class; hiding it is then
// harmless.
void TitleScreenLogic::back_to_menu() {
    set_active(loading_banner_, false);
    TransitionMainScreenIn("Play Button");
}

void TitleScreenLogic::loadSave() {
    // An unknown level drops the snapshot (logged): the title stays, with its menu.
    if (!LevelStateRestore::ResumePending()) {
        back_to_menu();
        return;
    }
    // Reached only when the resume goes ahead; a refused one has returned above and leaves
    // need_pause as it was.
    GUIPauseControl::need_pause = true;
}

}  // namespace vexlo
