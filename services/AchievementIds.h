#pragma once
// The game's achievement keys and the game service's identifier of each, read from
// the service settings.
#include <array>
#include <optional>
#include <string>

namespace vexlo {

class AchievementIds {
public:
    static constexpr std::array<const char*, 19> Keys = {
        "tobb",   "dorvin", "kalvo", "pellam", "rose",  "violet",   "esme",     "sundr1",   "sundr2", "sundr3",
        "geo1",   "geo2",   "geo3",  "lamp1",  "archepro", "archesup", "archeorb", "lamp2", "lamp3"};
    // The service's identifier of a key; none for a key without one.
    static std::optional<std::string> CodeFromSteamKey(const std::string& key);
    // Logs the keys the settings give no identifier, and identifiers of unknown keys.
    static void CheckSettings();
};

}  // namespace vexlo
