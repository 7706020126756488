#pragma once
// The level-up prize screen, for both offers: classes on a level-up
// ("xLevelupScreen", four cards) and weapons from a chest ("xChooseWeaponScreen",
// three or four). The run stops while it is up. The player takes a prize, or spends a
// reroll (a fresh offer without the prizes shown), a skip (nothing), or a banish (a
// prize leaves the offers for the rest of the run and the offer comes back without
// it). When it has closed the game resumes and the hero's experience is tested again,
// once no offer is open any more.
//
// Each screen answers its own offer event of the scene's hero.
#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/InputAction.h"
#include "foundations/ExtensionMethods.h"
#include "interface/LevelupPrize.h"
#include "interface/kit/UIScreen.h"
#include "presentation/SoundEffect.h"

namespace eng::ui {
class Button;
}

namespace vexlo {

class Game_Equip;
class PlayerActions;
class PlayerLogic;
class Random;

class LevelupScreen : public eng::ComponentOf<LevelupScreen, UIScreen> {
public:
    static constexpr const char* TypeName = "LevelupScreen";
    static void describe(eng::Fields<LevelupScreen>& f);
    static constexpr const char* WeaponScreenName = "xChooseWeaponScreen";
    static constexpr const char* ClassScreenName = "xLevelupScreen";

    // Set in the scene.
    bool is_skip_enabled = true;
    int skips = 0;
    SoundEffect SE_newlevel;
    bool particles_on = true;

    // The open offer.
    bool is_weapon_levelup = false;
    int numero_scelte_visualizzabili = 0;
    std::vector<LevelupPrize> premi_visualizzati;
    std::vector<eng::Ref<eng::GameObject>> choice_buttons, all_buttons;
    eng::Ref<eng::ui::Button> rerollButton, skipButton, banishButton;
    bool ScheduleReroll = false;
    bool ScheduleBanishReopen = false;
    bool banishing = false;
    float reroll_cooldown = 0.0f;
    std::optional<std::vector<int>> last_reroll_skip;
    eng::Ref<eng::GameObject> particles;
    bool reroll_banish_disabled = false;
    std::optional<std::array<float, 4>> savedAnchorY;
    eng::Ref<PlayerLogic> playerLogic;

    LevelupScreen() = default;
    // A copy answers no offer until it wakes.
    LevelupScreen(const LevelupScreen& o);
    ~LevelupScreen() override;

    // The hero's run counters.
    int rerolls() const;
    void set_rerolls(int v);
    int banish() const;
    void set_banish(int v);

    using UIScreen::Show;
    void Show(const std::vector<eng::Ref<eng::GameObject>>& weapon_go_ottenibili, int numero_scelte_visualizzabili);
    void Show(const std::vector<std::shared_ptr<Game_Equip>>& equip_ottenibili, int numero_scelte_visualizzabili);

    void Button_Clicked(int index);
    void Reroll();
    void Skip();
    void Banish();
    void CompleteBanishSelection(int index);
    void OnCancelBanish(bool play_sound);

    // The offer's buttons (LevelupButtons).
    void refreshRerollButtons();
    static void SetButtonNavigationActive(eng::ui::Button& button, bool enable);

    // True while this screen shows an offer (from its opening to the end of its close).
    bool offer_open() const { return offer_open_; }
    // Whether any level-up screen of the scene shows an offer.
    static bool AnyOfferOpen();

    void awake() override;
    void start() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;
    void on_destroy() override;
    void OnBackEscPressed() override;
    void onCompletelyOpen() override;
    void Hide() override;
    void OnCompletelyClosed() override;

    // Draws min(n, count) of the candidates with one number per draw from the stream,
    // then sorts them stably by level (highest first), then name.
    template <class T, class Level, class Name>
    static std::vector<T> DrawSorted(const std::vector<T>& candidates, int n, Random& stream, Level&& level, Name&& name);

private:
    void subscribe_to_hero();
    void open_offer();
    void count_not_chosen(int except_index);
    std::vector<int> shown_ids() const;

    bool offer_open_ = false;
    bool buttons_found_ = false;
    std::unique_ptr<PlayerActions> actions;
    eng::InputAction::ActionEvent::Token cancel_token_ = 0;
    eng::Event<const void*>::Token offer_token_ = 0;
    bool offer_is_weapon_ = false;
    friend class LevelupButtons;
};

template <class T, class Level, class Name>
std::vector<T> LevelupScreen::DrawSorted(const std::vector<T>& candidates, int n, Random& stream, Level&& level,
                                         Name&& name) {
    std::vector<T> drawn;
    const size_t want = std::min(static_cast<size_t>(std::max(n, 0)), candidates.size());
    if (want == 0) return drawn;
    auto seq = ExtensionMethods::Randomly(candidates, stream);
    for (auto it = seq.begin(); drawn.size() < want && it != seq.end(); ++it) drawn.push_back(*it);
    std::stable_sort(drawn.begin(), drawn.end(), [&](const T& a, const T& b) {
        const int la = level(a), lb = level(b);
        if (la != lb) return la > lb;
        return name(a) < name(b);
    });
    return drawn;
}

}  // namespace vexlo
