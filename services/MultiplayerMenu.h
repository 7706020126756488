#pragma once
// The menu of a multiplayer mode the game does not have: its hooks do nothing.
#include "engine/core/Registry.h"

namespace vexlo {

class MultiplayerMenu : public eng::ComponentOf<MultiplayerMenu> {
public:
    static constexpr const char* TypeName = "MultiplayerMenu";
    static void describe(eng::Fields<MultiplayerMenu>&) {}
    void start() override {}
    void update() override {}
};

}  // namespace vexlo
