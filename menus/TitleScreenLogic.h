#pragma once
// The title scene's controller, on its root UI object: the intro (maker logo, title
// logo, menu; in full once per process), the main menu and its switch to and from
// the screens, the offer to resume an interrupted run, the shop button's highlight,
// the forge gate and the credits. The review prompt and the hidden debug switch are
// its parts (TitleReviewPrompt, TitleDebugSwitch).
//
// Buttons are found by name among the root's descendants and wired in the first
// frame. The title's Cancel action is the options screen's back.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Registry.h"
#include "menus/MenuActions.h"
#include "menus/TitleDebugSwitch.h"
#include "menus/TitleReviewPrompt.h"

namespace eng::ui {
class CanvasGroup;
}

namespace vexlo {


class TitleScreenLogic : public eng::ComponentOf<TitleScreenLogic> {
public:
    static constexpr const char* TypeName = "TitleScreenLogic";
    static void describe(eng::Fields<TitleScreenLogic>& f);

    float main_ui_fadein_delay = 3.25f;
    float main_ui_fadein_duration = 1.0f;
    float logo_fadein_delay = 2.25f;
    float logo_fadein_duration = 1.0f;
    float morvane_fadeout_duration = 1.0f;
    float morvane_fadeout_delay = 0.25f;
    // The longest gap, in seconds, between the debug switch's clicks.
    float max_timer_between_debug = 2.0f;
    eng::Color background_color{0.1f, 0.12f, 0.2f, 1.0f};
    // The community page the title links to.
    std::string community_link = "https://vexlo.example.org/community";

    // True until the first intro of the process has started.
    static inline bool s_firstStart = true;

    // Run state, readable by tests.
    bool asking_load_confirm = false;
    bool unlocks_available = false;

    TitleScreenLogic();
    TitleScreenLogic(const TitleScreenLogic& o);
    ~TitleScreenLogic() override;

    void TransitionMainScreenIn(const std::string& button_to_select);
    void TransitionMainScreenOut(std::function<void()> callback = {});
    // Hides one of the title's screens and shows the main menu with "Play Button"
    // selected, as its back does; the title is two levels above the screen (logged,
    // naming `screen_type`, when it is not).
    static void CloseToMainMenu(eng::GameObject& screen, const char* screen_type);
    // Resumes the run found at start-up; on a snapshot of an unknown level the title
    // shows its menu again.
    void loadSave();

    // Button handlers.
    void OnPlayPressed();
    void OnPersistencyPressed();
    void OnVexlopediaPressed();
    void OnChallengesPressed();
    void OnOptionPressed();
    void OnCloudSavePressed();
    void OnForgePressed();
    void OnDiscordPressed();
    void OnCreditsPressed();
    void OnCreditsBackPressed();
    void OnQuitPressed();
    void onLoadPreviousSave();
    void onNotLoadPreviousSave();
    // Hides the options and selects "Options" in the main menu.
    void deactivateOption();

    void RefreshForgeActivation();
    void checkUnlocksAvailable();
    // The resume prompt with the snapshot's save time, in 100 ns ticks of local time.
    void askLoadConfirm(int64_t ticks);
    void FinishStart();

    // "12/31/2025 18:05:09" for a time in 100 ns ticks since the year 1.
    static std::string FormatTicks(int64_t ticks);

    TitleReviewPrompt& review_prompt() { return review_; }
    TitleDebugSwitch& debug_switch() { return debug_switch_; }
    // A descendant of the title's root by name, or nullptr.
    eng::GameObject* find(const char* name) const;
    // The main menu ("Main"), and a focus on one of its buttons.
    eng::GameObject* main_menu() const { return main_go_.get(); }
    void select_in_main(const char* name);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void start() override;
    void update() override;

private:
    void wire_buttons();
    void coming_soon();
    // Hides the main menu and opens the title's screen of that type.
    template <class Screen>
    void open_screen(const char* button_to_select);
    void fade(eng::ui::CanvasGroup* g, float to, float duration, float delay, std::function<void()> done = {});
    void update_shop_highlight();
    void back_to_menu();

    MenuActions actions_;
    eng::Ref<eng::GameObject> main_go_, loading_banner_, loadsave_message_, cloudsave_button_, unlocks_button_;
    eng::Ref<eng::GameObject> options_go_;
    eng::Ref<eng::ui::CanvasGroup> main_canvas_group_, logo_canvas_group_, morvane_canvas_group_;
    bool started_frame_ = false;
    TitleReviewPrompt review_{*this};
    TitleDebugSwitch debug_switch_{*this};
};

}  // namespace vexlo
