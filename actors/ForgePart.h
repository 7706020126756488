#pragma once
// What the forge's two kinds of parts share (forms, ForgeBullet_Data, and growths,
// ForgeLevelup_Data): the element shown in the forge's pickers, locked by a challenge
// and bought once with gold into its own purchase list.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "control/IChallengeLockableElement.h"
#include "engine/render/Sprite.h"
#include "engine/text/Localization.h"
#include "foundations/ChallengeData.h"
#include "foundations/DesignDataReader.h"

namespace vexlo {

// Archetypes a part belongs to, as flags.
enum class ForgeWeaponType : int32_t { None = 0, Projectile = 1, Support = 2, Orbiting = 4, Any = 7 };
std::span<const EnumName> ForgeWeaponTypeNames();
// 0 projectile, 1 support, 2 orbiting; -1 for any other value.
int32_t ArchetypeIndexOf(ForgeWeaponType t);
ForgeWeaponType ForgeWeaponTypeOf(int32_t archetype_index);
// Flags by name ("Support"), by number (0 to 7) or as a list of names; an unknown one
// is logged and leaves v as it was.
void ReadForgeWeaponType(const DesignDataReader& r, const char* key, ForgeWeaponType& v);
inline bool HasAllFlags(ForgeWeaponType have, ForgeWeaponType want) {
    return (static_cast<int32_t>(have) & static_cast<int32_t>(want)) == static_cast<int32_t>(want);
}
inline bool HasAnyFlag(ForgeWeaponType have, ForgeWeaponType want) {
    return (static_cast<int32_t>(have) & static_cast<int32_t>(want)) != 0;
}

class ForgePart : public IChallengeLockableElement {
public:
    bool debug_only = false;
    bool coming_soon = false;
    int32_t ID = -1;
    std::string name;
    eng::LocalizedString nameLoc;
    int32_t priority = 0;
    std::string description;
    eng::LocalizedString descriptionLoc;
    eng::Sprite icon;
    ChallengeData locking_challenge;
    int32_t locking_gold_cost = 0;
    std::string notaSviluppatori;

    int ElementID() const override { return ID; }
    std::string ElementName() const override;
    std::string ElementDescription() const override;
    eng::Sprite ElementIcon() const override { return icon; }
    bool DebugOnly() const override { return debug_only; }
    // Held back while set and the debug mode is off.
    bool ComingSoon() const override;
    std::string GetUnlockMessage() const override;
    const ChallengeData* GetLockingChallenge() const override { return &locking_challenge; }
    int GetPurchaseCost() const override { return locking_gold_cost; }
    // Free, or its whole entry is in the part's purchase list.
    bool is_purchased() const override;
    bool is_locked() const override;
    bool is_purchasable() const override { return locking_gold_cost > 0 && !is_purchased(); }
    bool process_purchase() override;

protected:
    // "PurchasedBullets" or "PurchasedForgeLevelTypes".
    virtual const char* PurchaseListKey() const = 0;
    // The unlock message's key and English text.
    virtual const char* UnlockKey() const = 0;
    virtual const char* UnlockDefault() const = 0;
    // The members both kinds share.
    void ReadCommon(const DesignDataReader& r);
};

// Reads a section of parts, found by ID: an entry without one, or with one taken, is
// skipped with a warning.
template <class T>
void ReadForgeParts(std::vector<std::shared_ptr<T>>& list, const DesignDataReader& s) {
    if (!s.is_array()) s.fail("expected an array");
    std::set<int32_t> seen;
    for (const auto& p : list) seen.insert(p->ID);
    for (size_t i = 0; i < s.size(); ++i) {
        auto part = std::make_shared<T>(T::FromJson(s.at(i)));
        if (part->ID < 0) {
            s.at(i).warn("'" + part->name + "' has no ID; skipped");
            continue;
        }
        if (!seen.insert(part->ID).second) {
            s.at(i).warn("ID " + std::to_string(part->ID) + " of '" + part->name + "' already used; skipped");
            continue;
        }
        list.push_back(std::move(part));
    }
}

}  // namespace vexlo
