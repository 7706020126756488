#pragma once
// The motion set-up a forge form gives its weapon: where shots start, which way they
// head and in which coordinates they move (WeaponController::set_newTypeDirection).
#include <cstdint>
#include <span>

#include "foundations/DesignDataReader.h"

namespace vexlo {

enum class PositionDirectionSetting : int32_t {
    None = 0,
    ProjPlayerDir_PlayerCentric = 1,
    ProjNearestEnemyDir_PlayerCentric = 2,
    OrbBase = 3,
    SuppCasualUp = 4,
    SuppCasualLeft = 5,
    SuppCasualRight = 6,
    SuppCornerDRToCornerUL = 7,
    SuppCasualSide = 8,
    SuppCasualDown = 9,
    SuppCasualLeftRight = 10,
    FromOutsideUsingArc = 11,
    ProjPlayerDir_Global = 12,
    ProjNearestEnemyDir_Global = 13,
};

std::span<const EnumName> PositionDirectionSettingNames();

}  // namespace vexlo
