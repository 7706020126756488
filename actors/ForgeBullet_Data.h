#pragma once
// A forge form: the projectile kind and firing pattern a custom weapon is made from,
// with the editor's slider presets for it. Listed in DataBase.bullets ("bullets").
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "actors/ForgePart.h"
#include "actors/WeaponHitValues.h"
#include "actors/PositionDirectionSetting.h"
#include "actors/WeaponAdditionalFeature.h"
#include "actors/WeaponDesign.h"
#include "foundations/ForgeSliderPresetData.h"
#include "presentation/SoundEffect.h"

namespace vexlo {

class ForgeBullet_Data : public ForgePart, public WeaponHitValues {
public:
    ForgeBullet_Data();

    ForgeWeaponType type = ForgeWeaponType::Projectile;
    PositionDirectionSetting positionDirectionType = PositionDirectionSetting::None;
    DamageType damageType = DamageType::Physical;
    SpreadMode spreadMode = SpreadMode::FromCenterToSides;
    bool countReloadFromEndOfBullets = false;
    bool applyAmountToClipSize = false;
    bool startLoaded = false;
    bool suppressedLevelUpOfBulletLife = false;
    bool suppressedLevelUpOfAmount = false;
    bool AllowPooling = false;
    float MaxProjectileRange = -1.0f;
    float forgeScaleMultiplier = 1.0f;
    float startDistance = 0.25f;
    // The projectile template, by name ("" for none).
    std::string prefab;
    std::vector<WeaponAdditionalFeature> additionalFeatures;
    SoundEffect soundWhenFired;
    bool playAudioOnlyAtBurstStart = true;
    SoundEffect soundWhenBulletExplodes;
    std::vector<ForgeSliderPresetData> presetData;

    // The live projectile template; none without a name or an engine (logged when the
    // name names no template).
    eng::GameObject* prefab_template() const;

    // The first form with the id, else the registry's first; none when there are none.
    static std::shared_ptr<ForgeBullet_Data> Find(int32_t id);
    // The first form with the id; none when no form has it.
    static std::shared_ptr<ForgeBullet_Data> FindExact(int32_t id);

    static ForgeBullet_Data FromJson(const DesignDataReader& r);

protected:
    const char* PurchaseListKey() const override { return "PurchasedBullets"; }
    const char* UnlockKey() const override { return "bullet_unlock_message"; }
    const char* UnlockDefault() const override { return "You have unlocked a new form"; }
};

}  // namespace vexlo
