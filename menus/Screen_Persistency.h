#pragma once
// The title's upgrade shop: pre-placed grid buttons ("xGridButton ...") each showing a
// permanent upgrade with its icon, stars for its levels and a state (CanBuy, NoBuy,
// Completed); the panel with the next level's effects and the buy button; the gold;
// undo of the last purchase (across visits while the title lives); refund of every
// upgrade after a confirmation; six cheat buttons in debug mode. Back saves and
// returns to the main menu.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "menus/MenuActions.h"

namespace eng::ui {
class Button;
class Text;
}  // namespace eng::ui

namespace vexlo {

class DescriptionPanel;
class Game_Equip;

class Screen_Persistency : public eng::ComponentOf<Screen_Persistency> {
public:
    static constexpr const char* TypeName = "Screen_Persistency";
    static void describe(eng::Fields<Screen_Persistency>& f);

    eng::Sprite empty_star, full_star, lock_icon, coming_soon_icon;

    Screen_Persistency();
    Screen_Persistency(const Screen_Persistency& o);
    ~Screen_Persistency() override;

    void ActivateFromOtherScreen(const std::string& button_to_select);

    // Buys the next level of the selected upgrade (the panel's buy button, Accept).
    void OnBuyPressed();
    // Takes back the last purchase made here.
    void Back();
    // Asks before refunding every upgrade.
    void RefundAll();
    void OnRespecPressed();
    void BackWindowConfirm();
    void OnToTitlePressed();
    void OnPersistencyButtonPressed(int index);
    void OnCheatGoldPressed();
    void OnCheatGold2Pressed();
    void OnCheatGold3Pressed();
    void OnCheatResetPressed();
    void OnCheatUnlockAllPressed();
    void OnCheatResetAchiPressed();

    void Select_Persistency(const std::shared_ptr<Game_Equip>& upgrade);
    void update_button(eng::ui::Button& button);
    void update_button(const Game_Equip& upgrade);

    // The sprite state of an upgrade's button with this much gold.
    static std::string ButtonState(const Game_Equip& upgrade, float gold);
    // The panel's title from the next level's effects, the first sign on in red.
    static std::string EffectsTitle(const Game_Equip& upgrade);
    static bool is_coming_soon(const Game_Equip& upgrade);

    // Read by tests.
    Game_Equip* selected_persistency() const { return selected_.lock().get(); }
    size_t undo_count() const { return last_persistencies_.size(); }
    struct Entry {
        eng::Ref<eng::ui::Button> button;
        std::weak_ptr<Game_Equip> upgrade;
    };
    const std::vector<Entry>& all_buttons() const { return all_buttons_; }
    eng::ui::Button* button_of(const Game_Equip& upgrade) const;
    bool confirming() const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    void update() override;

private:
    eng::GameObject* find(const char* name) const;
    void wire(const char* name, void (Screen_Persistency::*handler)());
    void refresh_all();
    void show_gold();
    void RefreshScrollViewSize();
    std::vector<eng::GameObject*> grid_buttons() const;
    // Whether an upgrade is one of the shop's current ones (a progress reset replaces them).
    static bool current(const std::shared_ptr<Game_Equip>& upgrade);

    MenuActions actions_;
    std::weak_ptr<Game_Equip> selected_;
    std::vector<std::weak_ptr<Game_Equip>> last_persistencies_;
    std::vector<Entry> all_buttons_;
    eng::Ref<eng::ui::Text> gold_text_;
    eng::Ref<eng::GameObject> grid_, window_confirm_, frame_;
    eng::Ref<DescriptionPanel> panel_;
};

}  // namespace vexlo
