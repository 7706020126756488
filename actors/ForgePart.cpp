/*
 * Implements what forms and growths have in common: reading the shared fields, converting
 * archetype flags, and the lock and purchase rules. The derived class supplies the purchase list
 * and unlock message through virtual keys, and its FromJson calls ReadCommon before reading its
 * own fields. A challenge lock and a gold price are separate conditions, each with its own query.
 */
#include "actors/ForgePart.h"

#include "control/ChallengeManager.h"
#include "control/GameLogic.h"
#include "foundations/LocalizationHelper.h"

namespace vexlo {

namespace {
// The values are bits, so "Any" is 1 + 2 + 4 = 7. Other combinations have no name here and are
// given as a number or a list.
constexpr EnumName kForgeWeaponTypes[] = {{0, "None"}, {1, "Projectile"}, {2, "Support"}, {4, "Orbiting"}, {7, "Any"}};
}  // namespace

std::span<const EnumName> ForgeWeaponTypeNames() { return kForgeWeaponTypes; }

// Only a single flag has an index. A combination such as 3, and also Any, gives -1, which callers
// must not use as an index.
int32_t ArchetypeIndexOf(ForgeWeaponType t) {
    switch (t) {
        case ForgeWeaponType::Projectile: return 0;
        case ForgeWeaponType::Support: return 1;
        case ForgeWeaponType::Orbiting: return 2;
        default: return -1;
    }
}

ForgeWeaponType ForgeWeaponTypeOf(int32_t archetype_index) {
    switch (archetype_index) {
        case 0: return ForgeWeaponType::Projectile;
        case 1: return ForgeWeaponType::Support;
        case 2: return ForgeWeaponType::Orbiting;
        default: return ForgeWeaponType::None;
    }
}

// A list is combined bit by bit: ["Projectile", "Orbiting"] gives 1 | 4 = 5. An empty list gives
// None.
void ReadForgeWeaponType(const DesignDataReader& r, const char* key, ForgeWeaponType& v) {
    if (!r.has(key)) return;
    DesignDataReader c = r.child(key);
    if (c.json().is_number_integer()) {
        const int32_t n = c.as_int();
        if (n < 0 || n > 7) {
            c.warn("unknown value " + std::to_string(n));
            return;
        }
        v = static_cast<ForgeWeaponType>(n);
        return;
    }
    if (c.is_array()) {
        int32_t flags = 0;
        for (size_t i = 0; i < c.size(); ++i) {
            int32_t one = 0;
            // Returns before v is assigned, so one unknown name discards the whole list and not
            // just that entry.
            if (!c.at(i).as_enum(one, kForgeWeaponTypes)) return;
            flags |= one;
        }
        v = static_cast<ForgeWeaponType>(flags);
        return;
    }
    int32_t one = static_cast<int32_t>(v);
    if (c.as_enum(one, kForgeWeaponTypes)) v = static_cast<ForgeWeaponType>(one);
}

std::string ForgePart::ElementName() const { return LocalizationHelper::GetLocalizationSafe(&nameLoc, name); }

std::string ForgePart::ElementDescription() const {
    return LocalizationHelper::GetLocalizationSafe(&descriptionLoc, description);
}

bool ForgePart::ComingSoon() const { return coming_soon && !GameLogic::process.DebugMode; }

std::string ForgePart::GetUnlockMessage() const {
    return LocalizationHelper::GetLocalization(UnlockKey(), UnlockDefault()) + ": " + ElementName();
}

// Purchases are looked up by the part's name, not its ID, so changing a name in the data changes
// which entry is looked for.
bool ForgePart::is_purchased() const {
    return locking_gold_cost <= 0 || GameLogic::profile.is_purchased(PurchaseListKey(), name);
}

bool ForgePart::is_locked() const { return !ChallengeManager::IsUnlocked(&locking_challenge); }

// Every result other than Failed counts as success.
bool ForgePart::process_purchase() {
    return GameLogic::profile.buy(PurchaseListKey(), name, locking_gold_cost) != PurchaseList::Result::Failed;
}

void ForgePart::ReadCommon(const DesignDataReader& r) {
    r.read("debug_only", debug_only);
    r.read("coming_soon", coming_soon);
    r.read("ID", ID);
    r.read("name", name);
    nameLoc = read_localized(r, "nameLoc");
    r.read("priority", priority);
    r.read("description", description);
    descriptionLoc = read_localized(r, "descriptionLoc");
    if (r.has("icon")) {
        try {
            icon = r.child("icon").json().get<eng::Sprite>();
        } catch (const std::exception& e) {
            r.child("icon").fail(e.what());
        }
    }
    // Without the key the default-constructed challenge stays in place.
    if (r.has("locking_challenge")) locking_challenge = ChallengeData::FromJson(r.child("locking_challenge"));
    r.read("locking_gold_cost", locking_gold_cost, eng::Range<int32_t>{0, 999999});
    r.read("notaSviluppatori", notaSviluppatori);
}

}  // namespace vexlo
