#pragma once
// Settings of the platform services shipped with the game's design data
// (data/services/services.json), never in the player's uploaded data folder.
// A missing or broken file is logged and the defaults stand.
#include <map>
#include <string>

namespace vexlo {

struct ServiceSettings {
    static constexpr int DataVersion = 1;
    // The store's page of this game, opened by the review button.
    std::string review_url = "market://details?id=net.vexlo.game";
    // Real seconds the start-up waits for the game service before going on without it.
    float sign_in_timeout_seconds = 15.0f;
    // Achievement key to the game service's identifier.
    std::map<std::string, std::string> achievement_ids;

    // Reads a settings file; problems are logged and their values keep the defaults.
    static ServiceSettings Load(const std::string& path);
    // The settings in use: read once from the design data folder, or those given to Set.
    static const ServiceSettings& Current();
    static void Set(const ServiceSettings& settings);
    static void Reset();
    static std::string DefaultPath();
};

}  // namespace vexlo
