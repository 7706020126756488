#pragma once
// The settings of a hosted game for several players; nothing in the game hosts one.
#include <cstdint>
#include <string>

namespace vexlo {

struct ServerSettings {
    static constexpr int32_t MaxClients = 4;
    std::string GameName;
    std::string Password;
    uint16_t Port = 0;
    std::string Address;
};

}  // namespace vexlo
