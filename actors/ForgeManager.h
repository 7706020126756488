#pragma once
// The custom weapons: three lists of designs, one per archetype (projectile, support,
// orbiting), stored as one JSON array under "armiForgia", and the active design of
// each archetype (its identity under "ForgeProj", "ForgeSupp", "ForgeOrb") applied to
// the archetype's weapon template (weaponObjects entries 14 to 16).
//
// Until the stored text was read, a save first keeps the old text under
// "armiForgia_unreadable", so a design the game could not read is never lost.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "actors/WeaponData.h"

namespace vexlo {

class ForgeManager {
public:
    static constexpr const char* SaveKey = "armiForgia";
    static constexpr const char* BackupKey = "armiForgia_unreadable";
    static constexpr const char* VersionKey = "armiForgia_version";
    static constexpr int32_t DataVersion = 1;
    static constexpr std::array<const char*, 3> ActiveKeys = {"ForgeProj", "ForgeSupp", "ForgeOrb"};
    static constexpr std::array<int, 3> TemplateEntries = {14, 15, 16};

    static inline std::vector<WeaponData> forgeWeaponProjectilesObjects;
    static inline std::vector<WeaponData> forgeWeaponSupportObjects;
    static inline std::vector<WeaponData> forgeWeaponOrbitObjects;
    // Whether the stored text was read whole since the process started.
    static inline bool StoreRead = false;

    // The list of an archetype (0, 1, 2); none for any other.
    static std::vector<WeaponData>* List(int32_t archetype);

    // The designs as stored: "[" records "]" (see WeaponData::ToJsonText).
    static std::string ToJsonText();
    // Stores the designs (saved on the next step). A failure is logged and nothing stored.
    static void SaveObjects();
    // Reads the stored designs record by record: a record that cannot be read is
    // skipped with a warning, one of another archetype dropped. Returns false when the
    // text as a whole could not be read (the lists stay empty). Then refreshes the
    // active designs.
    static bool LoadObjects();
    // Parses a stored text into the three lists; false when it is no array of records.
    static bool ParseText(const std::string& text);

    // The stored active identity of an archetype; none when absent, -1 or not a whole
    // number (logged).
    static std::optional<int64_t> ActiveId(int32_t archetype);
    static void SetActiveId(int32_t archetype, int64_t forge_unique_id);
    // The active design of each archetype rebuilds its weapon template; without one the
    // base design does.
    static void RefreshActiveArchetypes();
    static void SetForgeDefault(int bulletTypeIndex, int weaponIndexInAllWeaponArray);

    // Makes a design (one of the archetype's list or its base design) the archetype's
    // active weapon: a design without an identity gets one, the identity is stored with
    // the designs (so the choice survives a restart) and the run weapon is rebuilt.
    static void Activate(int32_t archetype, WeaponData& design);
    // Removes a design from the archetype's list and stores the rest; when it was the
    // active one, the base design becomes active. False when no design has the identity.
    static bool Delete(int32_t archetype, int64_t forge_unique_id);

    // Forgets the lists and the read flag (tests, a new profile).
    static void Reset();
};

}  // namespace vexlo
