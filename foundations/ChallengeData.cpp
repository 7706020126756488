/*
 * Reads, writes and localizes the condition that unlocks an element. The description's localized
 * reference exists in two forms, a LocalizedString and a pair of plain texts, and
 * simplifyLocalizations and digestLocalizations convert between them.
 */
#include "foundations/ChallengeData.h"

#include "foundations/LocalizationHelper.h"

namespace vexlo {

namespace {
// The numbers must match ChallengeData::Type, and the names are the ones accepted in JSON.
constexpr EnumName kTypes[] = {
    {0, "None"},
    {1, "ReachWaveXOfLevelY"},
    {2, "DefeatXEnemies"},
    {3, "DefeatXEnemiesThatHaveIdY"},
    {4, "DefeatXEnemiesWithWeaponIdY"},
    {5, "ReachLevelXWithHeroIdY"},
    {6, "CollectXCollectableWithIdY"},
    {7, "DestroyXDestructableThatHaveIdY"},
    {8, "WinXTimesLevelY"},
    {9, "DefeatXEnemiesWithHeroY"},
};
}  // namespace

std::span<const EnumName> ChallengeData::TypeNames() { return kTypes; }

// Uses descriptionLoc and description only, so a simplified record needs digestLocalizations
// before its reference counts.
std::string ChallengeData::GetLocalizedDescription() const {
    return LocalizationHelper::GetLocalizationSafe(&descriptionLoc, description);
}

void ChallengeData::simplifyLocalizations() {
    if (descriptionLoc.is_empty()) return;
    descriptionTableReference = descriptionLoc.table;
    descriptionTableEntryReference = descriptionLoc.entry;
    descriptionLoc = {};
}

// One text alone is not enough to rebuild the reference, so descriptionLoc then stays as it is.
// The two texts are kept afterwards.
void ChallengeData::digestLocalizations() {
    if (descriptionTableReference.empty() || descriptionTableEntryReference.empty()) return;
    descriptionLoc = eng::LocalizedString{descriptionTableReference, descriptionTableEntryReference};
}

ChallengeData ChallengeData::FromJson(const DesignDataReader& r) {
    r.expect_object();
    ChallengeData c;
    // An unknown kind must not lock the element behind a goal nobody can reach.
    if (!r.read_enum("type", c.type, kTypes)) {
        r.warn("challenge ignored");
        // A fresh object drops anything already read and leaves the type at None. The remaining
        // fields are not looked at.
        return ChallengeData{};
    }
    r.read("X", c.X);
    r.read("Y", c.Y);
    r.read("description", c.description);
    c.descriptionLoc = read_localized(r, "descriptionLoc");
    r.read("descriptionTableReference", c.descriptionTableReference);
    r.read("descriptionTableEntryReference", c.descriptionTableEntryReference);
    r.read("priority_in_challenge_screen", c.priority_in_challenge_screen);
    r.read("steam_achi_key", c.steam_achi_key);
    r.finish();
    return c;
}

nlohmann::json ChallengeData::ToJson() const {
    nlohmann::json j;
    j["type"] = enum_to_json(kTypes, static_cast<int32_t>(type));
    j["X"] = X;
    j["Y"] = Y;
    j["description"] = description;
    j["descriptionLoc"] = localized_to_json(descriptionLoc);
    j["descriptionTableReference"] = descriptionTableReference;
    j["descriptionTableEntryReference"] = descriptionTableEntryReference;
    j["priority_in_challenge_screen"] = priority_in_challenge_screen;
    j["steam_achi_key"] = steam_achi_key;
    return j;
}

}  // namespace vexlo
