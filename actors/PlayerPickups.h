#pragma once
// The hero's pickups: the immediate effect of a collectable, weapons and equipment it
// carries (permanent or timed), the countdown of timed equipment and the magnet.
#include "engine/core/GameObject.h"
#include "foundations/EquipData.h"
#include "foundations/TimeAccumulationMode.h"

namespace vexlo {

class CollectibleLogic;
class PlayerLogic;

class PlayerPickups {
public:
    static bool Collect(PlayerLogic& p, CollectibleLogic& coll);
    static bool can_collect(const PlayerLogic& p, const CollectibleLogic& coll);
    static bool collectWeapon(PlayerLogic& p, eng::GameObject& weapon, float temp_seconds, TimeAccumulationMode mode);
    static bool collectEquipment(PlayerLogic& p, const EquipData& equip, float temp_seconds, TimeAccumulationMode mode);
    // Counts timed equipment down by one step; expired entries are removed.
    static void update_temporary_equips(PlayerLogic& p, float dt);
    // The magnet's countdown, once per rendered frame.
    static void update_attraction(PlayerLogic& p, float dt);
    // Applies the pickup range to every lying collectable.
    static void refresh_collectables_range();
};

}  // namespace vexlo
