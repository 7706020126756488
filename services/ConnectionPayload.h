#pragma once
// What a player sends when joining a hosted game; nothing in the game joins one.
#include <array>
#include <string>

namespace vexlo {

struct ConnectionPayload {
    std::array<char, 64> PlayerName{};  // fixed-size text
    std::string Password;
};

}  // namespace vexlo
