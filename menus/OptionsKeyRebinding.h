#pragma once
// The four movement keys of the options screen (bindings 3 to 6 of "Movement": up,
// down, left and right of its first keyboard composite), rebound one at a time on the
// screen's own action set. A waiting row hides its button and shows its waiting
// object; only that row stays selectable. The next key pressed (never a mouse
// control) becomes the binding; a key already on another row swaps with it. Escape,
// the gamepad's cancel and the screen's back action cancel the wait. Each completed
// rebinding hands the overrides of the whole set to GameOptions::setInputJson.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"

namespace eng {
class InputRebinding;
}
namespace eng::ui {
class Text;
}

namespace vexlo {

class PlayerActions;

class OptionsKeyRebinding {
public:
    static constexpr int kFirstBinding = 3;
    static constexpr std::array<const char*, 4> kDefaultLabels{"W", "S", "A", "D"};

    struct Row {
        eng::Ref<eng::GameObject> row, button, wait;
        eng::Ref<eng::ui::Text> label;
    };

    OptionsKeyRebinding();
    ~OptionsKeyRebinding();
    OptionsKeyRebinding(const OptionsKeyRebinding&) = delete;
    OptionsKeyRebinding& operator=(const OptionsKeyRebinding&) = delete;

    // Finds the rows ("UpRebinding" with "ButtonUp", "WaitInputUp" and the label "KeyText"
    // under the button, and so on) below the screen; missing ones are logged.
    void Find(eng::GameObject& screen);
    // The screen's own action set, created with the stored overrides on first use.
    PlayerActions& actions();
    // Loads GameOptions::json_string into the set again, replacing its overrides, and
    // shows every row's key.
    void Reload();
    void RefreshLabels();

    // Starts the wait of row i (0 up .. 3 down); `frame` is made unselectable but the row.
    void Begin(int i, eng::GameObject& frame);
    bool Waiting() const { return static_cast<bool>(operation_); }
    // Cancels a waiting row; false when none waits.
    bool Cancel();
    // True in the input update in which a wait ended: the key that ended it must not
    // also press a button or close the screen.
    bool JustEnded() const;
    // The defaults: labels W, S, A, D and no overrides on the set.
    void ResetToDefaults();

    const Row& row(int i) const { return rows_.at(static_cast<size_t>(i)); }
    // The key a row's binding reads now ("I").
    std::string DisplayString(int i);

private:
    void Complete(int i, const std::string& previous_path);
    void Canceled();
    void Finish();
    void ShowRow(int i, bool waiting);

    std::array<Row, 4> rows_;
    std::unique_ptr<PlayerActions> actions_;
    std::unique_ptr<eng::InputRebinding> operation_, finished_;
    eng::Ref<eng::GameObject> frame_;
    uint64_t ended_update_ = 0;
};

}  // namespace vexlo
