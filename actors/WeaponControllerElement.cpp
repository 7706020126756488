/*
 * Provides what a selection list needs from a weapon: localised texts with the plain fields passed
 * along as fallback, the lock state taken from its challenge, and the purchase for gold.
 */
#include "actors/WeaponController.h"

#include "control/ChallengeManager.h"
#include "control/PurchaseList.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {


// ---- Selection element ----

std::string WeaponController::WeaponFeature::ElementName() const {
    return LocalizationHelper::GetLocalizationKeepingBons(&nameLoc, name);
}

std::string WeaponController::ElementName() const { return LocalizationHelper::GetLocalizationSafe(&nameLoc, name); }

std::string WeaponController::ElementDescription() const {
    return LocalizationHelper::GetLocalizationSafe(&descriptionLoc, description);
}

bool WeaponController::IsUnlocked() const { return ChallengeManager::IsUnlocked(&locking_challenge); }

std::string WeaponController::GetUnlockMessage() const {
    return LocalizationHelper::GetLocalization("weapon_unlock_message", "You have unlocked a new weapon") + ": " +
           ElementName();
}

bool WeaponController::process_purchase() {
    // Any result other than Failed counts as success. The plain name identifies the weapon here,
    // not the localised one, so the entry does not depend on the language.
    return PurchaseList::Buy("PurchasedWeapons", name, locking_gold_cost) != PurchaseList::Result::Failed;
}

}  // namespace vexlo
