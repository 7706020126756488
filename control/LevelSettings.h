#pragma once
// The level controller of a level scene: binds itself to the game controller once per
// load and runs the level's per-step update from the main fixed step.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

namespace vexlo {

class LevelSettings : public eng::ComponentOf<LevelSettings> {
public:
    static constexpr const char* TypeName = "LevelSettings";
    static void describe(eng::Fields<LevelSettings>& f);

    static inline LevelSettings* Instance = nullptr;

    std::string SceneName;
    int unique_level_id = 0;
    int priority = 0;
    bool IsForge = false;
    eng::Ref<eng::GameObject> player;  // the hero object

    bool IsInitialized = false;
    // Level updates run since the scene was bound.
    int level_update_count = 0;

    void OnGameLogicAndLevelSettingsInitialized();
    void FixedUpdateGamelogicUpdate();

    void awake() override;
    void on_destroy() override;
};

}  // namespace vexlo
