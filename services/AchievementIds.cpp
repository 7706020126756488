/*
 * Resolves achievement keys through the map in the current service settings and compares that map
 * with the fixed key list.
 */
#include "services/AchievementIds.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "services/ServiceSettings.h"

namespace vexlo {

std::optional<std::string> AchievementIds::CodeFromSteamKey(const std::string& key) {
    const auto& ids = ServiceSettings::Current().achievement_ids;
    auto it = ids.find(key);
    if (it == ids.end()) return std::nullopt;
    return it->second;
}

void AchievementIds::CheckSettings() {
    const auto& ids = ServiceSettings::Current().achievement_ids;
    // Both directions are checked: a key misspelt in the settings shows up once in each loop.
    for (const char* k : Keys)
        if (!ids.count(k)) eng::log_warning(std::string("Achievement key without a service identifier: ") + k);
    for (const auto& [k, id] : ids)
        if (std::find(Keys.begin(), Keys.end(), k) == Keys.end())
            eng::log_warning("Service identifier for an unknown achievement key: " + k);
}

}  // namespace vexlo
