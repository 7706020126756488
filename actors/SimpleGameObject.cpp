/*
 * Registers SimpleGameObject as a component; it adds no other code.
 */
#include "actors/SimpleGameObject.h"

namespace vexlo {

VEXLO_REGISTER_COMPONENT(SimpleGameObject);

}  // namespace vexlo
