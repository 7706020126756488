#pragma once
// The HUD's floating touch stick. The game takes its phone behaviour on every
// platform: the stick is made at its home place (the scene's "xAnalogBase") when
// the level starts; a finger landing outside the pause and debug buttons re-makes
// it under the finger, which then drives it; lifting the finger removes it and,
// after a countdown of 1 that runs down by the game's fixed step once per
// rendered frame (so never while paused), it comes back at home. On the desktop
// the left mouse button counts as the finger.
//
// Pausing hides it (changeVirtualInput(false), also the victory's and the
// summary's hide call); resuming shows it again unless the level is over.
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class GUITouchStick : public eng::ComponentOf<GUITouchStick> {
public:
    static constexpr const char* TypeName = "GUITouchStick";
    static void describe(eng::Fields<GUITouchStick>&) {}

    static inline eng::Ref<GUITouchStick> Instance;

    // The live stick (a copy of "xAnalogBase"), the pause button, the debug buttons.
    eng::Ref<eng::GameObject> analog;
    eng::Ref<eng::GameObject> pause;
    eng::Ref<eng::GameObject> OnScreenButtonsDebug;
    bool virtualInputEnable = true;
    // Seconds to re-making the stick at home; -1 when idle.
    float timerRecreateAnalog = -1.0f;
    // UI world position of the home place.
    eng::Vec2 analog_start_position{};

    // Shows or hides the stick; false also stops the countdown. Showing does nothing
    // once the level is over.
    void changeVirtualInput(bool enable);
    // Replaces the stick by a new one at a UI world point.
    void create_analog(eng::Vec2 touchPosition);

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

private:
    // The primary pointer: the first touch screen's, else the mouse's left button.
    struct Touch {
        bool exists = false, began = false, ended = false;
        eng::Vec2 position;  // window pixels, y down
    };
    static Touch primary_touch();
    bool blocked_by_buttons(eng::Vec2 screen) const;

    eng::Ref<eng::GameObject> template_;
    eng::Event<bool>::Token pause_token_ = 0;
};

}  // namespace vexlo
