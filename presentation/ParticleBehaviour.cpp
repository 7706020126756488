#include "presentation/ParticleBehaviour.h"

namespace vexlo {
VEXLO_REGISTER_COMPONENT(ParticleBehaviour);
}  // namespace vexlo
