#pragma once
// The debug mode's quality screen ("xPerformancesScreen" under the HUD): the thirteen
// quality flags as toggles, changed together and applied as the Custom preset
// (stored under "PerformanceModeV2" too, which the options read at the next start).
// A changed flag that needs a restart saves the run and loads the level again from
// that snapshot. Paused while shown; cancel drops the pending values.
#include <array>

#include "interface/kit/UIScreen.h"

namespace eng::ui {
class Toggle;
}

namespace vexlo {

class PerformanceScreen : public eng::ComponentOf<PerformanceScreen, UIScreen> {
public:
    static constexpr const char* TypeName = "PerformanceScreen";
    static void describe(eng::Fields<PerformanceScreen>& f);

    static constexpr int kFlags = 13;
    // The flags by index: the names of their toggle rows and (but ShowDamage, stored
    // inverted as "HideDamage") their save keys.
    static const std::array<const char*, kFlags> FlagNames;
    static const char* SaveKey(int i);
    static bool& Flag(int i);

    PerformanceScreen() = default;
    // A copy finds its own toggles again.
    PerformanceScreen(const PerformanceScreen& o);

    std::array<eng::Ref<eng::ui::Toggle>, kFlags> toggles;
    std::array<bool, kFlags> pending{};

    bool isPauseScreen() const override { return true; }
    // Each opening: the pending values and toggles from the current flags.
    void Activate() override;
    void onCompletelyOpen() override;

    // A toggle changed; indices outside 0..12 do nothing.
    void enablePerformances(int i);
    void OnCancel();
    void OnApply();

private:
    void wire();
    bool wired_ = false;
};

}  // namespace vexlo
