#include "foundations/FixedList.h"

namespace vexlo {

template class FixedList<int32_t>;

}  // namespace vexlo
