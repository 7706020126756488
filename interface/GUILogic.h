#pragma once
// The in-run HUD controller: level, timer, gold and weapon slots, refreshed when the
// run's dirty flags say so and at once on the gold-changed and hero-levelled events,
// and the wave-event message. It carries the UIBackdrop of the run's overlay screens
// (the darkening "xDarkening").
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tween.h"

namespace eng::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace eng::ui

namespace vexlo {

class PlayerLogic;
class ScreenStack;

class GUILogic : public eng::ComponentOf<GUILogic> {
public:
    static constexpr const char* TypeName = "GUILogic";
    static void describe(eng::Fields<GUILogic>& f);

    // Frame sprites of a weapon slot by damage type; unset keeps the template's.
    eng::Sprite slot_weapon_normal, slot_weapon_physical, slot_weapon_magic, slot_weapon_hybrid;

    static inline eng::Ref<GUILogic> Instance;

    // The open overlay screens, top last.
    static ScreenStack& screen_stack();

    // A wave-event text: fades in over 1 s, out over 1 s after max(d - 2, 1) s, on
    // the game's time. A newer message replaces the fades of an earlier one. The
    // level's spawn events that carry a message show it here.
    void ShowWaveMessage(const std::string& message, float duration_seconds);

    // End of a run: both in-run HUD groups go transparent when the first is showing.
    static void HideGameplayForGameover();
    // The gold counter under the final shout panel (its child 1, then that one's child 0).
    static eng::ui::Text* GoldCounterShout();
    // Hides the on-screen movement input for the rest of the run.
    static void HideVirtualInput();

    // "m:ss" for whole seconds.
    static std::string TimerText(int seconds);

    void awake() override;
    void start() override;
    void update() override;
    void fixed_update() override;
    void on_destroy() override;

private:
    eng::ui::Text* text_named(const std::string& name);
    eng::ui::Image* image_named(const std::string& name);
    void refresh_experience();
    // The hero has died: the HUD's death panel takes over.
    void show_death_transition();
    uint64_t died_token_ = 0;
    // The level's wave messages come here.
    uint64_t wave_message_token_ = 0;
    void refresh_weapons();
    // Class slots and the hero's face (GUILogicSlots.cpp).
    void refresh_classes();
    void show_face();
    void show_gold(float gold);
    // Follows the run's current hero's level-ups.
    void follow_hero();

    eng::Ref<eng::ui::Text> level_text_, timer_text_, gold_text_, xp_text_, wave_text_;
    eng::Ref<eng::ui::Image> xp_fill_;
    eng::Ref<eng::ui::Text> gold_counter_shout_;
    eng::Ref<eng::ui::CanvasGroup> ingame_group_, ingame2_group_;
    eng::Ref<eng::GameObject> weapon_grid_, weapon_slot_template_, class_grid_;
    eng::Tween wave_in_, wave_out_;
    eng::Event<float, float>::Token gold_token_ = 0;
    eng::Ref<PlayerLogic> hero_;
    eng::Event<PlayerLogic&>::Token levelled_token_ = 0;
};

}  // namespace vexlo
