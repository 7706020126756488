#pragma once
// Pause and back input of a run, arbitrated between the pause menu
// ("xPauseScreen"), the debug screens ("xCheatsScreen", "xPerformancesScreen")
// and the other stacked screens. It sits on the HUD object, whose direct
// children the screens are. A device disconnect pauses, and so does a request
// for the next fixed step (a resumed saved run).
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace eng {
class InputSystem;
}

namespace vexlo {

class UIScreen;

class GUIPauseControl : public eng::ComponentOf<GUIPauseControl> {
public:
    static constexpr const char* TypeName = "GUIPauseControl";
    static void describe(eng::Fields<GUIPauseControl>&) {}

    static inline eng::Ref<GUIPauseControl> Instance;

    // Open the pause menu on the next fixed step (outside a scene change).
    static inline bool need_pause = false;

    // The top stacked screen is a pause-type screen.
    static bool InPauseMenu();
    // Opens or closes the pause menu; nothing while the game may not pause, after the
    // victory has begun, or while another screen holds the pause.
    static void TogglePauseMenu();
    // Opens or closes a debug screen; closing only when it is the top screen.
    static void ToggleCheatsMenu();
    static void TogglePerformancesMenu();
    // Shows or hides the benchmark overlay ("Benchmark" under "xIngameUI").
    static void ToggleBenchmark();
    // The pause and back input.
    static void GenericBack();
    // Pauses through the pause menu when the game runs and may pause.
    static void PauseFromExternalEvent();

    UIScreen* pauseScreen() const;
    UIScreen* cheatsScreen() const;
    UIScreen* performanceScreen() const;

    void awake() override;
    // The on-screen pause button ("xPause", when it is a button) gives the back input.
    void start() override;
    void fixed_update() override;
    void on_destroy() override;

private:
    UIScreen* screen(const char* name) const;
    static void ToggleDebugScreen(UIScreen* s);
    eng::InputSystem* input_ = nullptr;
    eng::Event<>::Token device_token_ = 0;
};

}  // namespace vexlo
