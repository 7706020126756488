#include "CoreProbe.h"

namespace coretest {
VEXLO_REGISTER_COMPONENT(Probe);
}  // namespace coretest
