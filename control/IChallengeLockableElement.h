#pragma once
// An element that a challenge unlocks and that may cost gold.
#include <string>

#include "control/IBaseElement.h"

namespace vexlo {

class ChallengeData;

class IChallengeLockableElement : public IBaseElement {
public:
    virtual std::string GetUnlockMessage() const = 0;
    // The challenge that unlocks the element, or nullptr.
    virtual const ChallengeData* GetLockingChallenge() const = 0;
    virtual int GetPurchaseCost() const = 0;
    virtual bool is_purchased() const = 0;
    virtual bool is_locked() const = 0;
    virtual bool is_purchasable() const = 0;
    virtual bool process_purchase() = 0;
};

}  // namespace vexlo
