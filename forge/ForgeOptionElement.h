#pragma once
// A forge part (form or growth) as a grid element of the picker: the grid holds
// components, the parts are design records, so each part shown has one of these on
// a hidden holder object of the picker, answering for the part.
#include <memory>

#include "actors/ForgePart.h"
#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace vexlo {

class ForgeOptionElement : public eng::ComponentOf<ForgeOptionElement>, public IChallengeLockableElement {
public:
    static constexpr const char* TypeName = "ForgeOptionElement";

    std::shared_ptr<ForgePart> part;

    // The part an element of a picker stands for; none for anything else.
    static std::shared_ptr<ForgePart> PartOf(IChallengeLockableElement* e);

    int ElementID() const override { return part ? part->ElementID() : -1; }
    std::string ElementName() const override { return part ? part->ElementName() : std::string(); }
    std::string ElementDescription() const override { return part ? part->ElementDescription() : std::string(); }
    eng::Sprite ElementIcon() const override { return part ? part->ElementIcon() : eng::Sprite(); }
    bool DebugOnly() const override { return part && part->DebugOnly(); }
    bool ComingSoon() const override { return part && part->ComingSoon(); }
    std::string GetUnlockMessage() const override { return part ? part->GetUnlockMessage() : std::string(); }
    const ChallengeData* GetLockingChallenge() const override { return part ? part->GetLockingChallenge() : nullptr; }
    int GetPurchaseCost() const override { return part ? part->GetPurchaseCost() : 0; }
    bool is_purchased() const override { return !part || part->is_purchased(); }
    bool is_locked() const override { return part && part->is_locked(); }
    bool is_purchasable() const override { return part && part->is_purchasable(); }
    bool process_purchase() override { return part && part->process_purchase(); }
};

}  // namespace vexlo
