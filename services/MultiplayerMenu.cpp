/*
 * Passes MultiplayerMenu to the component registration macro and adds nothing else.
 */
#include "services/MultiplayerMenu.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(MultiplayerMenu);

}  // namespace vexlo
