/*
 * Supplies the table that pairs each motion setting's number with its design-data name and hands
 * it out as a read-only view.
 */
#include "actors/PositionDirectionSetting.h"

namespace vexlo {

namespace {
// The numbers are written by hand and must match the enum's values; a new enumerator needs a row
// here too.
constexpr EnumName kSettings[] = {{0, "None"},
                                  {1, "ProjPlayerDir_PlayerCentric"},
                                  {2, "ProjNearestEnemyDir_PlayerCentric"},
                                  {3, "OrbBase"},
                                  {4, "SuppCasualUp"},
                                  {5, "SuppCasualLeft"},
                                  {6, "SuppCasualRight"},
                                  {7, "SuppCornerDRToCornerUL"},
                                  {8, "SuppCasualSide"},
                                  {9, "SuppCasualDown"},
                                  {10, "SuppCasualLeftRight"},
                                  {11, "FromOutsideUsingArc"},
                                  {12, "ProjPlayerDir_Global"},
                                  {13, "ProjNearestEnemyDir_Global"}};
}  // namespace

// The span points at static storage, so callers may keep it.
std::span<const EnumName> PositionDirectionSettingNames() { return kSettings; }

}  // namespace vexlo
