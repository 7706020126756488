#pragma once
// The title's hidden debug switch: five clicks on "xDebugArea", each within the
// title's max_timer_between_debug of the one before, or a code of five digits (keys 1
// to 4, or the D-pad while both triggers are held) toggle the debug mode. F2 shows a
// forge archetype's unlock message.
#include <array>

#include "foundations/FixedList.h"

namespace vexlo {

class PlayerActions;
class TitleScreenLogic;

class TitleDebugSwitch {
public:
    using Sequence = std::array<int, 5>;
    // Codes 1 to 4: the first two switch the debug mode, the third clears the codes;
    // the last two are compared with nothing.
    static inline const Sequence mv_sequencei{1, 3, 2, 4, 1};
    static inline const Sequence public_sequencei{4, 4, 1, 2, 3};
    static inline const Sequence log_sequencei{1, 1, 1, 1, 1};
    static inline const Sequence record_sequencei{2, 2, 2, 2, 2};
    static inline const Sequence replay_sequencei{3, 3, 3, 3, 3};

    // Run state, readable by tests.
    int click_on_debug_rect = 0;
    float timer_between = 0.0f;
    FixedList<int> entered_sequence{5};

    explicit TitleDebugSwitch(TitleScreenLogic& title);

    void OnDebugButtonClicked();
    void activate_deactivate_debug_mode();
    void add_to_sequence(int code);
    // Once a frame: F2, the codes entered and the clicks' gap.
    void update(PlayerActions* actions, float max_timer_between_debug);

private:
    void update_sequence_unlock(PlayerActions* actions);
    void check_if_sequence_match();

    TitleScreenLogic& title_;
};

}  // namespace vexlo
