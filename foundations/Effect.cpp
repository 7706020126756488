#include "foundations/Effect.h"

namespace vexlo {
VEXLO_REGISTER_COMPONENT(Effect);
}  // namespace vexlo
