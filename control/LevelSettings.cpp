#include "control/LevelSettings.h"

#include "control/GameLogic.h"
#include "engine/core/Log.h"

namespace vexlo {

void LevelSettings::describe(eng::Fields<LevelSettings>& f) {
    f.add("SceneName", &LevelSettings::SceneName)
        .add("unique_level_id", &LevelSettings::unique_level_id)
        .add("priority", &LevelSettings::priority)
        .add("IsForge", &LevelSettings::IsForge)
        .add("player", &LevelSettings::player);
}

void LevelSettings::awake() {
    Instance = this;
    // Bound by the hand-over while a scene change is under way; otherwise at once.
    if (!GameLogic::ChangingScene && GameLogic::Instance) {
        if (!player) player = GameLogic::Player;
        OnGameLogicAndLevelSettingsInitialized();
    }
}

void LevelSettings::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelSettings::OnGameLogicAndLevelSettingsInitialized() {
    if (IsInitialized) return;
    IsInitialized = true;
    level_update_count = 0;
    eng::log_info("Level " + game_object().name() + " bound to the game controller");
}

void LevelSettings::FixedUpdateGamelogicUpdate() { ++level_update_count; }

VEXLO_REGISTER_COMPONENT(LevelSettings);

}  // namespace vexlo
