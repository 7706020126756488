/*
 * Provides empty bodies for both hooks, so calling either changes no state.
 */
#include "input/MyInputManager.h"

namespace vexlo {

void MyInputManager::Init() {}

void MyInputManager::Step() {}

}  // namespace vexlo
