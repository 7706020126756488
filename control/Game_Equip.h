#pragma once
// The run-time instance of a trait (a class, a permanent upgrade or a temporary trait):
// its level, the next level's cost, the effects of the levels held, and buying,
// refunding and resetting levels.
#include <memory>
#include <string>
#include <vector>

#include "control/IChallengeLockableElement.h"
#include "foundations/EquipData.h"

namespace vexlo {

class Game_Equip : public IChallengeLockableElement {
public:
    // A permanent upgrade starts at the larger of its starting level and its stored level.
    explicit Game_Equip(std::shared_ptr<const EquipData> data);

    std::shared_ptr<const EquipData> data;
    int level = 0;
    // Seconds left of a temporary trait.
    float life = 0.0f;
    // Play time when first gained in the run; -1 after a scene hand-over.
    float time_acquired = -1.0f;

    bool is_persistent() const;
    void levelup();
    int max_level() const;
    bool is_max_level() const { return level >= max_level(); }
    // Entry `level` of the level-up list, or the last one held at the top; nullptr when
    // the trait has no level-up entries.
    const EquipData::EquipLevelup* next_level_config() const;
    // -1 at the top level.
    int next_level_cost() const;
    // The effects of the levels held, in order. Levels beyond the design data (a stored
    // level from an older game) add nothing.
    std::vector<const CharacterUpgradeData*> effects() const;

    // Refunds every paid level and stores the level; the caller saves.
    void Respec();
    // Refunds the last paid level, stores the level and saves.
    void Undo();

    // Resets a class for a new scene: starting level, not acquired.
    void ResetForNewScene();

    std::string ToString() const { return ElementName(); }

    // IChallengeLockableElement.
    std::string GetUnlockMessage() const override;
    const ChallengeData* GetLockingChallenge() const override;
    int GetPurchaseCost() const override;
    bool is_purchased() const override;
    bool is_locked() const override;
    bool is_purchasable() const override;
    bool process_purchase() override;
    bool IsUnlocked() const;

    // IBaseElement.
    int ElementID() const override;
    std::string ElementName() const override;
    std::string ElementDescription() const override;
    eng::Sprite ElementIcon() const override;
    bool DebugOnly() const override;
    bool ComingSoon() const override;

private:
    const EquipData& require_data() const;
    // Levels the player paid for: those above the starting level that have an entry.
    int paid_levels() const;
    void store_level() const;
    mutable bool warned_beyond_data_ = false;
};

}  // namespace vexlo
