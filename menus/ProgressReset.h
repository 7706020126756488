#pragma once
// Resetting the game's progress from the options: every permanent upgrade refunded,
// the lifetime statistics, purchases of heroes, levels and classes, the two hero
// achievement flags and every challenge completion cleared, optionally all gold taken,
// then the file saved at once with a cloud upload. The options, the forge's weapons and
// purchases, the selected hero and level, the review answer and a saved run stay.
namespace vexlo {

class ProgressReset {
public:
    ProgressReset() = delete;
    // take_gold: the player ends with 0 gold; otherwise the refunds are kept.
    static void Run(bool take_gold);
};

}  // namespace vexlo
