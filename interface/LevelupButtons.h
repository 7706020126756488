#pragma once
// The offer's buttons: finding the cards and the side buttons once, their navigation,
// the cards' images and texts, the column's height for fewer cards, and the labels and
// states of reroll, skip and banish.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace vexlo {

class LevelupScreen;
class LevelupPrize;

class LevelupButtons {
public:
    LevelupButtons() = delete;
    static void SetNavigationActive(eng::ui::Button& button, bool enable);
    // Finds the four cards and the side buttons and wires their clicks, once.
    static void find(LevelupScreen& s);
    // Banish mode on or off; its cards shake when selected while it is on.
    static void set_banishing(LevelupScreen& s, bool on);
    // Shows the screen with one card per description and pauses the game.
    static void setup_and_pause(LevelupScreen& s, const std::vector<std::string>& names,
                                const std::vector<std::string>& descriptions, const std::vector<bool>& is_new);
    static void refresh_side_buttons(LevelupScreen& s);
    static void select_first(LevelupScreen& s);

private:
    static void centre_column(LevelupScreen& s, size_t count);
    static void select_image(eng::GameObject& button, const LevelupPrize& premio);
};

}  // namespace vexlo
