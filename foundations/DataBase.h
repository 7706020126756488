#pragma once
// The design registry: forge limits and estimate parameters, every permanent upgrade
// and class, the glossary of stat terms and the colour palettes, and the design
// assets found by name (drop sets, hero and enemy records).
//
// Loaded from every *.json file of data/database/, in name order. Each file is an
// object of sections; list sections append, so new content goes in new files:
//   "settings"      {base_forge_dps_limit, Forge_PARAM_...}
//   "persistencies" [EquipData]      "classes" [EquipData]
//   "terms"         [CodeIconName]   "colorSets" [ColorSet]
//   "dropSets"      [DropSet]        "heroes" [PlayerData]   "enemies" [EnemyData]
// Sections of other subsystems (the forge's "bullets", "bulletLevelup") are read by
// readers they register. A broken file throws eng::DataError naming the file and the
// field; values that read but make no sense are logged and repaired or skipped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/text/Localization.h"
#include "foundations/DesignDataReader.h"
#include "foundations/DropSet.h"
#include "foundations/EnemyData.h"
#include "foundations/EquipData.h"
#include "foundations/PlayerData.h"

namespace vexlo {

class ForgeBullet_Data;
class ForgeLevelup_Data;

class DataBase {
public:
    // A glossary term: a stat name and its icon.
    struct CodeIconName {
        std::string code;
        std::string icon;  // sprite name
        std::string name;
        eng::LocalizedString nameLoc;
        int32_t priority = 0;
        std::string ElementName() const;
    };
    // A named palette for projectile features.
    struct ColorSet {
        std::string name;
        std::vector<eng::Color> colors;
    };

    int32_t base_forge_dps_limit = 50;
    std::vector<std::shared_ptr<EquipData>> persistencies;
    std::vector<std::shared_ptr<EquipData>> classes;
    std::vector<std::shared_ptr<ForgeBullet_Data>> bullets;
    std::vector<std::shared_ptr<ForgeLevelup_Data>> bulletLevelup;
    std::vector<CodeIconName> terms;
    std::vector<ColorSet> colorSets;
    float Forge_PARAM_average_enemy_speed = 2.5f;
    float Forge_PARAM_average_player_speed = 5.0f;
    float Forge_PARAM_benchmark_range = 12.0f;
    float Forge_PARAM_range_limit_from_cam_size = 24.0f;
    float Forge_PARAM_benchmark_radius = 0.5f;

    // Design assets found by name.
    std::vector<std::shared_ptr<DropSet>> dropSets;
    std::vector<std::shared_ptr<PlayerData>> heroes;
    std::vector<std::shared_ptr<EnemyData>> enemies;

    std::shared_ptr<DropSet> FindDropSet(const std::string& name) const;
    std::shared_ptr<EquipData> FindPersistency(int32_t id) const;
    std::shared_ptr<EquipData> FindClass(int32_t id) const;
    std::shared_ptr<EnemyData> FindEnemy(const std::string& name) const;

    // The registry of the game: loaded from <data>/database on first use.
    // Throws eng::DataError when the data is broken.
    static DataBase& Instance();
    static std::shared_ptr<DataBase> Shared();
    // Replaces the registry (start-up, tests); nullptr reloads on next use.
    static void SetInstance(std::shared_ptr<DataBase> db);

    // Reads every *.json file of dir in name order.
    static std::shared_ptr<DataBase> LoadFolder(const std::string& dir);
    // Reads one file's sections into this registry.
    void LoadFile(const std::string& path);
    void LoadSections(const nlohmann::json& root, const std::string& file);

    // A reader for a section another subsystem owns. Returns nothing; throws
    // DesignDataReader::FieldError for a broken section.
    using SectionReader = std::function<void(DataBase&, const DesignDataReader&)>;
    static void AddSectionReader(const std::string& section, SectionReader reader);

private:
    void check_ids(std::vector<std::shared_ptr<EquipData>>& list, const DesignDataReader& section, size_t from);
};

}  // namespace vexlo
